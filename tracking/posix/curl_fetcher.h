#pragma once
// Fetching pages with libcurl, with the same request and limits as the WinINet
// fetch. One easy handle serves every fetch of the instance, so a TLS session
// is resumed from one query to the next; since each request asks the server to
// close, no connection outlives its fetch.

#include <functional>
#include <memory>
#include <string>

#include "tracking/fetch_request.h"
#include "tracking/page_fetcher.h"

namespace quorvane {

class CurlFetcher final : public PageFetcher {
 public:
  // cancelled, when given, is asked at least every 100 ms while a fetch waits or
  // reads; true ends the fetch within a second, keeping what was read.
  explicit CurlFetcher(FetchLimits limits = {}, std::function<bool()> cancelled = {});
  ~CurlFetcher() override;
  CurlFetcher(const CurlFetcher&) = delete;
  CurlFetcher& operator=(const CurlFetcher&) = delete;

  // Servers are trusted only when the certificates in this PEM file vouch for
  // them, instead of the system's; empty: the system's again.
  void trustOnlyCertificatesIn(std::string caFile) { caFile_ = std::move(caFile); }

  std::string fetchPage(std::string_view url) override;
  FetchFailure lastFailure() const override { return failure_; }

 private:
  struct Handle;
  struct Step;
  Step fetchOne(const std::string& url, std::uint64_t deadlineMs);

  FetchLimits limits_;
  std::function<bool()> cancelled_;
  std::string caFile_;
  FetchFailure failure_ = FetchFailure::None;
  std::unique_ptr<Handle> handle_;  // made at the first fetch
};

}  // namespace quorvane
