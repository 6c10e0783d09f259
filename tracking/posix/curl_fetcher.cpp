#include "tracking/posix/curl_fetcher.h"

#include <curl/curl.h>
#include <time.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "tracking/redirects.h"
#include "tracking/url_parts.h"

namespace quorvane {
namespace {

// A stalled transfer: less than one byte a second over the receive time-out,
// which is what a read time-out comes to for a client that never blocks on a read.
constexpr long kLowSpeedBytes = 1;

// How long a wait lasts at most before the cancel test and the deadline are looked at again.
constexpr long kPollMs = 100;

std::uint64_t nowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000 + static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000;
}

struct Transfer {
  std::string body;
  std::size_t maxBytes = 0;
};

// Keeps what fits under the cap; a short count makes libcurl end the transfer,
// as a connection that failed there would.
std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* userData) {
  auto& transfer = *static_cast<Transfer*>(userData);
  const std::size_t bytes = size * count;
  const std::size_t room = transfer.maxBytes - transfer.body.size();
  const std::size_t kept = std::min(bytes, room);
  transfer.body.append(data, kept);
  return kept;
}

// The shared request headers, one list entry per "Name: value" line.
curl_slist* requestHeaders() {
  curl_slist* list = nullptr;
  std::string_view rest = kFetchRequestHeaders;
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    const std::string line(rest.substr(0, end));
    if (!line.empty()) list = curl_slist_append(list, line.c_str());
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
  }
  return list;
}

FetchFailure failureOf(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return FetchFailure::None;
    case CURLE_COULDNT_CONNECT:
      return FetchFailure::Refused;
    case CURLE_OPERATION_TIMEDOUT:
      return FetchFailure::TimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return FetchFailure::NameNotFound;
    case CURLE_ABORTED_BY_CALLBACK:
      return FetchFailure::Cancelled;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
      return FetchFailure::Tls;
    default:
      return FetchFailure::Other;
  }
}

}  // namespace

struct CurlFetcher::Handle {
  Handle() : easy(curl_easy_init()), multi(curl_multi_init()), headers(requestHeaders()) {}
  ~Handle() {
    curl_slist_free_all(headers);
    if (multi) curl_multi_cleanup(multi);
    if (easy) curl_easy_cleanup(easy);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  CURL* easy;
  CURLM* multi;  // drives the transfer, so that every wait is short
  curl_slist* headers;
};

// One request of a fetch: its outcome, and where a redirect leads.
struct CurlFetcher::Step {
  CURLcode code = CURLE_OK;
  std::string body;
  std::optional<std::string> location;  // a redirect's target, as libcurl resolved it
};

CurlFetcher::CurlFetcher(FetchLimits limits, std::function<bool()> cancelled)
    : limits_(limits), cancelled_(std::move(cancelled)) {}

CurlFetcher::~CurlFetcher() = default;

CurlFetcher::Step CurlFetcher::fetchOne(const std::string& url, std::uint64_t deadlineMs) {
  CURL* const easy = handle_->easy;
  Transfer transfer;
  transfer.maxBytes = limits_.maxBodyBytes;
  const std::uint64_t startMs = nowMs();
  if (startMs >= deadlineMs) return {CURLE_OPERATION_TIMEDOUT, {}, {}};

  // The reset keeps the handle's TLS session cache, so the next query resumes its session.
  curl_easy_reset(easy);
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  if (!caFile_.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile_.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, kFetchAgent);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, handle_->headers);
  curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.connectTimeoutMs));
  // What is left of the total deadline; the body read before it passes is kept like any cut body.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(deadlineMs - startMs));
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                   static_cast<long>(std::max<std::uint32_t>(limits_.receiveTimeoutMs / 1000, 1)));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);

  Step step;
  step.code = CURLE_OPERATION_TIMEDOUT;
  curl_multi_add_handle(handle_->multi, easy);
  for (int running = 1;;) {
    if (curl_multi_perform(handle_->multi, &running) != CURLM_OK) {
      step.code = CURLE_FAILED_INIT;
      break;
    }
    if (running == 0) {
      int left = 0;
      const CURLMsg* message = curl_multi_info_read(handle_->multi, &left);
      step.code = message && message->msg == CURLMSG_DONE ? message->data.result : CURLE_FAILED_INIT;
      break;
    }
    if (cancelled_ && cancelled_()) {
      step.code = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    const std::uint64_t now = nowMs();
    if (now >= deadlineMs) break;
    curl_multi_poll(handle_->multi, nullptr, 0, static_cast<int>(std::min<std::uint64_t>(kPollMs, deadlineMs - now)),
                    nullptr);
  }
  // Taken out in mid-transfer, the connection is closed; what arrived stays in the body.
  curl_multi_remove_handle(handle_->multi, easy);

  long status = 0;
  char* location = nullptr;
  if (step.code == CURLE_OK && curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
      isRedirectStatus(status) && curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) {
    step.location = location;
  }
  step.body = std::move(transfer.body);
  return step;
}

std::string CurlFetcher::fetchPage(std::string_view url) {
  failure_ = FetchFailure::Other;
  if (!splitUrl(url)) return {};
  if (!handle_) {
    curl_global_init(CURL_GLOBAL_DEFAULT);  // counted by libcurl; never undone, as the WinINet session is kept
    handle_ = std::make_unique<Handle>();
  }
  if (!handle_->easy || !handle_->multi) return {};

  const std::uint64_t deadlineMs = nowMs() + limits_.totalDeadlineMs;
  std::string current(url);
  for (int redirects = 0;; ++redirects) {
    Step step = fetchOne(current, deadlineMs);
    if (!step.location) {
      // Whatever the outcome, the body so far is the answer: the caller classifies it.
      failure_ = failureOf(step.code);
      return std::move(step.body);
    }
    const std::optional<std::string> next = redirectTarget(current, *step.location);
    if (!next || redirects == kMaxRedirects) return {};
    current = *next;
  }
}

}  // namespace quorvane
