#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// Why the last fetch ended without a whole answer. For messages to the user
// only: the status of a query still comes from the page alone.
enum class FetchFailure { None, Refused, TimedOut, Tls, NameNotFound, Cancelled, Other };

// Fetches the body of one page with a plain GET. Never fails: a failed fetch
// yields the bytes read so far, possibly none.
class PageFetcher {
 public:
  virtual ~PageFetcher() = default;
  virtual std::string fetchPage(std::string_view url) = 0;
  // The cause of the last fetch's failure, None after a whole answer.
  virtual FetchFailure lastFailure() const { return FetchFailure::None; }
};

}  // namespace quorvane
