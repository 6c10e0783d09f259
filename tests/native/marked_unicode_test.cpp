// Text files saved as Unicode, told by their byte order mark, read as GBK.

#include "text/marked_unicode.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using namespace std::string_view_literals;

TEST(MarkedUnicode, EachMarkIsReadInItsOwnFormAndDropped) {
  struct Case {
    const char* name;
    std::string_view bytes;
    std::optional<std::string_view> gbk;
  } const cases[] = {
      {"no mark", "\xD6\xD0 ok"sv, std::nullopt},
      {"empty", ""sv, std::nullopt},
      {"a lone first byte of a mark", "\xFF"sv, std::nullopt},
      {"UTF-8", "\xEF\xBB\xBF\xE4\xB8\xAD ok"sv, "\xD6\xD0 ok"sv},
      {"UTF-16 LE", "\xFF\xFE\x2D\x4Eo\0k\0"sv, "\xD6\xD0ok"sv},
      {"UTF-16 BE", "\xFE\xFF\x4E\x2D\0o\0k"sv, "\xD6\xD0ok"sv},
      {"the mark alone", "\xFF\xFE"sv, ""sv},
      {"a second mark is text", "\xEF\xBB\xBF\xEF\xBB\xBFx"sv, "?x"sv},
      {"NUL kept",
       "\xFF\xFE"
       "a\0\0\0b\0"sv,
       "a\0b"sv},
      {"beyond the BMP: one '?'", "\xFF\xFE\x3D\xD8\xE6\xDC!\0"sv, "?!"sv},  // U+1F4E6
      // Malformed input: a "?" for each unit that starts no character, and
      // the text after it kept.
      {"UTF-16 lone lead surrogate before a line end", "\xFF\xFE\x3D\xD8\n\0x\0"sv, "?\nx"sv},
      {"UTF-16 lone trail surrogate", "\xFF\xFE\xE6\xDEx\0"sv, "?x"sv},
      {"UTF-16 odd last byte", "\xFF\xFEx\0y"sv, "x?"sv},
      {"UTF-8 stray bytes",
       "\xEF\xBB\xBF"
       "a\xFF\xE4\xB8\n"sv,
       "a???\n"sv},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> gbk = gbkFromMarkedUnicode(c.bytes);
    EXPECT_EQ(gbk, c.gbk);
  }
}

}  // namespace
}  // namespace quorvane
