/*
 * Turns a redirect's Location header into the next URL to fetch, or refuses it. The header is
 * trimmed and resolved against the URL that answered. The result is split again with splitUrl, and
 * it is rejected when it cannot be split or when it leaves https for plain http.
 */
#include "tracking/redirects.h"

#include <cctype>

#include "tracking/url_parts.h"

namespace quorvane {
namespace {

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool hasScheme(std::string_view location) {
  const std::size_t colon = location.find(':');
  return colon != std::string_view::npos && location.find_first_of("/?#") > colon;
}

// The location as an absolute URL, resolved against the parts of the URL it came from.
std::string resolve(const UrlParts& from, std::string_view location) {
  std::string url;
  if (hasScheme(location)) {
    url.assign(location);
    for (std::size_t i = 0; url[i] != ':'; ++i)
      url[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    return url;
  }
  if (location.starts_with("//")) {
    url.assign(from.secure ? "https:" : "http:");
  } else {
    url = originOf(from);
    if (!location.starts_with("/")) {
      const std::string_view path = std::string_view(from.object).substr(0, from.object.find('?'));
      const bool samePath = location.empty() || location.starts_with("?");
      // Against the object "/a/b?q", location "c" gives the origin plus "/a/c", "?x" gives
      // "/a/b?x", and an empty location gives "/a/b".
      url.append(samePath ? path : path.substr(0, path.rfind('/') + 1));
    }
  }
  url.append(location);
  return url;
}

}  // namespace

bool isRedirectStatus(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::optional<std::string> redirectTarget(std::string_view from, std::string_view location) {
  const std::optional<UrlParts> source = splitUrl(from);
  if (!source) return std::nullopt;
  std::string target = resolve(*source, trimmed(location));
  const std::optional<UrlParts> next = splitUrl(target);
  if (!next || (source->secure && !next->secure)) return std::nullopt;
  return target;
}

}  // namespace quorvane
