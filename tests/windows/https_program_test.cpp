// quorvane.exe built for an https service (tools/test.sh builds it for the
// trusted TLS service of tls-fixture.sh, whose CA this Wine prefix trusts):
// a number added in its window gets its status and history over TLS.

#include <windows.h>
#include <commctrl.h>

#include <filesystem>

#include "main_window_fixture.h"
#include "running_program.h"

namespace quorvane::test {
namespace {

// One cell of another process's list view: the item and its text buffer must
// lie in that process, so they are made there.
std::string remoteCellText(HWND list, DWORD pid, int row, int column) {
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return {};
  constexpr int kChars = 256;
  auto* remote = static_cast<char*>(
      VirtualAllocEx(process, nullptr, sizeof(LVITEMW) + kChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
  wchar_t text[kChars] = {};
  if (remote) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(LVITEMW));
    item.cchTextMax = kChars;
    WriteProcessMemory(process, remote, &item, sizeof(item), nullptr);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote),
                        SMTO_ABORTIFHUNG, 5000, &ignored);
    ReadProcessMemory(process, remote + sizeof(LVITEMW), text, sizeof(text) - sizeof(wchar_t), nullptr);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  CloseHandle(process);
  return wideToGbk(text);
}

std::string remoteText(HWND control) {
  wchar_t text[4096] = {};
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(control, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &ignored);
  return wideToGbk(text);
}

TEST(HttpsProgram, ANumberGetsItsStatusAndHistoryFromTheHttpsServiceBuiltIn) {
  const auto dir = freshTempDirectory("https-program");
  std::filesystem::copy_file(throughWine(QUORVANE_HTTPS_EXE_PATH), dir / "quorvane.exe");
  writeFile(dir / "infor.ini", kCourierList);
  RunningProgram program(dir / "quorvane.exe");
  ASSERT_TRUE(program.started());
  HWND main = program.waitForWindow(layout::kWindowClass);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(waitUntil([&] { return IsWindowVisible(main) != FALSE; }));

  HWND combo = GetDlgItem(main, layout::组合框_快递公司);
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  SendMessageW(main, WM_COMMAND, MAKEWPARAM(layout::组合框_快递公司, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
  SendMessageW(GetDlgItem(main, layout::编辑框_单号输入), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"XJ1000000001"));
  SendMessageW(GetDlgItem(main, layout::按钮_单条添加), BM_CLICK, 0, 0);

  HWND list = GetDlgItem(main, layout::超级列表框_标点列表);
  DWORD pid = 0;
  GetWindowThreadProcessId(main, &pid);
  EXPECT_TRUE(waitUntil([&] { return !remoteCellText(list, pid, 0, 1).empty(); }));
  EXPECT_EQ(remoteCellText(list, pid, 0, 1), "已扫描");
  PostMessageW(list, WM_KEYDOWN, VK_DOWN, 0);  // makes the first row current
  HWND history = GetDlgItem(main, layout::编辑框_物流信息);
  EXPECT_TRUE(waitUntil([&] { return !remoteText(history).empty(); }));
  EXPECT_NE(remoteText(history).find("2024-11-08 12:29:38"), std::string::npos) << remoteText(history);

  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.waitForExit(), 0);
}

}  // namespace
}  // namespace quorvane::test
