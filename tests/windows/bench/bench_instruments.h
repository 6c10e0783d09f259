#pragma once
// What the batch benchmark measures with: a clock, the process's memory,
// files chosen once through the real dialogs, a watch on how far the shown
// list is behind its rows, and a fetcher that times its fetches.

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "batch/batch_files.h"
#include "batch/win/batch_files_win.h"
#include "tracking/page_fetcher.h"
#include "tracking/win/wininet_fetcher.h"

namespace quorvane::test {

// <chrono> does not compile with a GBK execution character set.
class Stopwatch {
 public:
  Stopwatch() { restart(); }
  void restart() { QueryPerformanceCounter(&start_); }
  double seconds() const {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart - start_.QuadPart) / static_cast<double>(frequency.QuadPart);
  }

 private:
  LARGE_INTEGER start_{};
};

struct Memory {
  double peakWorkingSetMb = 0;
  double pagefileMb = 0;  // Wine reports the current figure as the peak as well
};

inline Memory memoryNow() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  constexpr double kMb = 1024.0 * 1024.0;
  return {static_cast<double>(counters.PeakWorkingSetSize) / kMb,
          static_cast<double>(counters.PeakPagefileUsage) / kMb};
}

// The files chosen once through the real dialogs, used again without them:
// opening and creating stay with WindowsBatchFiles. Marks the time the
// import file is opened, so a timed import leaves out its warning box.
class ChosenOnceFiles final : public BatchFiles {
 public:
  explicit ChosenOnceFiles(WindowsBatchFiles& chosen) : chosen_(chosen) {}
  bool chooseImportFile() override { return true; }
  std::unique_ptr<ByteSource> openImportFile() override {
    sinceOpened.restart();
    return chosen_.openImportFile();
  }
  bool chooseExportFile() override { return true; }
  std::unique_ptr<ReplacingFile> createExportFile() override { return chosen_.createExportFile(); }

  Stopwatch sinceOpened;

 private:
  WindowsBatchFiles& chosen_;
};

// How far the shown list is behind its rows, sampled before each fetch: the
// list shows as many rows as its scroll range covers, and its catch-ups draw
// whatever that changes. Counts the catch-ups and keeps the longest wait for
// one. Reads the list in-process only: a comctl32 subclass would cost a round
// trip to the Wine server on every message to the list, and so slow the very
// import it measures.
class ShownRowsWatch {
 public:
  explicit ShownRowsWatch(HWND list) : list_(list) {}

  int shownRows() const {
    SCROLLINFO scroll{};
    scroll.cbSize = sizeof(scroll);
    scroll.fMask = SIF_RANGE;
    return GetScrollInfo(list_, SB_VERT, &scroll) ? scroll.nMax - scroll.nMin + 1 : 0;
  }
  // The first sample, at the first fetch, only sets where the list stands.
  void sample() {
    const int shown = shownRows();
    const double now = clock_.seconds();
    if (shown == lastShown_) return;
    if (lastShown_ >= 0) {
      if (catchUps++ == 0) firstCatchUp_ = now;
      longestWaitSeconds = std::max(longestWaitSeconds, now - lastChange_);
    }
    lastChange_ = now;
    lastShown_ = shown;
  }
  // How often the list caught up: the gaps between its catch-ups, and the time they span.
  int catchUpGaps() const { return std::max(catchUps - 1, 0); }
  double catchingUpSeconds() const { return catchUps > 1 ? lastChange_ - firstCatchUp_ : 0; }

  int catchUps = 0;
  double longestWaitSeconds = 0;

 private:
  HWND list_;
  Stopwatch clock_;
  double firstCatchUp_ = 0, lastChange_ = 0;
  int lastShown_ = -1;
};

// Fetches from the service, adding up the time spent in fetches, or answers
// with a page of its own while one is set. Samples the shown list first, while
// a watch is set.
class SettablePageFetcher final : public PageFetcher {
 public:
  std::string fetchPage(std::string_view url) override {
    if (watch) watch->sample();
    if (!page.empty()) return page;
    const Stopwatch watch;
    std::string body = real.fetchPage(url);
    fetchSeconds += watch.seconds();
    return body;
  }
  std::string page;
  double fetchSeconds = 0;
  ShownRowsWatch* watch = nullptr;

 private:
  WinInetFetcher real;
};

}  // namespace quorvane::test
