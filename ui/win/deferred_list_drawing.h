#pragma once
// A shown list view whose drawing is held back while rows arrive in a batch,
// and brought up to date now and then at a small cost.
//
// Under Wine each themed scroll-bar arrow costs milliseconds of round trips to
// the window server, and a list view whose drawing is turned on again redraws
// both of its scroll bars twice over, changed or not. So the list catches up
// while it is marked as not drawable, and then only what now looks different
// is drawn: the changed rows where they are shown, a scroll bar whose thumb
// moved, or the whole list when anything else may have touched it meanwhile.

#include <windows.h>

#include <cstddef>

namespace quorvane {

class DeferredListDrawing {
 public:
  enum class Extent { ChangedParts, Whole };

  DeferredListDrawing() = default;
  DeferredListDrawing(const DeferredListDrawing&) = delete;
  DeferredListDrawing& operator=(const DeferredListDrawing&) = delete;

  // From now on sees the list's messages, for what it cannot show while held back.
  void watch(HWND list);

  bool heldBack() const { return heldBack_; }
  // Turns the list's drawing off until the next catch-up.
  void holdBack();
  // A row was appended or changed; while held back it is drawn at the catch-up, if shown.
  void rowChanged(std::size_t row);
  // Held back for long enough: the list is due to catch up, at least ten times a second.
  bool due() const;
  // Brings the list up to date and turns its drawing on again; Whole draws every part anew.
  void catchUp(Extent extent);

 private:
  static constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);

  static LRESULT CALLBACK listProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
  void messageArrived(UINT message, LPARAM lParam);

  HWND list_ = nullptr;
  WNDPROC listViewProc_ = nullptr;
  bool heldBack_ = false;
  bool wholeListStale_ = false;  // held back while something it could not show happened
  std::size_t firstChangedRow_ = kNoRow;
  ULONGLONG caughtUpAt_ = 0;  // GetTickCount64 at the last catch-up
};

}  // namespace quorvane
