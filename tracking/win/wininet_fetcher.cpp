/*
 * Fetches a page through one asynchronous WinINet session, following redirects one request at a
 * time. Each step sends a fresh AsyncRequest under a single FetchClock. The body of the first
 * answer that is not a redirect is read. A refused redirect or a chain that is too long ends the
 * fetch with failure Other.
 */
#include "tracking/win/wininet_fetcher.h"

#include <optional>
#include <string>

#include "tracking/redirects.h"
#include "tracking/url_parts.h"
#include "tracking/win/async_request.h"

namespace quorvane {

bool WinInetFetcher::openSession() {
  if (session_) return true;
  // The machine's own proxy configuration stays in force.
  session_ =
      InternetHandle(InternetOpenA(kFetchAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC));
  if (!session_) return false;
  char empty[] = "";
  InternetSetOptionA(session_.get(), INTERNET_OPTION_PROXY_USERNAME, empty, 0);
  InternetSetOptionA(session_.get(), INTERNET_OPTION_PROXY_PASSWORD, empty, 0);
  setStepTimeouts(session_.get(), limits_);
  listenForCompletions(session_.get());
  return true;
}

std::string WinInetFetcher::fetchPage(std::string_view url) {
  // Preset so that a URL that cannot be split, or a session that cannot open, reports Other; the
  // requests overwrite it as they go.
  failure_ = FetchFailure::Other;
  const FetchClock clock(limits_.totalDeadlineMs, cancelled_);
  std::optional<UrlParts> parts = splitUrl(url);
  if (!parts || !openSession()) return {};

  std::string current(url);
  for (int redirects = 0;; ++redirects) {
    AsyncRequest request(clock, failure_);
    if (!request.send(session_.get(), *parts, limits_)) return {};
    // A redirect status without a Location header is treated as a final answer, and its body is
    // read.
    const std::string location = isRedirectStatus(request.status()) ? request.location() : std::string();
    if (location.empty()) return request.readBody(limits_.maxBodyBytes);
    // Each step is checked before anything is sent there: never from https down to plain http.
    const std::optional<std::string> next = redirectTarget(current, location);
    // redirects counts those already followed, so ten are followed and an eleventh redirect answer
    // fails the fetch.
    if (!next || redirects == kMaxRedirects) {
      failure_ = FetchFailure::Other;
      return {};
    }
    current = *next;
    // This always yields a value, because redirectTarget only returns targets that splitUrl
    // accepts.
    parts = splitUrl(current);
  }
}

}  // namespace quorvane
