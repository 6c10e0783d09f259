// The main window as it opens, read back from its real controls, at the DPI
// of the Wine prefix the tests run in, and after a change of DPI.

#include <cstdlib>
#include <initializer_list>
#include <set>

#include "main_window_fixture.h"

namespace quorvane::test {
namespace {

// Converts the control's screen rectangle into its parent's client coordinates by mapping both
// corners as two points, so it can be compared with the layout table's coordinates.
RECT placeInParent(HWND child) {
  RECT box;
  GetWindowRect(child, &box);
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&box), 2);
  return box;
}

std::wstring classOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

LONG_PTR styleOf(HWND hwnd) { return GetWindowLongPtrW(hwnd, GWL_STYLE); }

// Scales the origin and the size separately, as the layout table gives them. The combo box's own
// rectangle is only its closed field, so its height comes from kComboClosedHeight; its open height
// is checked in expectComboOpensToItsHeightFor.
RECT scaledBox(const layout::ControlSpec& entry, UINT dpi) {
  const int x = scaled(entry.x, dpi);
  const int y = scaled(entry.y, dpi);
  const int height = entry.id == layout::组合框_快递公司 ? layout::kComboClosedHeight : entry.height;
  return {x, y, x + scaled(entry.width, dpi), y + scaled(height, dpi)};
}

// The client area at 96 DPI: what the layout's outer size leaves inside the frame.
SIZE baseClientSize() {
  // An empty client area gives the frame's thickness alone at 96 DPI. Taking it from the layout's
  // outer size leaves the client size that every other DPI is scaled from.
  const SIZE frame = outerSizeForClient({0, 0}, layout::kWindowStyle, layout::kWindowExStyle, kBaseDpi);
  return {layout::kWindowWidth - frame.cx, layout::kWindowHeight - frame.cy};
}

LONG fontHeight(HFONT font) {
  LOGFONTW description{};
  GetObjectW(font, sizeof(description), &description);
  return description.lfHeight;
}

// The default user-interface font is made for the system DPI.
LONG guiFontHeightAt(UINT dpi) {
  // Scales the stock font's height from the system DPI to the one asked for, with MulDiv's
  // rounding; a height of -12 at a system DPI of 96 becomes -18 at 144.
  return MulDiv(fontHeight(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))), static_cast<int>(dpi),
                static_cast<int>(systemDpi()));
}

// GetIconInfo hands back copies of the icon's bitmaps, which are deleted here. An icon without a
// colour bitmap is measured by its mask. The result is 0 when the window has no icon of that kind.
int iconWidth(HWND main, WPARAM which) {
  ICONINFO info{};
  if (!GetIconInfo(reinterpret_cast<HICON>(SendMessageW(main, WM_GETICON, which, 0)), &info)) return 0;
  BITMAP picture{};
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(picture), &picture);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return picture.bmWidth;
}

// A control's place, size and font as laid out for a DPI: at 96 DPI the table's own.
void expectPlacedFor(HWND child, const layout::ControlSpec& entry, UINT dpi) {
  // Left, top, width and height are compared one by one, so a failure names the value that is off.
  const RECT box = placeInParent(child);
  const RECT expected = scaledBox(entry, dpi);
  EXPECT_EQ(box.left, expected.left);
  EXPECT_EQ(box.top, expected.top);
  EXPECT_EQ(box.right - box.left, expected.right - expected.left);
  EXPECT_EQ(box.bottom - box.top, expected.bottom - expected.top);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
  EXPECT_EQ(fontHeight(font), guiFontHeightAt(dpi));
  // At the system DPI the control must use the stock object itself; at any other DPI only its
  // height is checked.
  if (dpi == systemDpi()) {
    EXPECT_EQ(font, GetStockObject(DEFAULT_GUI_FONT));
  }
}

// How the window is aware of DPIs: 2 is per monitor. Windows 10 and later.
int dpiAwarenessOf(HWND window) {
  // Both functions are looked up at run time rather than linked, so on a system without them the
  // result is -1 instead of a load failure.
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  using ContextOfWindow = HANDLE WINAPI(HWND);
  using AwarenessOfContext = int WINAPI(HANDLE);
  auto* contextOf = reinterpret_cast<ContextOfWindow*>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetWindowDpiAwarenessContext")));
  auto* awarenessOf = reinterpret_cast<AwarenessOfContext*>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
  // The awareness values are 0 for unaware, 1 for system aware and 2 for per monitor.
  return contextOf && awarenessOf ? awarenessOf(contextOf(window)) : -1;
}

class MainWindowLayout : public MainWindowTest {
 protected:
  // Every place, size and font of the window as laid out for a DPI.
  void expectLaidOutFor(UINT dpi) {
    for (const layout::ControlSpec& entry : layout::kControls) {
      SCOPED_TRACE(entry.id);
      expectPlacedFor(control(entry.id), entry, dpi);
    }
    // The combo box's open height and the result list's two column widths are not in the control
    // table, so they are checked here too.
    expectComboOpensToItsHeightFor(dpi);
    for (int column = 0; column < 2; ++column) {
      EXPECT_EQ(SendMessageW(control(layout::超级列表框_标点列表), LVM_GETCOLUMNWIDTH, column, 0),
                scaled(layout::kResultColumns[column].width, dpi));
    }
    EXPECT_EQ(iconWidth(window.handle(), ICON_BIG), systemMetricForDpi(SM_CXICON, dpi));
    EXPECT_EQ(iconWidth(window.handle(), ICON_SMALL), systemMetricForDpi(SM_CXSMICON, dpi));
  }

  // Opened, the box's field and list together (the list opens above the field
  // where the screen ends below it).
  void expectComboOpensToItsHeightFor(UINT dpi) {
    HWND combo = control(layout::组合框_快递公司);
    // Opens the list so its window has a real height, and closes it at the end so later checks see
    // the box closed.
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    RECT field, list;
    GetWindowRect(combo, &field);
    GetWindowRect(info.hwndList, &list);
    // The field and list heights are added, so the sum is the same whether the list drops below
    // the field or opens above it.
    const int height = (field.bottom - field.top) + (list.bottom - list.top);
    std::cout << "open combo box at " << dpi << " DPI: " << height << " px\n";
    // Wine's list box ends a few pixels short of the height the box was placed with.
    EXPECT_NEAR(height, scaled(layout::kComboDroppedHeight, dpi), scaled(6, dpi));
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  }
};

TEST_F(MainWindowLayout, WindowFrameCaptionAndPlace) {
  HWND main = window.handle();
  EXPECT_EQ(dpiAwarenessOf(main), 2) << "the window is not per-monitor aware, so the system may stretch it";
  const UINT dpi = windowDpi(main);
  // The variable is optional; when it is set, the window's DPI must equal it, which shows the
  // window sees the prefix's DPI.
  if (const char* expected = std::getenv("QUORVANE_EXPECT_DPI")) {
    ASSERT_EQ(dpi, static_cast<UINT>(std::atoi(expected))) << "the window is not aware of the prefix's DPI";
  }
  RECT outer, client;
  GetWindowRect(main, &outer);
  GetClientRect(main, &client);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  std::cout << "window at " << dpi << " DPI: " << width << " x " << height << ", client area " << client.right << " x "
            << client.bottom << "\n";
  if (dpi == kBaseDpi) {
    // The outer size is pinned only at 96 DPI; at other DPIs only the scaled client size below is
    // checked.
    EXPECT_EQ(width, 550);
    EXPECT_EQ(height, 429);
  }
  const SIZE base = baseClientSize();
  EXPECT_EQ(client.right, scaled(base.cx, dpi));
  EXPECT_EQ(client.bottom, scaled(base.cy, dpi));
  // Centred on the screen within a pixel, since halving an odd leftover rounds down.
  EXPECT_NEAR(outer.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2, 1);
  EXPECT_NEAR(outer.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 1);
  EXPECT_EQ(textOf(main), "Quorvane");
  const LONG_PTR style = styleOf(main);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_CAPTION);
  // A fixed-size window: it has no sizing border and no minimize or maximize box.
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_TRUE(GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_TRUE(IsWindowVisible(main));
  // The icon may be set on the window or on its class; the test only needs one of the two to be
  // present.
  EXPECT_NE(SendMessageW(main, WM_GETICON, ICON_BIG, 0) + GetClassLongPtrW(main, GCLP_HICON), 0);
}

TEST_F(MainWindowLayout, EveryControlInItsPlaceWithItsTextInStackingOrder) {
  // The ANSI code page of this run does not matter: the texts come back as the GBK of the layout.
  if (const char* expected = std::getenv("QUORVANE_EXPECT_CODE_PAGE")) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
  }
  // The first child is the top of the stacking order. Walking GW_HWNDNEXT must meet the controls
  // in the table's order, and the final check that nothing follows rules out extra children.
  HWND child = GetWindow(window.handle(), GW_CHILD);
  const UINT dpi = windowDpi(window.handle());
  RECT client;
  GetClientRect(window.handle(), &client);
  for (const layout::ControlSpec& entry : layout::kControls) {
    SCOPED_TRACE(entry.id);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetDlgCtrlID(child), entry.id) << "stacking order";
    expectPlacedFor(child, entry, dpi);
    const RECT box = placeInParent(child);
    // Only the right and bottom edges are checked, against the client area.
    EXPECT_TRUE(box.right <= client.right && box.bottom <= client.bottom) << "reaches outside the window";
    EXPECT_EQ(textOf(child), entry.text);
    child = GetWindow(child, GW_HWNDNEXT);
  }
  EXPECT_EQ(child, nullptr);
}

TEST_F(MainWindowLayout, FontsColumnsComboHeightsAndIconsFollowTheWindowsDpi) {
  expectLaidOutFor(windowDpi(window.handle()));
}

// As when the window moves to a monitor of another DPI: Wine never sends it.
TEST_F(MainWindowLayout, AChangeOfDpiLaysTheWindowOutAgainInTheSuggestedRectangle) {
  const SIZE base = baseClientSize();
  // Each DPI is sent in turn and the loop ends back at 96. The left edge is dpi / 8, giving 18,
  // 24, 15 and 12, so every suggested rectangle differs from the one before.
  for (const UINT dpi : {144u, 192u, 120u, 96u}) {
    SCOPED_TRACE(dpi);
    // The suggested outer size is the scaled base client area plus the frame at that DPI, as the
    // system would work it out.
    const SIZE size = outerSizeForClient({scaled(base.cx, dpi), scaled(base.cy, dpi)}, layout::kWindowStyle,
                                         layout::kWindowExStyle, dpi);
    const int left = static_cast<int>(dpi) / 8;  // a different place each time
    const RECT suggested{left, 10, left + size.cx, 10 + size.cy};
    SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    RECT outer;
    GetWindowRect(window.handle(), &outer);
    // The window must take the suggested rectangle exactly, with no resizing of its own.
    EXPECT_TRUE(EqualRect(&outer, &suggested))
        << outer.left << "," << outer.top << " " << outer.right - outer.left << " x " << outer.bottom - outer.top;
    expectLaidOutFor(dpi);
  }
}

// The icon group's directory: a header, then one entry per picture.
#pragma pack(push, 2)
struct IconGroupEntry {
  // Packing to 2 keeps each entry at 14 bytes as it lies in the resource. Natural alignment would
  // pad it to 16 bytes, and every entry after the first would be misread.
  BYTE width, height, colors, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

// The window asks for its icons at 16/32 pixels at 96 DPI, 20/40 at 120,
// 24/48 at 144 and 32/64 at 192: each is a picture of its own, not a shrunk one.
TEST(ProgramIcon, HasAPictureOfEverySizeTheWindowAsksFor) {
  HMODULE program = GetModuleHandleW(nullptr);  // carries the program's icon
  HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
  ASSERT_NE(found, nullptr);
  const auto* group = static_cast<const BYTE*>(LockResource(LoadResource(program, found)));
  // The directory header is three WORDs (reserved, type, count), so the count is the third WORD
  // and the entries begin right after it.
  const WORD count = reinterpret_cast<const WORD*>(group)[2];
  const auto* entries = reinterpret_cast<const IconGroupEntry*>(group + 3 * sizeof(WORD));
  std::set<int> sides;
  for (WORD i = 0; i < count; ++i) sides.insert(entries[i].width);
  // Beyond the eight sides the window asks for across the four DPIs, a 128-pixel picture must also
  // be present.
  EXPECT_EQ(sides, (std::set<int>{16, 20, 24, 32, 40, 48, 64, 128}));
}

TEST_F(MainWindowLayout, ButtonsAreDisabledAndNothingIsChosen) {
  for (const int id : {layout::按钮_单条添加, layout::按钮_导入单号, layout::按钮_保存数据}) {
    EXPECT_FALSE(IsWindowEnabled(control(id)));
    // A plain push button, not BS_DEFPUSHBUTTON, so Enter presses none of the three buttons.
    EXPECT_EQ(styleOf(control(id)) & BS_TYPEMASK, BS_PUSHBUTTON) << "no default button";
  }
  EXPECT_EQ(SendMessageW(control(layout::组合框_快递公司), CB_GETCURSEL, 0, 0), CB_ERR);
  // No courier is picked until the user chooses one.
  EXPECT_EQ(state->currentCompanyCode, "");
}

TEST_F(MainWindowLayout, CourierComboIsAnUnsortedDropDownListFilledFromTheFile) {
  HWND combo = control(layout::组合框_快递公司);
  EXPECT_EQ(classOf(combo), L"ComboBox");
  // The low two style bits hold the combo type; 3 means a drop-down list with no editable field.
  EXPECT_EQ(styleOf(combo) & 3, CBS_DROPDOWNLIST);
  EXPECT_FALSE(styleOf(combo) & CBS_SORT);
  ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 2);
  wchar_t entry[32] = {};
  SendMessageW(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(entry));
  // Unsorted, so index 1 is the file's second entry, shown by the name before its dash; the codes
  // after the dashes are kept in file order.
  EXPECT_EQ(wideToGbk(entry), "云达速运");
  EXPECT_EQ(state->courierCodes, (std::vector<std::string>{"xjkd", "ydsy"}));
  expectComboOpensToItsHeightFor(windowDpi(window.handle()));
}

TEST_F(MainWindowLayout, ResultListColumnsAndBehaviour) {
  HWND list = control(layout::超级列表框_标点列表);
  EXPECT_EQ(classOf(list), L"SysListView32");
  const LONG_PTR style = styleOf(list);
  EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
  EXPECT_TRUE(style & LVS_SINGLESEL);
  EXPECT_FALSE(style & (LVS_SHOWSELALWAYS | LVS_EDITLABELS | LVS_NOSORTHEADER | LVS_SORTASCENDING));
  const auto extended = SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
  EXPECT_TRUE(extended & LVS_EX_FULLROWSELECT);
  EXPECT_TRUE(extended & LVS_EX_GRIDLINES);
  EXPECT_FALSE(extended & LVS_EX_HEADERDRAGDROP);
  for (int column = 0; column < 2; ++column) {
    wchar_t title[32] = {};
    LVCOLUMNW entry{};
    entry.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    entry.pszText = title;
    entry.cchTextMax = 32;
    ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&entry)));
    EXPECT_EQ(wideToGbk(title), layout::kResultColumns[column].title);
    // Column widths follow the window's DPI, with the table's widths scaled.
    EXPECT_EQ(entry.cx, scaled(layout::kResultColumns[column].width, windowDpi(window.handle())));
    EXPECT_EQ(entry.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
  }
}

TEST_F(MainWindowLayout, HistoryBoxIsReadOnlyScrollsBothWaysAndDoesNotWrap) {
  HWND box = control(layout::编辑框_物流信息);
  const LONG_PTR style = styleOf(box);
  for (const LONG_PTR bit : {ES_MULTILINE, ES_READONLY, WS_VSCROLL, WS_HSCROLL, ES_AUTOHSCROLL}) {
    EXPECT_TRUE(style & bit) << bit;
  }
  EXPECT_TRUE(GetWindowLongPtrW(box, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  // Both edit boxes must have their text limits raised to near the maximum, so long histories and
  // pasted numbers are not cut.
  EXPECT_GT(SendMessageW(box, EM_GETLIMITTEXT, 0, 0), 0x7FFF0000);
  EXPECT_GT(SendMessageW(control(layout::编辑框_单号输入), EM_GETLIMITTEXT, 0, 0), 0x7FFF0000);
}

TEST_F(MainWindowLayout, TabVisitsTheControlsThatTakeTheFocus) {
  // The link control is left out of the tab order, while each listed control must take part in it.
  EXPECT_FALSE(styleOf(control(layout::超级链接框1)) & WS_TABSTOP);
  for (const int id : {layout::组合框_快递公司, layout::编辑框_单号输入, layout::编辑框_物流信息,
                       layout::超级列表框_标点列表, layout::按钮_单条添加}) {
    EXPECT_TRUE(styleOf(control(id)) & WS_TABSTOP) << id;
  }
}

}  // namespace
}  // namespace quorvane::test
