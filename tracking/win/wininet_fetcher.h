#pragma once
// Fetching pages with WinINet. One client instance serves the whole process.
// Its session is asynchronous: every wait of a fetch is the fetch's own, bounded
// by the deadline and ended by a cancel, however a server paces its bytes.

#include <windows.h>
#include <wininet.h>

#include <cstddef>
#include <functional>

#include "tracking/fetch_request.h"
#include "tracking/page_fetcher.h"
#include "tracking/win/internet_handle.h"

namespace quorvane {

class WinInetFetcher final : public PageFetcher {
 public:
  // cancelled, when given, is asked while a fetch waits; true ends the fetch,
  // keeping what was read.
  explicit WinInetFetcher(FetchLimits limits = {}, std::function<bool()> cancelled = {})
      : limits_(limits), cancelled_(std::move(cancelled)) {}
  std::string fetchPage(std::string_view url) override;
  FetchFailure lastFailure() const override { return failure_; }

 private:
  bool openSession();

  FetchLimits limits_;
  std::function<bool()> cancelled_;
  FetchFailure failure_ = FetchFailure::None;
  InternetHandle session_;  // opened at the first fetch, kept to the end of the process
};

}  // namespace quorvane
