/*
 * Tests the decoding of input bytes into GBK text and the progress line. decodeAll pushes a
 * MemoryByteSource through DecodedInput in three-byte reads and joins the pieces. A table of cases
 * then covers byte order marks, the utf8 flag, surrogates and an odd last byte. The progress test
 * fills a Tally and checks progressText with and without the time left, then fitToColumns.
 */
#include "cli/input_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "batch/byte_source.h"
#include "cli/progress.h"

namespace quorvane::cli {
namespace {

using namespace std::string_literals;

// utf8 is passed to DecodedInput as the --utf8 switch that the case names refer to.
std::string decodeAll(const std::string& raw, bool utf8) {
  MemoryByteSource source(raw);
  DecodedInput decoded(source, utf8);
  std::string text;
  char buffer[3];  // small reads, so that characters and marks split across them
  // The loop ends on the first read that returns zero or less.
  for (std::ptrdiff_t count; (count = decoded.read(buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(count));
  }
  return text;
}

TEST(DecodedInput, ByteOrderMarksChooseTheEncodingWithOrWithoutUtf8) {
  const struct {
    const char* name;
    std::string raw;
    bool utf8;
    std::string gbk;
  } cases[] = {
      {"GBK as it is", "\xB2\xE9\xD1\xAF\r\n", false, "\xB2\xE9\xD1\xAF\r\n"},
      {"UTF-8 with --utf8", "\xE6\x9F\xA5\xE8\xAF\xA2", true, "\xB2\xE9\xD1\xAF"},
      {"UTF-8 mark without --utf8", "\xEF\xBB\xBF\xE6\x9F\xA5\xE8\xAF\xA2", false, "\xB2\xE9\xD1\xAF"},
      {"UTF-16LE mark", "\xFF\xFE\xE5\x67\xE2\x8B\n\0"s, false, "\xB2\xE9\xD1\xAF\n"},
      {"UTF-16BE mark", "\xFE\xFF\x67\xE5\x8B\xE2"s, true, "\xB2\xE9\xD1\xAF"},
      {"UTF-16LE surrogate pair GBK lacks",
       "\xFF\xFE\x3D\xD8\xE6\xDC"
       "A\0"s,
       false, "?A"},
      {"UTF-16LE lone surrogates",
       "\xFF\xFE\x3D\xD8"
       "A\0\xE6\xDC"s,
       false, "?A?"},
      {"UTF-16LE odd last byte",
       "\xFF\xFE"
       "A\0B"s,
       false, "A?"},
      {"the start of a mark only", "\xEF\xBB", false, "\xEF\xBB"},
      {"empty", "", false, ""},
  };
  // A failing case reports its own name.
  for (const auto& c : cases) {
    EXPECT_EQ(decodeAll(c.raw, c.utf8), c.gbk) << c.name;
  }
}

TEST(Progress, TimeLeftAndFittingToTheTerminal) {
  Tally tally;
  tally.total = 10;
  tally.add("\xD2\xD1\xC9\xA8\xC3\xE8");  // 已扫描
  tally.add("\xD2\xD1\xC9\xA8\xC3\xE8");
  // Two results in 4000 ms give 0.5/s; the remaining 8 of 10 at that rate take 16 s, shown as
  // "0:16 left", and false drops that part.
  EXPECT_EQ(progressText(tally, 4000, true), "2/10  \xD2\xD1\xC9\xA8\xC3\xE8 2  0:04  0.5/s  0:16 left");
  EXPECT_EQ(progressText(tally, 4000, false), "2/10  \xD2\xD1\xC9\xA8\xC3\xE8 2  0:04  0.5/s");
  // A double-byte character takes two columns and is never cut in half.
  EXPECT_EQ(fitToColumns("2/10  \xD2\xD1\xC9\xA8", 8), "2/10  \xD2\xD1");
  EXPECT_EQ(fitToColumns("2/10  \xD2\xD1\xC9\xA8", 7), "2/10  ");
  EXPECT_EQ(fitToColumns("abc", 10), "abc");
}

}  // namespace
}  // namespace quorvane::cli
