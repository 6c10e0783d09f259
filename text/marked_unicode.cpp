#include "text/marked_unicode.h"

#include <boost/locale/utf.hpp>

#include <iterator>

#include "text/gbk_converter.h"
#include "text/utf8.h"

namespace quorvane {
namespace {

using namespace std::string_view_literals;
namespace utf = boost::locale::utf;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF"sv;
constexpr std::string_view kUtf16LeMark = "\xFF\xFE"sv;
constexpr std::string_view kUtf16BeMark = "\xFE\xFF"sv;

// Well-formed UTF-8 with "?" in place of each byte that starts no character,
// so that the conversion to GBK never fails as a whole.
std::string wellFormedUtf8(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = utf8CharacterLength(text, pos);
    if (length == 0) {
      result.push_back('?');
      ++pos;
    } else {
      result.append(text.substr(pos, length));
      pos += length;
    }
  }
  return result;
}

// UTF-16 in either byte order to UTF-8, "?" for each code unit that starts no
// character; an odd last byte is a unit cut short.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t pos = 0; pos + 1 < bytes.size(); pos += 2) {
    const auto first = static_cast<unsigned char>(bytes[pos]);
    const auto second = static_cast<unsigned char>(bytes[pos + 1]);
    units.push_back(static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first)));
  }
  std::string utf8;
  utf8.reserve(bytes.size() * 3 / 2);
  for (auto unit = units.cbegin(); unit != units.cend();) {
    const auto start = unit;
    const utf::code_point character = utf::utf_traits<char16_t>::decode(unit, units.cend());
    if (utf::is_valid_codepoint(character)) {
      utf::utf_traits<char>::encode(character, std::back_inserter(utf8));
    } else {
      utf8.push_back('?');
      unit = std::next(start);  // the unit after a lone surrogate is read on its own
    }
  }
  if (bytes.size() % 2 != 0) utf8.push_back('?');
  return utf8;
}

}  // namespace

std::optional<std::string> gbkFromMarkedUnicode(std::string_view bytes) {
  std::string utf8;
  if (bytes.starts_with(kUtf8Mark)) {
    utf8 = wellFormedUtf8(bytes.substr(kUtf8Mark.size()));
  } else if (bytes.starts_with(kUtf16LeMark)) {
    utf8 = utf16ToUtf8(bytes.substr(kUtf16LeMark.size()), false);
  } else if (bytes.starts_with(kUtf16BeMark)) {
    utf8 = utf16ToUtf8(bytes.substr(kUtf16BeMark.size()), true);
  } else {
    return std::nullopt;
  }
  // Well-formed by now: only a converter that cannot be had fails, and then
  // the text reads as empty.
  return convertUtf8ToGbk(utf8).value_or(std::string());
}

}  // namespace quorvane
