#pragma once
// The one rule both fetches follow redirects by. Each fetch follows them itself,
// step by step, so that a redirect from https down to plain http is refused
// before anything goes out in clear: the tracking number is in every URL.

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// Enough for any sane chain of redirects; more is a loop.
inline constexpr int kMaxRedirects = 10;

// The statuses that send the client elsewhere with the same GET.
bool isRedirectStatus(long status);

// The URL that a redirect from the URL `from` with this Location leads to: an
// absolute http or https URL, one without scheme ("//host/path"), an absolute
// path or a relative one, resolved against `from`. nullopt when it leads from
// https down to plain http, or to nothing a fetch can ask.
std::optional<std::string> redirectTarget(std::string_view from, std::string_view location);

}  // namespace quorvane
