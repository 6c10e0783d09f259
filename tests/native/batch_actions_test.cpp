// The import and export buttons against an in-memory window and files.

#include "ui/batch_actions.h"

#include <gtest/gtest.h>

#include "batch/import_line_reader.h"
#include "fakes/fake_main_window.h"
#include "fakes/pages.h"
#include "tracking/query_url.h"
#include "ui/window_texts.h"

namespace quorvane {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Compiles the patterns into a fresh AppState and chooses xjkd; the fake fetcher answers every URL
// with the scanned page.
struct BatchActions : ::testing::Test {
  BatchActions() {
    compilePatterns(*state);
    state->currentCompanyCode = "xjkd";
    fetcher.page = test::kScannedPage;
  }
  std::unique_ptr<AppState> state = createAppState();
  test::FakeMainWindow view;
  test::FakeFetcher fetcher;
  test::FakeBatchFiles files;
  // This is declared after the members it refers to, and members are built in declaration order,
  // so its references are bound to built objects.
  MainWindowContext context{*state, view, fetcher, files};
};

TEST_F(BatchActions, ImportQueriesTheNumberOfEveryLine) {
  // Empty lines add no row. The number ends at the first space, so "XJ100  note" queries XJ100 and
  // a line of a single space gives an empty number. A tab is kept, so "BB200\tx" fails the form
  // check, as does the four-character AB12, and only the two valid numbers are fetched.
  files.importBytes = "XJ100  note\r\n\r\nAB12\n \nBB200\tx\nXJ300";
  importNumberFile(context);
  EXPECT_EQ(view.caption, texts::kContactCaption);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, texts::kImportWarning);
  EXPECT_EQ(view.messages[0].title, "警告");
  EXPECT_EQ(view.messages[0].icon, MessageIcon::Warning);
  EXPECT_EQ(view.rows, (Rows{{"XJ100", "已扫描"},
                             {"AB12", "单号不正确"},
                             {"", "单号不正确"},  // a line that begins with a space: an empty number, never sent
                             {"BB200\tx", "单号不正确"},
                             {"XJ300", "已扫描"}}));
  EXPECT_EQ(fetcher.urls, (std::vector<std::string>{buildQueryUrl("xjkd", "XJ100"), buildQueryUrl("xjkd", "XJ300")}));
  EXPECT_EQ(view.hint, texts::kHintDone);
}

TEST_F(BatchActions, AnOverlongLineEndsTheImportWithoutBeingSent) {
  // A line one byte over kDefaultMaxLineBytes stops the import; XJ300 is never read, yet the hint
  // still ends as done.
  files.importBytes = "XJ100\n" + std::string(ImportLineReader::kDefaultMaxLineBytes + 1, 'X') + "\nXJ300\n";
  importNumberFile(context);
  EXPECT_EQ(view.rows, (Rows{{"XJ100", "已扫描"}}));
  EXPECT_EQ(fetcher.urls, (std::vector<std::string>{buildQueryUrl("xjkd", "XJ100")}));
  EXPECT_EQ(view.hint, texts::kHintDone);
}

TEST_F(BatchActions, AnImportWhoseReadThrowsEndsAsAFailedReadDoes) {
  // The source throws where it would report the end, so the unfinished "XJ3" adds no row and the
  // import still ends as done.
  files.importBytes = "XJ100\nXJ200\nXJ3";
  files.importReadThrows = true;
  importNumberFile(context);
  EXPECT_EQ(view.rows, (Rows{{"XJ100", "已扫描"}, {"XJ200", "已扫描"}}));
  EXPECT_EQ(view.hint, texts::kHintDone);
}

TEST_F(BatchActions, ImportOfAnEmptyFileAddsNothingAndIsDone) {
  // Only line ends: no rows and no fetches.
  files.importBytes = "\r\n\n";
  importNumberFile(context);
  EXPECT_TRUE(view.rows.empty());
  EXPECT_EQ(view.hint, texts::kHintDone);
}

TEST_F(BatchActions, CancelledOpenDialogEndsTheImportAfterTheCaption) {
  // The caption is set before the dialog; after a cancel the hint stays "start" and openImportFile
  // is never called.
  files.importChosen = false;
  importNumberFile(context);
  EXPECT_EQ(view.caption, texts::kContactCaption);
  EXPECT_EQ(view.hint, "start");
  EXPECT_EQ(files.openImports, 0);
}

TEST_F(BatchActions, AFileThatCannotBeOpenedIsReported) {
  files.importOpens = false;
  importNumberFile(context);
  // The first message is the import warning; the open failure is the second.
  ASSERT_EQ(view.messages.size(), 2u);
  EXPECT_EQ(view.messages[1].text, texts::kOpenFileFailed);
  EXPECT_EQ(view.messages[1].title, "<错误>");
  EXPECT_EQ(view.messages[1].icon, MessageIcon::Error);
  EXPECT_EQ(view.hint, "start");
}

TEST_F(BatchActions, ACourierChosenDuringTheImportServesTheFollowingNumbers) {
  files.importBytes = "XJ100\nXJ200\n";
  // The pump between lines switches the courier, so the second number is queried under ydsy.
  view.onNextPump = [&] { state->currentCompanyCode = "ydsy"; };
  importNumberFile(context);
  EXPECT_EQ(fetcher.urls, (std::vector<std::string>{buildQueryUrl("xjkd", "XJ100"), buildQueryUrl("ydsy", "XJ200")}));
}

TEST_F(BatchActions, ClosingTheWindowStopsTheImportBeforeTheNextLine) {
  files.importBytes = "XJ100\nXJ200\nXJ300\n";
  // The window closes during the first pump, so only one fetch happens; the hint stays
  // kHintQuerying because the fake ignores setHintText once closed.
  view.onNextPump = [&] { view.closed = true; };
  importNumberFile(context);
  EXPECT_EQ(fetcher.urls.size(), 1u);
  EXPECT_EQ(view.hint, texts::kHintQuerying);
}

// The window may draw the rows of an import late, but only while it runs:
// the batch ends with the import, also when the window is closed on the way.
TEST_F(BatchActions, TheImportHoldsARowBatchOnlyWhileItRuns) {
  // On both paths the depth is 1 inside a pump and back to 0 once the import returns.
  for (const bool closedOnTheWay : {false, true}) {
    SCOPED_TRACE(closedOnTheWay ? "closed on the way" : "to the end");
    files.importBytes = "XJ100\nXJ200\n";
    view.closed = false;
    int depthInside = 0;
    view.onNextPump = [&] {
      depthInside = view.rowBatchDepth;
      view.closed = closedOnTheWay;
    };
    importNumberFile(context);
    EXPECT_EQ(depthInside, 1);
    EXPECT_EQ(view.rowBatchDepth, 0);
  }
}

TEST_F(BatchActions, ExportWritesEveryRowInOrder) {
  // Each row is written as number, two spaces, status and CRLF, even when the number or the status
  // is empty.
  view.rows = {{"XJ100", "已扫描"}, {"", "单号不正确"}, {"AB12", ""}};
  exportResultList(context);
  EXPECT_EQ(files.exported, "XJ100  已扫描\r\n  单号不正确\r\nAB12  \r\n")
      << "a row with an empty number no longer ends the file";
  EXPECT_TRUE(files.exportClosed);
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(BatchActions, ExportOfAnEmptyListEmptiesTheFile) {
  // An empty list commits with no writes, replacing "old" with "".
  files.exported = "old";
  exportResultList(context);
  EXPECT_EQ(files.exported, "");
}

TEST_F(BatchActions, CancelledSaveDialogTouchesNoFile) {
  files.exportChosen = false;
  files.exported = "old";
  exportResultList(context);
  EXPECT_EQ(files.exported, "old");
  EXPECT_TRUE(view.messages.empty());
}

// A failed export never costs the file it was to replace.
TEST_F(BatchActions, ExportFailuresAreReportedOnceAndKeepThePreviousFile) {
  struct Case {
    const char* what;
    int failWriteAt;
    bool commitFails;
    bool opens;
    std::string_view message;
  };
  // failWriteAt counts writes from 0, so 1 fails the second write; opens false makes
  // createExportFile return null, which gives kSaveFileFailed.
  const Case cases[] = {
      {"a write fails", 1, false, true, texts::kWriteFailed},
      {"the flush, close or replace fails", -1, true, true, texts::kWriteFailed},
      {"the file cannot be written", -1, false, false, texts::kSaveFileFailed},
  };
  view.rows = {{"A1", "s"}, {"A2", "s"}, {"A3", "s"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files.exported = "previous file\r\n";
    files.failWriteAt = c.failWriteAt;
    files.commitFails = c.commitFails;
    files.exportOpens = c.opens;
    view.messages.clear();
    bool closedWhileTheBoxShows = false;
    // Records whether the export file object was already destroyed by the time the box is shown.
    view.whileMessageShows = [&] { closedWhileTheBoxShows = files.exportClosed; };
    exportResultList(context);
    EXPECT_EQ(files.exported, "previous file\r\n");
    if (c.opens) {
      EXPECT_TRUE(closedWhileTheBoxShows) << "the half-done file is dropped before the box";
    }
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].text, c.message);
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Error);
  }
}

TEST_F(BatchActions, AnExportedListImportsAsTheSameNumbers) {
  view.rows = {{"XJ100", "已扫描"}, {"AB12", "单号不正确"}};
  exportResultList(context);
  files.importBytes = files.exported;
  // Importing the exported bytes adds rows 2 and 3, which must equal rows 0 and 1, because the
  // number ends at the two spaces.
  importNumberFile(context);
  ASSERT_EQ(view.rows.size(), 4u);
  EXPECT_EQ(view.rows[2], view.rows[0]);
  EXPECT_EQ(view.rows[3], view.rows[1]);
}

}  // namespace
}  // namespace quorvane
