#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// The pieces an HTTP client connects and asks with.
struct UrlParts {
  bool secure = false;  // https: TLS, port 443 unless given
  std::string host;
  unsigned short port = 80;
  std::string object;  // path and query, as they stand
};

// Splits "http://host[:port]/object" or "https://host[:port]/object": the URL
// is cut before its first "#", nothing is escaped. nullopt for anything else.
std::optional<UrlParts> splitUrl(std::string_view url);

// "http://host[:port]" or "https://host[:port]" of a URL that splitUrl takes, the
// port left out when it is the scheme's own.
std::string originOf(const UrlParts& parts);

}  // namespace quorvane
