// Import and export figures of the real window under Wine, against the
// stand-in service on the host the build was configured with:
// - the import of known numbers, per number, next to a bare WinINet fetch
//   loop over the same URLs and to the time of its own fetches, in short
//   pairs of import block and loop that see the same load; and the import's
//   window work alone (rows appended to the shown list, messages handled,
//   nothing fetched);
// - the import's peak memory for files of 1,000 and 10,000 lines, and for
//   10,000 lines with long notes: the same rows from a far larger file;
// - the export of 100,000 rows;
// - how often the shown list was brought up to date during the timed imports,
//   and the longest it was behind its rows;
// - the time from creating the window to its being shown with a courier list
//   of 50,000 couriers, next to one of 5;
// - a detail page of 20,000 entries put into the history box, from making its
//   row current to the last change of the box, next to setting the same final
//   text at once.
// A last table sets each figure beside its anchor and the goal it is held to.
// The dialogs are answered once, at the start; the timed runs then use the
// files chosen there, opened and created by WindowsBatchFiles itself.
// Run by tools/bench-batch.sh; prints tables, exits 1 when a run went wrong.

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "couriers/courier_list.h"
#include "couriers/ini_file.h"
#include "text/win/code_page.h"
#include "tracking/status_text.h"
#include "ui/batch_actions.h"
#include "windows/bench/bench_inputs.h"
#include "windows/bench/bench_instruments.h"
#include "windows/bench/import_sums.h"
#include "windows/dialog_driver.h"
#include "windows/main_window_fixture.h"
#include "windows/service_fixture.h"

namespace quorvane::test {
namespace {

constexpr int kLargeImportLines = 10'000;
constexpr int kSmallImportLines = 1'000;
// Each timed series imports 10,000 known numbers into one list, as a large
// import would, but in blocks: each block an import of its own appended to the
// rows before it, paired with a bare fetch loop over the same URLs, the bare
// loop first in every other pair. The loopback fetch time here wanders by 10%
// and more over tens of seconds, so only pairs this short see the same load.
// Each block pays an import's fixed costs (opening the file, the whole list
// drawn at its end) twenty times as often as one large import: the figure errs
// against the import.
constexpr int kTimedSeries = 3;
constexpr int kSeriesBlocks = 20;
constexpr int kBlockNumbers = 500;
constexpr std::size_t kLongNoteBytes = 1'000;
constexpr int kAppendedRows = 2'000;  // the import's window work alone
constexpr int kExportRows = 100'000;
constexpr int kManyCouriers = 50'000;
constexpr int kFewCouriers = 5;
constexpr int kHistoryEntries = 20'000;

// The goals: the import at most this many times the bare fetch per number; the
// list brought up to date at least this often; the window shown with many
// couriers at most this much later than with few; the history box filled in
// at most this many times the time of setting its final text at once.
constexpr double kImportGoal = 1.10;
constexpr double kListUpdatesPerSecondGoal = 10.0;
constexpr double kManyCouriersGoalSeconds = 0.5;
constexpr double kHistoryGoal = 2.0;

std::string windowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return wideToGbk(text);
}

class BatchBench {
 public:
  BatchBench() {
    writeFile(folder_ / "infor.ini", kCourierList);
    MainWindow::registerClasses(GetModuleHandleW(nullptr));
    window_.create(SW_SHOWNORMAL);
    owner_ = window_.handle();
    SendMessageW(window_.control(layout::组合框_快递公司), CB_SETCURSEL, 0, 0);
    chooseCourier(context_);
  }

  bool ready() const { return owner_ != nullptr && state_->currentCompanyCode == kKnownCompany; }

  // Both files through the real dialogs, once.
  bool chooseFiles() {
    writeNumberFile(importPath_, 1, 0);  // the open dialog wants an existing file
    DialogDriver dialogs({openFile(importPath_.wstring()), saveFile(exportPath_.wstring())});
    const bool chosen = chosen_.chooseImportFile() && chosen_.chooseExportFile();
    return report("choosing the files", dialogs.finish()) && chosen;
  }

  // One import of a file of that many lines, printed as a row of the memory table.
  bool importForMemory(const char* name, int lines, std::size_t noteBytes) {
    const std::uintmax_t bytes = writeNumberFile(importPath_, lines, noteBytes);
    const Memory before = memoryNow();
    ImportFigures figures;
    const bool ok = importFile(name, lines, figures);
    const Memory after = memoryNow();
    std::printf("%-34s %11llu %7d %9.2f %10.1f %+12.1f %10.1f %+12.1f\n", name, static_cast<unsigned long long>(bytes),
                lines, figures.seconds * 1000.0 / lines, after.peakWorkingSetMb,
                after.peakWorkingSetMb - before.peakWorkingSetMb, after.pagefileMb,
                after.pagefileMb - before.pagefileMb);
    std::fflush(stdout);
    return ok;
  }

  // One series of import blocks and bare fetch loops, from an empty list.
  bool timedSeries(int number) {
    writeNumberFile(importPath_, kBlockNumbers, 0);
    clearList();
    ImportSums series;
    bool ok = true;
    for (int block = 0; block < kSeriesBlocks; ++block) {
      const bool bareFirst = block % 2 == 1;
      double bareSeconds = 0;
      if (bareFirst) ok = fetchLoop(kBlockNumbers, bareSeconds) && ok;
      ImportFigures figures;
      ok = importFile("timed import block", kBlockNumbers, figures, ListRows::Keep) && ok;
      if (!bareFirst) ok = fetchLoop(kBlockNumbers, bareSeconds) && ok;
      series.add(figures, kBlockNumbers, bareSeconds);
    }
    series_.push_back(series);
    std::printf("%6d %12.3f %12.3f %12.3f %10.2fx %10.2fx %12.1f %12.1f\n", number,
                series.msPerNumber(series.importSeconds), series.msPerNumber(series.ownFetchSeconds),
                series.msPerNumber(series.bareSeconds), series.importSeconds / series.bareSeconds,
                series.importSeconds / series.ownFetchSeconds, series.catchUpsPerSecond(),
                series.longestWaitSeconds * 1000.0);
    std::fflush(stdout);
    return ok;
  }

  // The fetches of the numbers an import of that many known numbers has,
  // through one fetcher kept for every loop, as the window keeps its own.
  bool fetchLoop(int fetches, double& seconds) {
    int answered = 0;
    const Stopwatch watch;
    for (int fetch = 0; fetch < fetches; ++fetch) {
      const std::string url = serviceUrl(kKnownCompany, knownNumber(fetch));
      if (!bareFetcher_.fetchPage(url).empty()) ++answered;
    }
    seconds = watch.seconds();
    return expect("bare fetch loop", answered, fetches);
  }

  // The import's window work without its queries: a row appended and its
  // status set in the shown list, then the pending messages handled; once
  // drawing every row, once in a row batch as an import draws them.
  void appendLoop() {
    appendSeconds_ = appendRows(false);
    batchedAppendSeconds_ = appendRows(true);
  }

  double appendRows(bool inRowBatch) {
    clearList();
    const Stopwatch watch;
    {
      std::optional<RowBatch> batch;
      if (inRowBatch) batch.emplace(window_);
      for (int row = 0; row < kAppendedRows; ++row) {
        const std::size_t index = window_.appendRow(knownNumber(row));
        window_.setCell(index, kStatusColumn, status::kScanned);
        window_.processPendingMessages();
      }
    }
    return watch.seconds();
  }

  // From the start of creating a window to its being shown, with a courier list of that many couriers.
  bool startup(int couriers, double& seconds) {
    const std::filesystem::path folder = folder_ / ("couriers-" + std::to_string(couriers));
    std::filesystem::create_directories(folder);
    std::string list = "[Number]\r\n";
    for (int courier = 1; courier <= couriers; ++courier) {
      list += std::to_string(courier) + "=快递" + std::to_string(courier) + "-c" + std::to_string(courier) + "\r\n";
    }
    writeFile(folder / "infor.ini", list);
    const Stopwatch reading;  // the file read and every courier's entry made, without a window
    const ProfileSection section(readWholeFile((folder / "infor.ini").wstring()), kCourierListSection);
    const std::size_t read = readCourierEntries([&section](const std::string& key) {
                               return section.readString(key, kCourierListDefault, kCourierValueBufferSize);
                             }).size();
    std::printf("%-34s %8zu %10.3f\n", "courier list read alone", read, reading.seconds());
    const std::unique_ptr<AppState> state = createAppState();
    const WindowsCourierListFile file((folder / "infor.ini").wstring());
    MainWindow window(GetModuleHandleW(nullptr), {*state, fetcher_, files_, file});
    const Stopwatch watch;
    const bool shown = window.create(SW_SHOWNORMAL) && IsWindowVisible(window.handle());
    seconds = watch.seconds();
    if (window.handle()) DestroyWindow(window.handle());
    MSG quit;  // the closed window asks to quit; the benchmark goes on
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    std::printf("%-34s %8d %10.3f\n", "window shown, couriers", couriers, seconds);
    return expect("window shown", shown, true) &&
           expect("couriers read", static_cast<long long>(state->courierCodes.size()), couriers);
  }

  // A detail page of many entries through the real window, from making its row
  // current to the last change of the box, then the same final text set at once.
  bool historyBox() {
    clearList();
    window_.appendRow(knownNumber(0));
    HWND box = window_.control(layout::编辑框_物流信息);
    SetWindowTextW(box, L"");
    fetcher_.page = detailPage(kHistoryEntries);
    LVITEMW item{};
    item.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    item.state = LVIS_FOCUSED | LVIS_SELECTED;
    const Stopwatch filled;
    SendMessageW(window_.control(layout::超级列表框_标点列表), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
    historySeconds_ = filled.seconds();
    fetcher_.page.clear();
    const std::string shown = windowText(box);
    historyCharacters_ = GetWindowTextLengthW(box);

    SetWindowTextW(box, L"");
    const Stopwatch once;
    window_.historyBox().replaceText(shown);
    oneShotSeconds_ = once.seconds();
    return expect("history entries shown", static_cast<long long>(std::count(shown.begin(), shown.end(), '\n')),
                  2 * kHistoryEntries) &&
           expect("one-shot text reads the same", windowText(box) == shown, true);
  }

  bool exportRows() {
    clearList();
    // Without redrawing, as Wine repaints a shown list on every insert: the
    // filling is set-up here, not the figure.
    HWND list = window_.control(layout::超级列表框_标点列表);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    const Stopwatch fill;
    for (int row = 0; row < kExportRows; ++row) {
      const std::size_t index = window_.appendRow(knownNumber(row));
      window_.setCell(index, kStatusColumn, status::kScanned);
    }
    fillSeconds_ = fill.seconds();
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    const Stopwatch watch;
    exportResultList(context_);
    exportSeconds_ = watch.seconds();
    const std::uintmax_t expected = kExportRows * (std::string_view("XJ1000000001  ").size() + status::kScanned.size() +
                                                   std::string_view("\r\n").size());
    return expect("exported bytes", static_cast<long long>(std::filesystem::file_size(exportPath_)),
                  static_cast<long long>(expected));
  }

  void printTimes() const {
    std::printf("\n%-34s %8s %10s %14s\n", "timed run", "count", "total s", "per item ms");
    printTime("shown rows appended, no fetch", kAppendedRows, appendSeconds_);
    printTime("the same in a row batch", kAppendedRows, batchedAppendSeconds_);
    printTime("filling the list view, no redraw", kExportRows, fillSeconds_);
    printTime("export of the list", kExportRows, exportSeconds_);
    printTime("history box, one detail page", kHistoryEntries, historySeconds_);
    printTime("history box, final text at once", kHistoryEntries, oneShotSeconds_);
  }

  void printGoals(double manyCouriersSeconds, double fewCouriersSeconds) const {
    const double later = manyCouriersSeconds - fewCouriersSeconds;
    std::printf("\n%-44s %12s %12s %10s %8s\n", "goal (import: all series, and their range)", "figure", "anchor",
                "ratio", "goal");
    ImportSums all;
    double fewestCatchUps = series_.empty() ? 0 : series_.front().catchUpsPerSecond();
    for (const ImportSums& series : series_) {
      all.add(series);
      fewestCatchUps = std::min(fewestCatchUps, series.catchUpsPerSecond());
    }
    printImportGoal("import per number (ms) / bare fetch", all, &ImportSums::bareSeconds);
    // The same imports against the time their own fetches took: the same moments, so the same load.
    printImportGoal("import per number (ms) / its own fetches", all, &ImportSums::ownFetchSeconds);
    std::printf("%-44s %12.1f %12s %10s %7.0f/s %s\n", "list brought up to date, times a second (fewest)",
                fewestCatchUps, "", "", kListUpdatesPerSecondGoal,
                fewestCatchUps >= kListUpdatesPerSecondGoal ? "met" : "MISSED");
    std::printf("%-44s %12.1f\n", "longest the shown list was behind (ms)", all.longestWaitSeconds * 1000.0);
    std::printf("%-44s %12.3f %12.3f %+9.3fs %+7.1fs %s\n", "window shown (s), 50,000 couriers / 5",
                manyCouriersSeconds, fewCouriersSeconds, later, kManyCouriersGoalSeconds,
                later <= kManyCouriersGoalSeconds ? "met" : "MISSED");
    printGoal("history box (s), 20,000 entries / at once", historySeconds_, oneShotSeconds_,
              historySeconds_ / oneShotSeconds_, kHistoryGoal, "x");
    std::printf("(the history box held %d characters)\n", historyCharacters_);
  }

 private:
  enum class ListRows { Clear, Keep };

  // The import of the file written last, timed from its opening; the list
  // then holds its rows after those it kept, each answered, and shows every one.
  bool importFile(const char* name, int lines, ImportFigures& figures, ListRows rows = ListRows::Clear) {
    if (rows == ListRows::Clear) clearList();
    const int rowsBefore = static_cast<int>(window_.rowCount());
    DialogDriver warning({messageBox(IDOK)});
    ShownRowsWatch shown(window_.control(layout::超级列表框_标点列表));
    fetcher_.watch = &shown;
    fetcher_.fetchSeconds = 0;
    importNumberFile(context_);
    figures.seconds = files_.sinceOpened.seconds();
    fetcher_.watch = nullptr;
    figures.fetchSeconds = fetcher_.fetchSeconds;
    figures.catchUpGaps = shown.catchUpGaps();
    figures.catchingUpSeconds = shown.catchingUpSeconds();
    figures.longestWaitSeconds = shown.longestWaitSeconds;
    return report(name, warning.finish()) && expect(name, knownRows(), rowsBefore + lines) &&
           expect("rows the list shows at the end", shown.shownRows(), rowsBefore + lines);
  }

  // The import against the anchor over all series together, and the range of the series' own ratios.
  void printImportGoal(const char* name, const ImportSums& all, double ImportSums::*anchor) const {
    if (series_.empty()) return;
    const auto ratio = [anchor](const ImportSums& sums) { return sums.importSeconds / (sums.*anchor); };
    const auto [lowest, highest] = std::minmax_element(
        series_.begin(), series_.end(), [&](const ImportSums& a, const ImportSums& b) { return ratio(a) < ratio(b); });
    printGoal(name, all.msPerNumber(all.importSeconds), all.msPerNumber(all.*anchor), ratio(all), kImportGoal, "x");
    std::printf("%-44s %12s %12s %6.2f-%.2fx\n", "", "", "", ratio(*lowest), ratio(*highest));
  }

  static void printTime(const char* name, int count, double seconds) {
    std::printf("%-34s %8d %10.2f %14.4f\n", name, count, seconds, seconds * 1000.0 / count);
  }
  static void printGoal(const char* name, double figure, double anchor, double ratio, double goal, const char* unit) {
    std::printf("%-44s %12.3f %12.3f %9.2f%s %7.2f%s %s\n", name, figure, anchor, ratio, unit, goal, unit,
                ratio <= goal ? "met" : "MISSED");
  }
  static bool report(const char* what, const std::string& problems) {
    if (problems.empty()) return true;
    std::fprintf(stderr, "%s: %s", what, problems.c_str());
    return false;
  }
  static bool expect(const char* what, long long got, long long wanted) {
    if (got == wanted) return true;
    std::fprintf(stderr, "%s: %lld instead of %lld\n", what, got, wanted);
    return false;
  }

  void clearList() { SendMessageW(window_.control(layout::超级列表框_标点列表), LVM_DELETEALLITEMS, 0, 0); }
  int knownRows() const {
    int known = 0;
    for (std::size_t row = 0; row < window_.rowCount(); ++row) {
      if (window_.cell(row, kStatusColumn) == status::kScanned) ++known;
    }
    return known;
  }

  const std::filesystem::path folder_ = freshTempDirectory("batch-bench");
  const std::filesystem::path importPath_ = folder_ / "numbers.txt";
  const std::filesystem::path exportPath_ = folder_ / "list.txt";
  std::unique_ptr<AppState> state_ = createAppState();
  SettablePageFetcher fetcher_;
  WinInetFetcher bareFetcher_;
  HWND owner_ = nullptr;
  WindowsBatchFiles chosen_{owner_};
  ChosenOnceFiles files_{chosen_};
  WindowsCourierListFile courierList_{(folder_ / "infor.ini").wstring()};
  MainWindow window_{GetModuleHandleW(nullptr), {*state_, fetcher_, files_, courierList_}};
  MainWindowContext context_{*state_, window_, fetcher_, files_};
  double appendSeconds_ = 0, batchedAppendSeconds_ = 0, fillSeconds_ = 0, exportSeconds_ = 0;
  double historySeconds_ = 0, oneShotSeconds_ = 0;
  std::vector<ImportSums> series_;
  int historyCharacters_ = 0;
};

int run() {
  BatchBench bench;
  if (!bench.ready() || !bench.chooseFiles()) return 1;
  std::printf("%-34s %11s %7s %9s %10s %12s %10s %12s\n", "import (memory in MB)", "file bytes", "rows", "ms/number",
              "peak WS", "peak WS rise", "pagefile", "pagefile rise");
  // Smallest first: the peak only ever rises, so each run shows what it adds.
  bool ok = bench.importForMemory("1,000 lines", kSmallImportLines, 0);
  ok = bench.importForMemory("10,000 lines", kLargeImportLines, 0) && ok;
  ok = bench.importForMemory("10,000 lines with 1,000-byte notes", kLargeImportLines, kLongNoteBytes) && ok;
  std::printf("\n%6s %12s %12s %12s %11s %11s %12s %12s\n", "series", "import ms", "own fetch ms", "bare ms", "/ bare",
              "/ own", "catch-ups/s", "behind ms");
  for (int series = 1; series <= kTimedSeries; ++series) ok = bench.timedSeries(series) && ok;
  bench.appendLoop();
  ok = bench.exportRows() && ok;
  double fewCouriers = 0, manyCouriers = 0;
  std::printf("\n");
  ok = bench.historyBox() && ok;
  ok = bench.startup(kFewCouriers, fewCouriers) && ok;
  ok = bench.startup(kManyCouriers, manyCouriers) && ok;
  bench.printTimes();
  bench.printGoals(manyCouriers, fewCouriers);
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace quorvane::test

int main() { return quorvane::test::run(); }
