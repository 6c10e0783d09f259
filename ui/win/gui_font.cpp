/*
 * At the system DPI, or if the stock font cannot be read, uses the stock font; otherwise makes a
 * copy with its height and width scaled by the DPI ratio.
 */
#include "ui/win/gui_font.h"

#include "ui/win/dpi.h"

namespace quorvane {

GuiFont::GuiFont(UINT dpi) {
  const UINT system = systemDpi();
  if (dpi == system) return;
  LOGFONTW font{};
  if (!GetObjectW(stock(), sizeof(font), &font)) return;
  font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(system));
  font.lfWidth = MulDiv(font.lfWidth, static_cast<int>(dpi), static_cast<int>(system));
  scaled_.reset(CreateFontIndirectW(&font));
}

}  // namespace quorvane
