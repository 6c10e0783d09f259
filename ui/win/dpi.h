#pragma once
// Display scaling. The layout is drawn for 96 DPI and scaled to the DPI of
// the monitor the window is on. Functions newer than Windows 7 are looked up
// at run time; without them every window has the system DPI.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace quorvane {

inline constexpr UINT kBaseDpi = USER_DEFAULT_SCREEN_DPI;  // 96: the DPI the layout is drawn for

// A length of the 96-DPI layout at another DPI.
int scaled(int length, UINT dpi);

// Asks for per-monitor awareness (version 2, then 1), else for system-wide
// awareness, before any window exists. Where the manifest has already set it
// the request fails harmlessly; where the manifest's entry was rejected it
// still makes the process aware.
void declareDpiAwareness();

// The DPI that the system-wide fonts and metrics are made for.
UINT systemDpi();
// The DPI of the monitor the window is on.
UINT windowDpi(HWND window);
int systemMetricForDpi(int index, UINT dpi);
// The outer size of a window whose client area has the given size, with the
// frame and title bar of that DPI.
SIZE outerSizeForClient(SIZE client, DWORD style, DWORD exStyle, UINT dpi);

struct DestroyIconHandle {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, DestroyIconHandle>;
// An icon resource's picture at the size of a system metric (SM_CXICON,
// SM_CXSMICON) at a DPI.
UniqueIcon loadIconForDpi(HINSTANCE instance, int resourceId, int sizeMetric, UINT dpi);

}  // namespace quorvane
