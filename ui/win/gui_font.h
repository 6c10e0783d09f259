#pragma once
// The system's default user-interface font at a DPI. The stock font is made
// for the system DPI, so at that DPI it is the stock font itself; at any
// other it is a copy of it with the height scaled, owned here.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace quorvane {

class GuiFont {
 public:
  GuiFont() = default;  // the stock font
  explicit GuiFont(UINT dpi);

  HFONT handle() const { return scaled_ ? scaled_.get() : stock(); }

 private:
  struct Delete {
    void operator()(HFONT font) const { DeleteObject(font); }
  };
  static HFONT stock() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

  std::unique_ptr<std::remove_pointer_t<HFONT>, Delete> scaled_;
};

}  // namespace quorvane
