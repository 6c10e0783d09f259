// The query URL and the form check: the URL is printable ASCII, and neither
// the company code nor the number can add, cut or change a query key.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tracking/query_url.h"
#include "tracking/tracking_number.h"
#include "tracking/tracking_patterns.h"

namespace {

using namespace quorvane;
using fuzz::compiledPatterns;
using fuzz::require;

// Only uppercase hex digits count; a lowercase escape gives -1 and fails the require in
// percentDecode.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percentDecode(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      bytes.push_back(text[i]);
      continue;
    }
    // Both digits must lie inside the text, so a '%' among the last two characters fails.
    require(i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0);
    bytes.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
    i += 2;
  }
  return bytes;
}

// Empty parts are kept: "a&&b" gives "a", "", "b", and a trailing separator gives a final empty
// part, which the pairs[3] check relies on.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t next = text.find(separator, at);
    parts.push_back(text.substr(at, next - at));
    if (next == std::string_view::npos) return parts;
    at = next + 1;
  }
}

// The reference rule for the form check: at least five characters, each alphanumeric by
// std::isalnum.
bool isPlainNumber(std::string_view number) {
  if (number.size() < 5) return false;
  for (const char c : number) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte splits the rest into company code and number.
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  // For example, with data[0] = 7 and four bytes left, 7 % 5 = 2, so the code is the first two
  // bytes and the number the other two; the modulus lets the code run from empty to all of rest.
  const std::size_t codeLength = data[0] % (rest.size() + 1);
  const std::string_view code = rest.substr(0, codeLength);
  const std::string_view number = rest.substr(codeLength);

  const std::string url = buildQueryUrl(code, number);
  // Every byte must be printable ASCII other than space.
  for (const char c : url) require(c > 0x20 && c < 0x7F);
  const std::string prefix = serviceOrigin(serviceHost()) + "/wap_result.jsp?";
  require(url.starts_with(prefix));
  const std::vector<std::string_view> pairs = split(std::string_view(url).substr(prefix.size()), '&');
  // Exactly five pairs means neither input added or cut an unescaped '&'.
  require(pairs.size() == 5);
  require(pairs[0] == "rand=20120517" && pairs[1].starts_with("id=") && pairs[2] == "fromWeb=null" &&
          pairs[3].empty() && pairs[4].starts_with("postid="));
  // Decoding the id and postid values must give back the exact inputs, so the escaping loses
  // nothing.
  require(percentDecode(pairs[1].substr(3)) == code);
  require(percentDecode(pairs[4].substr(7)) == number);
  require(url.find('#') == std::string::npos);

  // The form check must agree with isPlainNumber on every input.
  require(isValidTrackingNumber(compiledPatterns(), number) == isPlainNumber(number));
  return 0;
}
