/*
 * Splits http and https URLs into the scheme flag, host, port and request object that a connection
 * needs, and rebuilds a scheme-and-host origin from those parts.
 */
#include "tracking/url_parts.h"

#include <charconv>

namespace quorvane {
namespace {

constexpr std::string_view kPlainScheme = "http://";
constexpr std::string_view kSecureScheme = "https://";
constexpr unsigned short kPlainPort = 80;
constexpr unsigned short kSecurePort = 443;

}  // namespace

std::optional<UrlParts> splitUrl(std::string_view url) {
  url = url.substr(0, url.find('#'));
  UrlParts parts;
  if (url.starts_with(kSecureScheme)) {
    parts.secure = true;
    parts.port = kSecurePort;
    url.remove_prefix(kSecureScheme.size());
  } else if (url.starts_with(kPlainScheme)) {
    parts.port = kPlainPort;
    url.remove_prefix(kPlainScheme.size());
  } else {
    return std::nullopt;
  }

  const std::size_t slash = url.find('/');
  std::string_view authority = url.substr(0, slash);
  parts.object = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));

  if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    const std::string_view portText = authority.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (error != std::errc() || end != portText.data() + portText.size() || port == 0 || port > 65535) {
      return std::nullopt;
    }
    parts.port = static_cast<unsigned short>(port);
    authority = authority.substr(0, colon);
  }
  if (authority.empty()) return std::nullopt;
  parts.host = std::string(authority);
  return parts;
}

std::string originOf(const UrlParts& parts) {
  std::string origin(parts.secure ? kSecureScheme : kPlainScheme);
  origin += parts.host;
  if (parts.port != (parts.secure ? kSecurePort : kPlainPort)) {
    origin += ':';
    origin += std::to_string(parts.port);
  }
  return origin;
}

}  // namespace quorvane
