#include "ui/win/deferred_list_drawing.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace quorvane {
namespace {

// Often enough for the list to be seen growing at least ten times a second
// (the row that is being queried comes on top of the interval).
constexpr ULONGLONG kCatchUpIntervalMs = 90;

// How one scroll bar looks: where it is, whether it is shown or usable, and
// where its thumb is.
struct ScrollBarLook {
  SCROLLBARINFO info{};
  int position = 0;

  bool placedAsIn(const ScrollBarLook& other) const {
    return EqualRect(&info.rcScrollBar, &other.info.rcScrollBar) && info.rgstate[0] == other.info.rgstate[0] &&
           position == other.position;
  }
  bool thumbAsIn(const ScrollBarLook& other) const {
    return info.xyThumbTop == other.info.xyThumbTop && info.xyThumbBottom == other.info.xyThumbBottom &&
           std::equal(std::begin(info.rgstate), std::end(info.rgstate), std::begin(other.info.rgstate));
  }
};

// The bar's position, as SetScrollInfo takes it; asks for nothing (fMask 0)
// when the bar has none.
SCROLLINFO positionOf(HWND list, int bar) {
  SCROLLINFO scroll{};
  scroll.cbSize = sizeof(scroll);
  scroll.fMask = SIF_POS;
  if (!GetScrollInfo(list, bar, &scroll)) scroll.fMask = 0;
  return scroll;
}

ScrollBarLook lookOf(HWND list, LONG object, int bar) {
  ScrollBarLook look;
  look.info.cbSize = sizeof(look.info);
  GetScrollBarInfo(list, object, &look.info);
  look.position = positionOf(list, bar).nPos;
  return look;
}

struct ScrollBarsLook {
  ScrollBarLook vertical, horizontal;
};

ScrollBarsLook scrollBarsOf(HWND list) {
  return {lookOf(list, OBJID_VSCROLL, SB_VERT), lookOf(list, OBJID_HSCROLL, SB_HORZ)};
}

// Setting a scroll bar with redraw draws that bar anew, and only that bar.
void redrawScrollBar(HWND list, int bar) {
  SCROLLINFO scroll = positionOf(list, bar);
  if (scroll.fMask) SetScrollInfo(list, bar, &scroll, TRUE);
}

bool hasPendingPaint(HWND window) { return window && GetUpdateRect(window, nullptr, FALSE); }

// The rows from this one down, as far as the list shows them.
void invalidateShownRowsFrom(HWND list, std::size_t first) {
  const auto top = static_cast<std::size_t>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
  const auto wholeRowsShown = static_cast<std::size_t>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
  if (first > top + wholeRowsShown) return;  // below the last row shown, even in part
  RECT area;
  GetClientRect(list, &area);
  RECT row{};
  row.left = LVIR_BOUNDS;
  if (SendMessageW(list, LVM_GETITEMRECT, std::max(first, top), reinterpret_cast<LPARAM>(&row))) {
    area.top = std::max(area.top, row.top);
  }
  InvalidateRect(list, &area, TRUE);
}

void invalidateWholeList(HWND list) {
  RedrawWindow(list, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// While held back, the list cannot show what these may change: a paint
// request (it answers it without painting), its focus mark, its columns (the
// header's notifications), a scroll, or whatever the user's keys and clicks do.
bool mayChangeLook(UINT message, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SIZE:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
      return true;
    case WM_NOTIFY: {
      const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
      return code >= HDN_LAST && code <= HDN_FIRST;
    }
  }
  return false;
}

}  // namespace

void DeferredListDrawing::watch(HWND list) {
  list_ = list;
  SetWindowLongPtrW(list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  listViewProc_ =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&listProc)));
}

LRESULT CALLBACK DeferredListDrawing::listProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& self = *reinterpret_cast<DeferredListDrawing*>(GetWindowLongPtrW(list, GWLP_USERDATA));
  self.messageArrived(message, lParam);
  return CallWindowProcW(self.listViewProc_, list, message, wParam, lParam);
}

void DeferredListDrawing::messageArrived(UINT message, LPARAM lParam) {
  if (message == WM_NCDESTROY) {
    list_ = nullptr;
    heldBack_ = false;
  } else if (heldBack_ && mayChangeLook(message, lParam)) {
    wholeListStale_ = true;
  }
}

void DeferredListDrawing::holdBack() {
  if (heldBack_ || !list_) return;
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  heldBack_ = true;
}

void DeferredListDrawing::rowChanged(std::size_t row) {
  if (heldBack_) firstChangedRow_ = std::min(firstChangedRow_, row);
}

bool DeferredListDrawing::due() const { return heldBack_ && GetTickCount64() - caughtUpAt_ >= kCatchUpIntervalMs; }

void DeferredListDrawing::catchUp(Extent extent) {
  const bool whole = std::exchange(wholeListStale_, false) || extent == Extent::Whole;
  const std::size_t firstChanged = std::exchange(firstChangedRow_, kNoRow);
  heldBack_ = false;
  caughtUpAt_ = GetTickCount64();
  if (!list_) return;
  const ScrollBarsLook before = scrollBarsOf(list_);
  // Marking the list as not drawable drops its pending paints, unpainted.
  const HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
  const bool paintPending = hasPendingPaint(list_) || hasPendingPaint(header);
  // Marked as not drawable, the list sets its scroll bars without drawing them.
  DefWindowProcW(list_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  DefWindowProcW(list_, WM_SETREDRAW, TRUE, 0);
  const ScrollBarsLook after = scrollBarsOf(list_);
  if (whole || paintPending || !after.vertical.placedAsIn(before.vertical) ||
      !after.horizontal.placedAsIn(before.horizontal)) {
    invalidateWholeList(list_);
    return;
  }
  if (!after.vertical.thumbAsIn(before.vertical)) redrawScrollBar(list_, SB_VERT);
  if (!after.horizontal.thumbAsIn(before.horizontal)) redrawScrollBar(list_, SB_HORZ);
  if (firstChanged != kNoRow) invalidateShownRowsFrom(list_, firstChanged);
}

}  // namespace quorvane
