// The import as a user waits for it, timed from outside the program: the real
// quorvane.exe in a process of its own, driven from this one through its
// controls and dialogs (a courier chosen, 导入单号, the warning dismissed, the
// number file typed into the open dialog and confirmed), timed from confirming
// the dialog until the hint label reads 完成 and the list holds every row; next
// to it a bare WinINet loop over the same URLs, run in a process of its own.
// The two alternate, the bare loop first in every other pair, so that the
// machine's drift weighs on both. Run by tools/bench-import-e2e.sh.
//
//   import_e2e_bench import EXE [--lines N] [--pairs N] [--row-polls N] [--minimized] [--bare VARIANT]
//   import_e2e_bench variants [--gets N] [--rounds N]    the bare loop's variants side by side
//   import_e2e_bench bare VARIANT COUNT RESULTFILE       one bare loop, in the process it runs in
//
// The hint label is read from outside without a message to the program (Wine
// reads another process's window text from its server); the row count, a
// message the program answers, is read a few times a second as a person's
// tool would, or not at all with --row-polls 0.

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "text/win/code_page.h"
#include "ui/win/layout.h"
#include "ui/window_texts.h"
#include "windows/bench/bare_loop.h"
#include "windows/bench/bench_instruments.h"
#include "windows/dialog_driver.h"
#include "windows/main_window_fixture.h"
#include "windows/running_program.h"
#include "windows/service_fixture.h"

namespace quorvane::test {
namespace {

constexpr double kImportGoal = 1.10;
constexpr DWORD kLabelPollMs = 10;
constexpr double kImportLimitSeconds = 600;

struct Options {
  std::filesystem::path exe;
  int lines = 3'000;
  int pairs = 5;
  int rowPollsPerSecond = 5;
  bool minimized = false;
  std::string bareVariant = "bare";
  int gets = 1'000;
  int rounds = 3;
};

std::string knownUrl() { return serviceUrl(kKnownCompany, kKnownNumber); }

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Processor time is read from the Unix process that runs a program, through
// the Z: drive (Wine gives none for another process): the /proc stat file of
// the process whose command line holds that text.
std::filesystem::path unixStatFileOf(std::string_view commandLinePart) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("Z:\\proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream file(entry.path() / "cmdline", std::ios::binary);
    const std::string commandLine((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (commandLine.find(commandLinePart) != std::string::npos) return entry.path() / "stat";
  }
  return {};
}

// User and system time from a /proc stat file (fields 14 and 15, in clock ticks of 10 ms).
double unixProcessorSeconds(const std::filesystem::path& statFile) {
  std::ifstream file(statFile);
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return 0;
  std::istringstream fields(stat.substr(nameEnd + 2));
  std::string field;
  double ticks = 0;
  for (int index = 3; fields >> field && index <= 15; ++index) {
    if (index >= 14) ticks += std::atof(field.c_str());
  }
  return ticks / 100;
}

// The bare loop of the child process: its time and how many GETs answered, into the result file.
int runBareLoop(std::string_view variantName, int count, const char* resultFile) {
  const std::optional<BareVariant> variant = bareVariantNamed(variantName);
  if (!variant || count <= 0) return 2;
  BareLoop loop(*variant, kKnownCompany, kKnownNumber);
  int answered = 0;
  const std::filesystem::path ownStat = "Z:\\proc\\self\\stat";
  const double processorBefore = unixProcessorSeconds(ownStat);
  const Stopwatch watch;
  for (int get = 0; get < count; ++get) answered += loop.get() ? 1 : 0;
  const double seconds = watch.seconds();
  std::ofstream(resultFile) << seconds << ' ' << answered << ' ' << unixProcessorSeconds(ownStat) - processorBefore
                            << '\n';
  return answered == count ? 0 : 1;
}

struct LoopFigures {
  double seconds = -1;  // negative when the loop failed
  double processorSeconds = 0;
};

// Runs this program as a bare loop in a process of its own.
LoopFigures bareLoopInAnotherProcess(const std::string& variant, int count) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::filesystem::path result =
      std::filesystem::temp_directory_path() / ("quorvane-bare-" + std::to_string(GetCurrentProcessId()) + ".txt");
  std::wstring commandLine = L"\"" + std::wstring(self) + L"\" bare " + gbkToWide(variant) + L" " +
                             std::to_wstring(count) + L" \"" + result.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return {};
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  LoopFigures figures;
  int answered = 0;
  std::ifstream(result) >> figures.seconds >> answered >> figures.processorSeconds;
  std::filesystem::remove(result);
  if (code == 0) return figures;
  std::fprintf(stderr, "bare loop %s: %d of %d GETs answered\n", variant.c_str(), answered, count);
  return {};
}

std::string windowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return wideToGbk(text);
}

// A message the program answers; -1 when it does not answer in time.
long long rowCountOf(HWND list) {
  DWORD_PTR count = 0;
  if (!SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 5'000, &count)) return -1;
  return static_cast<long long>(count);
}

HWND waitForDialog(DWORD process, DialogKind kind) {
  const ULONGLONG start = GetTickCount64();
  while (GetTickCount64() - start < dialog_detail::kStepTimeoutMs) {
    HWND dialog = dialog_detail::activeDialog(process);
    if (dialog && dialog_detail::kindOf(dialog) == kind) return dialog;
    Sleep(dialog_detail::kPollMs);
  }
  return nullptr;
}

// quorvane.exe in a folder of its own with the courier list beside it, and the number file.
class ProgramFolder {
 public:
  ProgramFolder(const std::filesystem::path& exe, int lines) {
    std::filesystem::copy_file(exe, folder_ / "quorvane.exe");
    writeFile(folder_ / "infor.ini", kCourierList);
    std::ofstream numbers(numbers_, std::ios::binary);
    for (int line = 0; line < lines; ++line) numbers << kKnownNumber << "\r\n";
  }
  ~ProgramFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::filesystem::path exe() const { return folder_ / "quorvane.exe"; }
  const std::filesystem::path& numbers() const { return numbers_; }
  std::string name() const { return folder_.filename().string(); }

 private:
  std::filesystem::path folder_ = freshTempDirectory("import-e2e");
  std::filesystem::path numbers_ = folder_ / "numbers.txt";
};

struct ImportTimes {
  double untilQuerying = -1;    // from confirming the dialog until the hint says the queries run
  double untilDone = -1;        // until it says the import is done, with every row listed
  double processorSeconds = 0;  // the program's, over the same time
};

// One import by a fresh program, as a user runs it; negative figures when it went wrong.
ImportTimes importOnce(const ProgramFolder& folder, const Options& options) {
  ImportTimes times;
  RunningProgram program(folder.exe());
  HWND main = program.waitForWindow(layout::kWindowClass);
  if (!main || !waitUntil([main] { return IsWindowVisible(main) != FALSE; })) return times;
  const DWORD process = program.processId();
  HWND combo = GetDlgItem(main, layout::组合框_快递公司);
  HWND importButton = GetDlgItem(main, layout::按钮_导入单号);
  HWND hint = GetDlgItem(main, layout::标签_提示信息);
  HWND list = GetDlgItem(main, layout::超级列表框_标点列表);
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  SendMessageW(main, WM_COMMAND, MAKEWPARAM(layout::组合框_快递公司, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  if (!waitUntil([importButton] { return IsWindowEnabled(importButton) != FALSE; })) return times;
  if (options.minimized) ShowWindow(main, SW_MINIMIZE);

  PostMessageW(importButton, BM_CLICK, 0, 0);
  HWND warning = waitForDialog(process, DialogKind::MessageBox);
  if (!warning) return times;
  PostMessageW(warning, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  HWND open = waitForDialog(process, DialogKind::Open);
  if (!open) return times;
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(dialog_detail::fileNameEdit(open), WM_SETTEXT, 0,
                      reinterpret_cast<LPARAM>(folder.numbers().wstring().c_str()), SMTO_NORMAL, 5'000, &ignored);

  const std::filesystem::path programStat = unixStatFileOf(folder.name());
  const double processorBefore = unixProcessorSeconds(programStat);
  const Stopwatch watch;
  PostMessageW(open, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  Stopwatch sinceRowPoll;
  while (watch.seconds() < kImportLimitSeconds) {
    const std::string text = windowText(hint);
    if (text == texts::kHintQuerying) {
      if (times.untilQuerying < 0) times.untilQuerying = watch.seconds();
    } else if (times.untilQuerying >= 0 && text == texts::kHintDone) {
      times.untilDone = watch.seconds();
      times.processorSeconds = unixProcessorSeconds(programStat) - processorBefore;
      break;
    }
    if (options.rowPollsPerSecond > 0 && sinceRowPoll.seconds() * options.rowPollsPerSecond >= 1) {
      rowCountOf(list);
      sinceRowPoll.restart();
    }
    Sleep(kLabelPollMs);
  }
  const long long rows = rowCountOf(list);
  if (rows != options.lines) {
    std::fprintf(stderr, "the list holds %lld rows instead of %d\n", rows, options.lines);
    times.untilDone = -1;
  }
  PostMessageW(main, WM_CLOSE, 0, 0);
  if (program.waitForExit() != 0) std::fprintf(stderr, "the program did not end with exit code 0\n");
  return times;
}

int runImports(const Options& options) {
  const ProgramFolder folder(options.exe, options.lines);
  std::printf("import of %d lines by quorvane.exe, from confirming the open dialog until the hint reads done,\n",
              options.lines);
  std::printf("against a bare loop (%s) ", options.bareVariant.c_str());
  std::printf("in another process over %s%s%s\n", knownUrl().c_str(), options.minimized ? "; window minimized" : "",
              options.rowPollsPerSecond > 0 ? "" : "; row count not polled");
  std::printf("%5s %-10s %10s %10s %10s %12s %12s %8s %14s %14s\n", "pair", "first", "to query s", "import s", "bare s",
              "import ms/n", "bare ms/GET", "ratio", "import cpu ms/n", "bare cpu ms/GET");
  std::vector<double> ratios;
  bool ok = true;
  for (int pair = 1; pair <= options.pairs; ++pair) {
    const bool bareFirst = pair % 2 == 0;
    LoopFigures loop = bareFirst ? bareLoopInAnotherProcess(options.bareVariant, options.lines) : LoopFigures{};
    const ImportTimes times = importOnce(folder, options);
    if (!bareFirst) loop = bareLoopInAnotherProcess(options.bareVariant, options.lines);
    const double import = times.untilDone, bare = loop.seconds;
    if (import <= 0 || bare <= 0) {
      std::fprintf(stderr, "pair %d went wrong (import %.3f s, bare loop %.3f s)\n", pair, import, bare);
      ok = false;
      continue;
    }
    ratios.push_back(import / bare);
    std::printf("%5d %-10s %10.2f %10.2f %10.2f %12.3f %12.3f %7.2fx %14.3f %14.3f\n", pair,
                bareFirst ? "bare loop" : "import", times.untilQuerying, import, bare, import * 1000 / options.lines,
                bare * 1000 / options.lines, import / bare, times.processorSeconds * 1000 / options.lines,
                loop.processorSeconds * 1000 / options.lines);
    std::fflush(stdout);
  }
  if (!ratios.empty()) {
    const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
    const double middle = median(ratios);
    std::printf("median ratio %.2fx, range %.2f-%.2fx, goal %.2fx: %s\n\n", middle, *lowest, *highest, kImportGoal,
                middle <= kImportGoal ? "met" : "MISSED");
  }
  return ok ? 0 : 1;
}

// Every variant of the bare loop, each in a process of its own, in rounds; the
// median per GET, of the time and of the processor time.
int runVariants(const Options& options) {
  std::vector<std::vector<double>> perGetMs(std::size(kBareVariants)), processorPerGetMs(std::size(kBareVariants));
  bool ok = true;
  const std::size_t variants = std::size(kBareVariants);
  for (int round = 0; round < options.rounds; ++round) {
    // Each round starts with another variant, so that none always follows the same one.
    for (std::size_t step = 0; step < variants; ++step) {
      const std::size_t variant = (step + static_cast<std::size_t>(round)) % variants;
      const LoopFigures loop = bareLoopInAnotherProcess(kBareVariants[variant].name, options.gets);
      if (loop.seconds <= 0) ok = false;
      perGetMs[variant].push_back(loop.seconds * 1000 / options.gets);
      processorPerGetMs[variant].push_back(loop.processorSeconds * 1000 / options.gets);
    }
  }
  std::printf("bare loop variants, %d GETs each, %d rounds, over %s\n", options.gets, options.rounds,
              knownUrl().c_str());
  std::printf("%-10s %14s %14s %14s %14s %14s\n", "variant", "median ms/GET", "range ms/GET", "vs bare ms",
              "cpu ms/GET", "cpu vs bare ms");
  const double bare = median(perGetMs[0]), bareProcessor = median(processorPerGetMs[0]);
  for (std::size_t variant = 0; variant < std::size(kBareVariants); ++variant) {
    const auto [lowest, highest] = std::minmax_element(perGetMs[variant].begin(), perGetMs[variant].end());
    const double processor = median(processorPerGetMs[variant]);
    std::printf("%-10s %14.3f %8.3f-%.3f %+14.3f %14.3f %+14.3f\n", kBareVariants[variant].name,
                median(perGetMs[variant]), *lowest, *highest, median(perGetMs[variant]) - bare, processor,
                processor - bareProcessor);
  }
  std::printf("\n");
  return ok ? 0 : 1;
}

bool parseOptions(int argc, char** argv, int first, Options& options) {
  for (int arg = first; arg < argc; ++arg) {
    const std::string_view name = argv[arg];
    const bool hasValue = arg + 1 < argc;
    if (name == "--minimized") {
      options.minimized = true;
    } else if (name == "--lines" && hasValue) {
      options.lines = std::atoi(argv[++arg]);
    } else if (name == "--pairs" && hasValue) {
      options.pairs = std::atoi(argv[++arg]);
    } else if (name == "--row-polls" && hasValue) {
      options.rowPollsPerSecond = std::atoi(argv[++arg]);
    } else if (name == "--bare" && hasValue && bareVariantNamed(argv[arg + 1])) {
      options.bareVariant = argv[++arg];
    } else if (name == "--gets" && hasValue) {
      options.gets = std::atoi(argv[++arg]);
    } else if (name == "--rounds" && hasValue) {
      options.rounds = std::atoi(argv[++arg]);
    } else {
      std::fprintf(stderr, "unknown option: %s\n", argv[arg]);
      return false;
    }
  }
  return options.lines > 0 && options.pairs > 0 && options.gets > 0 && options.rounds > 0;
}

int run(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  Options options;
  if (mode == "bare" && argc == 5) return runBareLoop(argv[2], std::atoi(argv[3]), argv[4]);
  if (mode == "variants" && parseOptions(argc, argv, 2, options)) return runVariants(options);
  if (mode == "import" && argc > 2 && parseOptions(argc, argv, 3, options)) {
    options.exe = throughWine(argv[2]);
    return runImports(options);
  }
  std::fprintf(stderr, "usage: import_e2e_bench import EXE [options] | variants [options] | bare VARIANT COUNT FILE\n");
  return 2;
}

}  // namespace
}  // namespace quorvane::test

int main(int argc, char** argv) { return quorvane::test::run(argc, argv); }
