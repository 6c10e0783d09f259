/*
 * Answers DPI questions for the window layer and looks up newer user32 and comctl32 functions by
 * name at run time. Where a function is missing, it uses the older call and scales its system-DPI
 * result to the asked DPI with MulDiv. The function-pointer lookups are cached in function-local
 * statics, so each name is resolved only on the first call.
 */
#include "ui/win/dpi.h"

#include <commctrl.h>

#include <initializer_list>

namespace quorvane {
namespace {

// A function of a system library that is loaded already, or null where this
// version of Windows lacks it.
template <typename Function>
Function* systemFunction(const wchar_t* module, const char* name) {
  // GetModuleHandleW only finds a module that is already loaded and does not load it, so an
  // unloaded module gives null.
  HMODULE library = GetModuleHandleW(module);
  if (!library) return nullptr;
  return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

template <typename Function>
Function* user32Function(const char* name) {
  return systemFunction<Function>(L"user32.dll", name);
}

// Windows 10 1607 and later.
using GetDpiForWindowFunction = UINT WINAPI(HWND);
using GetSystemMetricsForDpiFunction = int WINAPI(int, UINT);
using AdjustWindowRectExForDpiFunction = BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT);
// Windows 10 1703 and later; the context is a DPI_AWARENESS_CONTEXT.
using SetProcessDpiAwarenessContextFunction = BOOL WINAPI(HANDLE);
// Windows Vista and later, in comctl32 6.
using LoadIconWithScaleDownFunction = HRESULT WINAPI(HINSTANCE, const wchar_t*, int, int, HICON*);

// The awareness contexts, by their documented values.
HANDLE awarenessContext(INT_PTR value) { return reinterpret_cast<HANDLE>(value); }
constexpr INT_PTR kPerMonitorAwareV2 = -4;
constexpr INT_PTR kPerMonitorAware = -3;
constexpr INT_PTR kSystemAware = -2;

}  // namespace

// MulDiv rounds to the nearest whole number, so scaled(7, 120) is 8.75, which becomes 9, and
// scaled(10, 144) is 15.
int scaled(int length, UINT dpi) { return MulDiv(length, static_cast<int>(dpi), static_cast<int>(kBaseDpi)); }

void declareDpiAwareness() {
  auto* setContext = user32Function<SetProcessDpiAwarenessContextFunction>("SetProcessDpiAwarenessContext");
  if (!setContext) {
    SetProcessDPIAware();
    return;
  }
  // Tries the contexts in this order and stops at the first one the system accepts; if all are
  // refused, the awareness stays as it was.
  for (const INT_PTR context : {kPerMonitorAwareV2, kPerMonitorAware, kSystemAware}) {
    if (setContext(awarenessContext(context))) return;
  }
}

UINT systemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  // If the screen DC or GetDeviceCaps fails, 96 is returned.
  return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

UINT windowDpi(HWND window) {
  static auto* const getDpi = user32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  // A result of 0, from a missing function or a failed call, falls back to the system DPI.
  const UINT dpi = getDpi ? getDpi(window) : 0;
  return dpi ? dpi : systemDpi();
}

int systemMetricForDpi(int index, UINT dpi) {
  static auto* const getMetric = user32Function<GetSystemMetricsForDpiFunction>("GetSystemMetricsForDpi");
  // The fallback scales the system-DPI metric, so a 32-pixel icon metric at 96 becomes 48 at 144.
  return getMetric ? getMetric(index, dpi)
                   : MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(systemDpi()));
}

SIZE outerSizeForClient(SIZE client, DWORD style, DWORD exStyle, UINT dpi) {
  static auto* const adjust = user32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
  RECT outer{0, 0, client.cx, client.cy};
  if (adjust && adjust(&outer, style, FALSE, exStyle, dpi)) {
    return {outer.right - outer.left, outer.bottom - outer.top};
  }
  // Without it, the frame of the system DPI, scaled.
  AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  const int system = static_cast<int>(systemDpi());
  // Outer size minus client size is the system-DPI frame, so a 16-pixel frame at 96 becomes 24 at
  // 144.
  const int frameWidth = MulDiv(outer.right - outer.left - client.cx, static_cast<int>(dpi), system);
  const int frameHeight = MulDiv(outer.bottom - outer.top - client.cy, static_cast<int>(dpi), system);
  return {client.cx + frameWidth, client.cy + frameHeight};
}

UniqueIcon loadIconForDpi(HINSTANCE instance, int resourceId, int sizeMetric, UINT dpi) {
  static auto* const loadScaledDown =
      systemFunction<LoadIconWithScaleDownFunction>(L"comctl32.dll", "LoadIconWithScaleDown");
  const int side = systemMetricForDpi(sizeMetric, dpi);
  HICON icon = nullptr;
  if (loadScaledDown && SUCCEEDED(loadScaledDown(instance, MAKEINTRESOURCEW(resourceId), side, side, &icon))) {
    return UniqueIcon(icon);
  }
  // Used when the scaled-down loader is missing or fails; a null from LoadImageW leaves the
  // UniqueIcon empty.
  return UniqueIcon(static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(resourceId), IMAGE_ICON, side, side, 0)));
}

}  // namespace quorvane
