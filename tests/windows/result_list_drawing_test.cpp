// The result list during a row batch, on the real window: its drawing is held
// back while rows arrive and it catches up now and then, drawing only what
// changed. Whenever it has caught up it must look exactly as a complete fresh
// drawing of it would, whatever happened to it while it was held back.

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "tracking/status_text.h"

namespace quorvane::test {
namespace {

// The list as it is on the screen: its pixels, frame and scroll bars included.
std::vector<std::uint32_t> pixelsOf(HWND window) {
  RECT box;
  GetWindowRect(window, &box);
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  HDC screen = GetWindowDC(window);
  HDC copy = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(copy, bitmap);
  BitBlt(copy, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  SelectObject(copy, old);
  BITMAPINFO format{};
  format.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  GetDIBits(copy, bitmap, 0, static_cast<UINT>(height), pixels.data(), &format, DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(copy);
  ReleaseDC(window, screen);
  return pixels;
}

// How many of the list's pixels a complete fresh drawing changes: 0 when it
// already showed exactly what it holds. Leaves the list drawn anew.
std::size_t pixelsAFreshDrawingChanges(HWND list) {
  const std::vector<std::uint32_t> shown = pixelsOf(list);
  RedrawWindow(list, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  const std::vector<std::uint32_t> fresh = pixelsOf(list);
  std::size_t changed = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) changed += shown[i] != fresh[i];
  return changed;
}

int wholeRowsShown(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0)); }

// Something that happens to the list while its drawing is held back, between
// two rows of a batch: the user's doing, another window's, or a nested action's.
struct Disturbance {
  const char* name;
  std::function<void(MainWindow& window, HWND list)> happen;
};

void PrintTo(const Disturbance& disturbance, std::ostream* out) { *out << disturbance.name; }

void leftButton(HWND window, UINT message, int x, int y) {
  SendMessageW(window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
}

const Disturbance kDisturbances[] = {
    {"Nothing", [](MainWindow&, HWND) {}},
    {"AnotherWindowLayOverPartOfIt",
     [](MainWindow& window, HWND list) {
       // What the other window left on the list's pixels, and the paint request it leaves behind.
       RECT covered{20, 40, 200, 160};
       HDC dc = GetDC(list);
       FillRect(dc, &covered, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
       ReleaseDC(list, dc);
       InvalidateRect(list, &covered, TRUE);
       window.processPendingMessages();
     }},
    {"TheUserScrolledDownAPage",
     [](MainWindow& window, HWND list) {
       SendMessageW(list, WM_VSCROLL, SB_PAGEDOWN, 0);
       window.processPendingMessages();
     }},
    {"TheFocusMovedIntoIt",
     [](MainWindow& window, HWND list) {
       SetFocus(list);
       window.processPendingMessages();
     }},
    {"ARowWasSelected",
     [](MainWindow& window, HWND list) {
       LVITEMW item{};
       item.stateMask = LVIS_SELECTED;
       item.state = LVIS_SELECTED;
       SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&item));
       window.processPendingMessages();
     }},
    {"TheStatusOfAShownRowChanged",
     [](MainWindow& window, HWND) { window.setCell(1, kStatusColumn, status::kQueryFailed); }},
    {"TheUserWidenedTheFirstColumn",
     [](MainWindow& window, HWND list) {
       // A drag of the divider after the first column (100 pixels wide), 30 pixels to the right.
       HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
       leftButton(header, WM_LBUTTONDOWN, 100, 5);
       leftButton(header, WM_MOUSEMOVE, 130, 5);
       leftButton(header, WM_LBUTTONUP, 130, 5);
       window.processPendingMessages();
     }},
};

class ResultListDrawing : public MainWindowTest, public ::testing::WithParamInterface<Disturbance> {
 protected:
  HWND list() const { return control(layout::超级列表框_标点列表); }

  // One row of a batch, as the import adds it: appended, its status set, then
  // the pending messages handled, which is where the list may catch up.
  void addRow(int row, bool catchUpNow) {
    const std::size_t index = window.appendRow("XJ10000000" + std::to_string(10 + row % 90));
    window.setCell(index, kStatusColumn, status::kScanned);
    if (catchUpNow) Sleep(100);  // the list is held back no longer than that
    window.processPendingMessages();
  }
};

// Catch-ups on the first page, as the scroll bar comes, and beyond the page,
// with the disturbance between them; then the batch ends.
TEST_P(ResultListDrawing, AfterEachCatchUpTheListLooksAsDrawnAnew) {
  const int page = wholeRowsShown(list());
  ASSERT_GT(page, 5);
  const std::vector<int> catchUpRows = {0, 3, page - 1, page, page + 1, page + 4, 2 * page, 3 * page};
  const int disturbAfterRow = page + 2;
  {
    const RowBatch batch(window);
    for (int row = 0; row <= 3 * page; ++row) {
      const bool catchUpNow = std::find(catchUpRows.begin(), catchUpRows.end(), row) != catchUpRows.end();
      addRow(row, catchUpNow);
      if (row == disturbAfterRow) GetParam().happen(window, list());
      if (catchUpNow) {
        EXPECT_EQ(pixelsAFreshDrawingChanges(list()), 0u) << "after row " << row;
      }
    }
    addRow(3 * page + 1, false);
    GetParam().happen(window, list());
  }
  window.processPendingMessages();
  EXPECT_EQ(pixelsAFreshDrawingChanges(list()), 0u) << "after the batch";
}

INSTANTIATE_TEST_SUITE_P(WhileHeldBack, ResultListDrawing, ::testing::ValuesIn(kDisturbances),
                         [](const ::testing::TestParamInfo<Disturbance>& info) { return info.param.name; });

}  // namespace
}  // namespace quorvane::test
