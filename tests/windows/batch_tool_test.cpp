// quorvane-batch.exe as a console user runs it, on what differs from the
// native program: arguments from the wide command line, standard streams as
// Windows handles (a pipe for input, files for output), GBK and UTF-8 output
// bytes, and the WinINet fetch against the stand-in service.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "main_window_fixture.h"
#include "tracking/status_text.h"

namespace quorvane::test {
namespace {

struct ToolRun {
  long exitCode = -1;
  std::string out;
  std::string err;
};

std::wstring batchToolPath() {
  std::wstring path = gbkToWide(QUORVANE_BATCH_EXE_PATH);
  for (wchar_t& c : path) c = c == L'/' ? L'\\' : c;
  return L"Z:" + path;  // the Unix path of the build, through Wine's Z: drive
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

HANDLE inheritableFile(const std::filesystem::path& path) {
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  return CreateFileW(path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

class BatchToolExe : public ::testing::Test {
 protected:
  void SetUp() override { writeFile(dir / "infor.ini", kCourierList); }
  void TearDown() override {
    // Wine may close the ended program's handles on the files a moment later; what stays is in a throwaway prefix.
    std::error_code ignored;
    for (int attempt = 0; attempt < 20 && std::filesystem::remove_all(dir, ignored) == static_cast<std::uintmax_t>(-1);
         ++attempt) {
      Sleep(50);
    }
  }

  // Runs the program with these arguments, the input through a pipe on standard input. Standard output goes to
  // the file "stdout", or to the inheritable handle given, which this closes.
  ToolRun run(const std::wstring& args, std::string_view input, HANDLE output = nullptr) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE inputRead = nullptr;
    HANDLE inputWrite = nullptr;
    EXPECT_TRUE(CreatePipe(&inputRead, &inputWrite, &inherit, 0));
    SetHandleInformation(inputWrite, HANDLE_FLAG_INHERIT, 0);
    HANDLE out = output ? output : inheritableFile(dir / "stdout");
    HANDLE err = inheritableFile(dir / "stderr");

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inputRead;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + batchToolPath() + L"\" " + args;
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        dir.wstring().c_str(), &startup, &process);
    CloseHandle(inputRead);
    CloseHandle(out);
    CloseHandle(err);
    ToolRun result;
    if (started) {
      DWORD written = 0;
      WriteFile(inputWrite, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
      CloseHandle(inputWrite);
      if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        result.exitCode = static_cast<long>(code);
      } else {
        TerminateProcess(process.hProcess, 99);
      }
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    } else {
      CloseHandle(inputWrite);
      ADD_FAILURE() << "cannot start the program, error " << GetLastError();
    }
    result.out = readFile(dir / "stdout");
    result.err = readFile(dir / "stderr");
    return result;
  }

  std::filesystem::path dir = freshTempDirectory("batch-tool");
};

const std::string kScanned(status::kScanned);
const std::string kBadNumber(status::kBadNumber);

TEST_F(BatchToolExe, CourierNamedOnTheWideCommandLineAndGbkLinesOut) {
  const ToolRun result = run(L"-q -l infor.ini -c 迅捷快递", "XJ1000000001 x\r\nAB12\r\n\r\n 1\n");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "XJ1000000001  " + kScanned + "\r\nAB12  " + kBadNumber + "\r\n  " + kBadNumber + "\r\n");
  EXPECT_EQ(result.err, "");
}

TEST_F(BatchToolExe, Utf8InputAndOutput) {
  const ToolRun result = run(L"-q --code xjkd --utf8", "\xE6\x9F\xA5\xE8\xAF\xA2\r\nXJ1000000001\n");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "\xE6\x9F\xA5\xE8\xAF\xA2  \xE5\x8D\x95\xE5\x8F\xB7\xE4\xB8\x8D\xE6\xAD\xA3\xE7\xA1\xAE\n"
            "XJ1000000001  \xE5\xB7\xB2\xE6\x89\xAB\xE6\x8F\x8F\n");
}

TEST_F(BatchToolExe, FilesWithChineseNamesInAndOut) {
  writeFile(dir / L"单号.txt", "XJ1000000001\r\n");
  writeFile(dir / L"结果.txt", "old\r\n");
  const ToolRun result = run(L"-q --code xjkd --history -o 结果.txt 单号.txt", "");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "");
  const std::string written = readFile(dir / L"结果.txt");
  EXPECT_EQ(written.substr(0, written.find("\r\n")), "XJ1000000001  " + kScanned) << written;
  EXPECT_NE(written.find("\r\n  2024-11-08 12:29:38\r\n"), std::string::npos) << written;
}

TEST_F(BatchToolExe, UnknownCourierIsNamedInGbkOnStandardError) {
  const ToolRun result = run(L"-q -l infor.ini -c 无此快递", "XJ1000000001\r\n");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("no courier named \"无此快递\""), std::string::npos) << result.err;
}

// On Windows the certificate store decides which servers are trusted: --cacert is a usage error.
TEST_F(BatchToolExe, CacertIsRefusedOnWindows) {
  writeFile(dir / "ca.pem", "");
  const ToolRun result = run(L"-q --code xjkd --cacert ca.pem", "XJ1000000001\r\n");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("Windows' certificate store decides"), std::string::npos) << result.err;
}

TEST_F(BatchToolExe, AFailedQuerySetsExitStatusOne) {
  const ToolRun result = run(L"-q --code fault-empty-reply", "XJ1000000001\r\n");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "XJ1000000001  " + std::string(status::kQueryFailed) + "\r\n");
}

TEST_F(BatchToolExe, AReaderThatWentAwayEndsTheRunQuietly) {
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE outputRead = nullptr;
  HANDLE outputWrite = nullptr;
  ASSERT_TRUE(CreatePipe(&outputRead, &outputWrite, &inherit, 0));
  CloseHandle(outputRead);
  const ToolRun result = run(L"-q --code xjkd", "AB12\r\n", outputWrite);
  EXPECT_EQ(result.exitCode, 141);
  EXPECT_EQ(result.err, "");
}

TEST_F(BatchToolExe, OutputToTheNulDeviceIsWrittenStraightThrough) {
  const ToolRun result = run(L"-q --code xjkd -o NUL", "XJ1000000001\r\n");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 3)
      << "infor.ini, stdout and stderr: no file named NUL, no temporary file";
}

// The program on a console of its own, which this process attaches to in order
// to press Ctrl+C there and to read what the console shows.
class BatchToolOnAConsole : public BatchToolExe {
 protected:
  void TearDown() override {
    if (process_.hProcess) {
      TerminateProcess(process_.hProcess, 99);  // still running after a failed check
      CloseHandle(process_.hProcess);
    }
    FreeConsole();
    SetConsoleCtrlHandler(nullptr, FALSE);
    BatchToolExe::TearDown();
  }

  // Starts the program on a console of its own, its standard streams that console.
  void start(const std::wstring& args) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    std::wstring commandLine = L"\"" + batchToolPath() + L"\" " + args;
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                               dir.wstring().c_str(), &startup, &process_))
        << GetLastError();
    CloseHandle(process_.hThread);
  }

  // Attaches this process to the program's console, ignoring its Ctrl events here.
  bool attach() {
    FreeConsole();
    SetConsoleCtrlHandler(nullptr, TRUE);
    return AttachConsole(process_.dwProcessId) != FALSE;
  }

  // Waits for the program's end; its exit code, or nullopt when it runs on past the wait.
  std::optional<DWORD> wait(DWORD ms) {
    if (WaitForSingleObject(process_.hProcess, ms) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    CloseHandle(process_.hProcess);
    process_.hProcess = nullptr;
    return code;
  }

  PROCESS_INFORMATION process_{};
};

// Needs the WinINet fetch to end a fetch in flight within a second once its cancel test says so.
TEST_F(BatchToolOnAConsole, CtrlCStopsAFetchThatNeverAnswersWithinASecond) {
  writeFile(dir / "numbers.txt", "XJ1000000001\r\nXJ1000000002 second\r\n");
  start(L"-q --code fault-never-answer -o out.txt numbers.txt");
  // Long enough for the first query to be under way; were it not yet, the stop still comes before it.
  EXPECT_EQ(wait(2000), std::nullopt) << "still waiting for its answer";
  ASSERT_TRUE(attach()) << GetLastError();
  ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();  // to every process on the console
  const ULONGLONG sent = GetTickCount64();
  const std::optional<DWORD> code = wait(10000);
  EXPECT_LE(GetTickCount64() - sent, 1000u);
  EXPECT_EQ(code, 130u);
  EXPECT_EQ(readFile(dir / "out.txt"), "XJ1000000001\r\nXJ1000000002 second\r\n") << "every number, none queried";
}

TEST_F(BatchToolOnAConsole, ResultsShownOnTheConsoleInItsOwnCharacters) {
  writeFile(dir / "numbers.txt", "XJ1000000001\r\n");
  // After the file, standard input: the console, which keeps the program waiting while its screen is read.
  start(L"-q --code xjkd numbers.txt -");
  std::wstring screen;
  for (int attempt = 0; attempt < 100 && screen.find(L"已扫描") == std::wstring::npos; ++attempt) {
    Sleep(100);
    if (!attach()) continue;
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    screen.assign(80, L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(console, screen.data(), static_cast<DWORD>(screen.size()), {0, 0}, &read);
    screen.resize(read);
    CloseHandle(console);
  }
  EXPECT_EQ(screen.substr(0, screen.find_last_not_of(L' ') + 1), L"XJ1000000001  已扫描");
}

}  // namespace
}  // namespace quorvane::test
