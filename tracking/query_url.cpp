#include "tracking/query_url.h"

#include <charconv>

namespace quorvane {
namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

bool isHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}

constexpr std::string_view kPlainScheme = "http://";
constexpr std::string_view kSecureScheme = "https://";

// Strips at most one scheme; an address with neither prefix comes back whole, which is how a bare
// HOST[:PORT] ends up as plain HTTP.
std::string_view withoutScheme(std::string_view address) {
  for (const std::string_view scheme : {kPlainScheme, kSecureScheme}) {
    if (address.starts_with(scheme)) return address.substr(scheme.size());
  }
  return address;
}

}  // namespace

std::string_view serviceHost() { return QUORVANE_SERVICE_HOST; }

bool isServiceAddress(std::string_view address) {
  const std::string_view hostAndPort = withoutScheme(address);
  // The first colon splits host from port: "HOST:8080" gives host "HOST" and port "8080", and any
  // further colon lands in the port text, where from_chars then fails.
  const std::size_t colon = hostAndPort.find(':');
  const std::string_view host = hostAndPort.substr(0, colon);
  if (host.empty()) return false;
  for (const char c : host) {
    if (!isHostCharacter(c)) return false;
  }
  if (colon == std::string_view::npos) return true;
  const std::string_view port = hostAndPort.substr(colon + 1);
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  // The port must be all digits and in range: the empty text after a trailing colon, "0", "65536"
  // and "80x" are all refused.
  return !port.empty() && ec == std::errc() && end == port.data() + port.size() && value >= 1 && value <= 65535;
}

std::string serviceOrigin(std::string_view address) {
  if (address.starts_with(kSecureScheme)) return std::string(address);
  return std::string(kPlainScheme) + std::string(withoutScheme(address));
}

std::string percentEncode(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (isUnreserved(c)) {
      encoded.push_back(ch);
    } else {
      encoded.push_back('%');
      // High nibble, then low nibble: byte 0x20 gives "%20" and byte 0xC4 gives "%C4".
      encoded.push_back(kHex[c >> 4]);
      encoded.push_back(kHex[c & 0x0F]);
    }
  }
  return encoded;
}

std::string buildQueryUrl(std::string_view companyCode, std::string_view trackingNumber) {
  return buildQueryUrl(serviceHost(), companyCode, trackingNumber);
}

std::string buildQueryUrl(std::string_view host, std::string_view companyCode, std::string_view trackingNumber) {
  // "rand" and "fromWeb" are fixed texts the service expects; the doubled "&" is its own.
  std::string url = serviceOrigin(host);
  url += "/wap_result.jsp?rand=20120517&id=";
  url += percentEncode(companyCode);
  url += "&fromWeb=null&&postid=";
  url += percentEncode(trackingNumber);
  return url;
}

}  // namespace quorvane
