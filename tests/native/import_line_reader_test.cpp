/*
 * Tests ImportLineReader, which pulls bytes from a ByteSource through a fixed buffer and returns
 * them one line at a time, and numberOfLine, which takes the tracking number from the front of a
 * line. Each table case runs at buffer sizes 1, 2 and 3 and at the default size, so a CR/LF pair,
 * a double-byte pair or a stop byte can fall across a refill. Small ByteSource classes feed the
 * reader a source that fails, a pipe that yields one line per read, an endless line and a large
 * generated file. readAllLines drives the reader to its last line and then checks what it returns
 * after that.
 */
#include "batch/import_line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/byte_source.h"

namespace quorvane {
namespace {

using namespace std::string_view_literals;

// Buffers of one to three bytes put a CR and its LF, a lead byte and its partner, or a line end
// into separate refills, so every case also checks that the split does not depend on where a read
// ends.
constexpr std::size_t kBufferSizes[] = {1, 2, 3, ImportLineReader::kDefaultBufferSize};

// Runs the import loop to its end and returns every line read, including the last.
std::vector<std::string> readAllLines(ImportLineReader& reader, std::size_t inputSize) {
  // Every line except the last needs at least its LF, so n bytes give at most n + 1 lines; the
  // guard allows n + 2 reads, which is 2 for an empty input.
  std::vector<std::string> lines;
  // More lines than bytes + 1 would mean the loop never stops.
  for (std::size_t guard = 0; guard <= inputSize + 1; ++guard) {
    ImportLine line = reader.readLine();
    lines.push_back(std::move(line.text));
    if (line.last) {
      // After the last line, the reader must keep answering with an empty line that is marked
      // last, rather than returning stale text.
      const ImportLine afterLast = reader.readLine();
      EXPECT_TRUE(afterLast.text.empty());
      EXPECT_TRUE(afterLast.last);
      return lines;
    }
  }
  ADD_FAILURE() << "the reader never returned a last line";
  return lines;
}

// text is the whole line as the reader returns it, and number is what numberOfLine takes from that
// text.
struct ExpectedLine {
  std::string text;
  std::string number;
};

struct ReaderCase {
  const char* name;
  std::string_view input;
  std::vector<ExpectedLine> lines;
};

// As the cases show, an LF ends a line and drops one CR just before it, while a lone CR stays as
// text. A NUL or SUB ends the whole text. A lead byte such as 0x81 joins the next byte into one
// character, so an LF, CR, SUB or space after it is no separator; 0x80 and 0xFF stand alone. The
// number runs up to the first ASCII space.
const ReaderCase kReaderCases[] = {
    {"CRLF lines", "111\r\n222\r\n", {{"111", "111"}, {"222", "222"}}},
    {"LF lines", "111\n222\n", {{"111", "111"}, {"222", "222"}}},
    {"bare CR file is one line, final CR dropped", "111\r222\r333\r", {{"111\r222\r333", "111\r222\r333"}}},
    {"CR inside a line stays", "11\r1\r\n222", {{"11\r1", "11\r1"}, {"222", "222"}}},
    {"no final LF", "111\n222", {{"111", "111"}, {"222", "222"}}},
    {"final LF adds no empty line", "111\n", {{"111", "111"}}},
    {"empty file gives one empty line", "", {{"", ""}}},
    {"only empty lines", "\n\r\n\n", {{"", ""}, {"", ""}, {"", ""}}},
    {"NUL mid-line ends the text", "111\n22\0 2\n333\n"sv, {{"111", "111"}, {"22", "22"}}},
    {"NUL at a line start ends the text", "111\n\0SF2\n"sv, {{"111", "111"}}},
    {"SUB mid-line ends the text", "111\n22\x1AZ\n333", {{"111", "111"}, {"22", "22"}}},
    {"SUB at a line start ends the text", "111\n\x1A\n222", {{"111", "111"}}},
    {"CR before SUB is dropped", "111\r\x1A", {{"111", "111"}}},
    {"lead byte swallows LF", "11\x81\n22\n333", {{"11\x81\n22", "11\x81\n22"}, {"333", "333"}}},
    {"lead byte swallows CR, which stays", "11\x81\r\n22", {{"11\x81\r", "11\x81\r"}, {"22", "22"}}},
    {"lead byte swallows SUB", "11\x81\x1AZ", {{"11\x81\x1AZ", "11\x81\x1AZ"}}},
    {"lead byte swallows a space", "11\x81 2 note", {{"11\x81 2 note", "11\x81 2"}}},
    {"lead byte before NUL stays", "11\x81\0SF"sv, {{"11\x81", "11\x81"}}},
    {"euro sign ends a note, LF kept", "111 note\x80\n222\n", {{"111 note\x80", "111"}, {"222", "222"}}},
    {"0xFF ends a note, LF kept", "111 note\xFF\n222\n", {{"111 note\xFF", "111"}, {"222", "222"}}},
    {"lead byte at the end of the file stays", "111\n22\x81", {{"111", "111"}, {"22\x81", "22\x81"}}},
    {"UTF-8 BOM is part of the first number",
     "\xEF\xBB\xBFSF1\nSF2\n",
     {{"\xEF\xBB\xBFSF1", "\xEF\xBB\xBFSF1"}, {"SF2", "SF2"}}},
    // Every ASCII character of UTF-16LE is followed by a zero byte, which ends the text.
    {"UTF-16LE stops at the first zero", "S\0F\0\r\0\n\0"sv, {{"S", "S"}}},
    {"UTF-16LE with BOM keeps the BOM", "\xFF\xFES\0F\0"sv, {{"\xFF\xFES", "\xFF\xFES"}}},
    {"tab is part of the number", "111\t222 note", {{"111\t222 note", "111\t222"}}},
    {"full-width space is part of the number", "SF1\xA1\xA1SF2 note", {{"SF1\xA1\xA1SF2 note", "SF1\xA1\xA1SF2"}}},
    {"number, space, note", "111 note here\n", {{"111 note here", "111"}}},
    {"leading space gives an empty number", " 111\n222", {{" 111", ""}, {"222", "222"}}},
    // UTF-8 for U+4E2D is E4 B8 AD: read as GBK, AD pairs with the LF and joins two lines.
    {"UTF-8 note swallows the LF", "111 \xE4\xB8\xAD\n222\n", {{"111 \xE4\xB8\xAD\n222", "111"}}},
};

TEST(ImportLineReaderTest, SplitsLinesAndNumbersAtEveryBufferSize) {
  for (const ReaderCase& c : kReaderCases) {
    std::vector<std::string> expectedTexts;
    std::vector<std::string> expectedNumbers;
    for (const ExpectedLine& line : c.lines) {
      expectedTexts.push_back(line.text);
      expectedNumbers.push_back(line.number);
    }
    for (const std::size_t bufferSize : kBufferSizes) {
      SCOPED_TRACE(testing::Message() << c.name << ", buffer size " << bufferSize);
      MemoryByteSource source(c.input);
      ImportLineReader reader(source, bufferSize);
      const std::vector<std::string> texts = readAllLines(reader, c.input.size());
      std::vector<std::string> numbers;
      // The numbers come from the reader's own output, so a wrong split fails both comparisons.
      for (const std::string& text : texts) numbers.emplace_back(numberOfLine(text));
      EXPECT_EQ(texts, expectedTexts);
      EXPECT_EQ(numbers, expectedNumbers);
    }
  }
}

// Serves its bytes, then fails every read instead of reporting the end.
class FailingSource final : public ByteSource {
 public:
  explicit FailingSource(std::string_view bytes) : bytes_(bytes) {}

  // Returns -1 once the bytes are used up, even on the first read of an empty input, so the reader
  // meets a failure where it would otherwise meet the end.
  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    const std::ptrdiff_t count = bytes_.read(buffer, size);
    if (count > 0) return count;
    ++failedReads;
    return -1;
  }

  // The tests expect exactly one failure, so the reader must not read again after a read has
  // failed.
  int failedReads = 0;

 private:
  MemoryByteSource bytes_;
};

TEST(ImportLineReaderTest, TellsWhyAndWhereTheReadingStopped) {
  const struct {
    const char* name;
    std::string_view input;
    ReadEnd end;
  } cases[] = {
      {"end of the file", "111\n222\n", {ReadStop::EndOfFile, 3, 1}},
      {"end without a final LF", "111\n22", {ReadStop::EndOfFile, 2, 3}},
      {"NUL mid-line", "111\n22\0 2\n"sv, {ReadStop::NulByte, 2, 3}},
      {"NUL after a CR", "111\r\0"sv, {ReadStop::NulByte, 1, 5}},
      {"NUL at a line start", "111\n\0"sv, {ReadStop::NulByte, 2, 1}},
      {"SUB with bytes after it", "111\n22\x1AZ", {ReadStop::SubByte, 2, 3}},
      {"SUB at a line start, bytes after it", "111\n\x1A\n", {ReadStop::SubByte, 2, 1}},
      {"SUB as the last byte is the end of the file", "111\r\n\x1A", {ReadStop::EndOfFile, 2, 1}},
      {"SUB as the last byte of a line", "111\x1A", {ReadStop::EndOfFile, 1, 4}},
      {"UTF-16LE", "S\0F\0"sv, {ReadStop::NulByte, 1, 2}},
  };
  for (const auto& c : cases) {
    // The reported stop must be the same whether or not the reader looks past a line end.
    for (const LookAhead lookAhead : {LookAhead::Yes, LookAhead::No}) {
      for (const std::size_t bufferSize : kBufferSizes) {
        SCOPED_TRACE(testing::Message() << c.name << ", buffer size " << bufferSize);
        MemoryByteSource source(c.input);
        ImportLineReader reader(source, bufferSize, ImportLineReader::kDefaultMaxLineBytes, lookAhead);
        readAllLines(reader, c.input.size());
        EXPECT_EQ(reader.stopped().stop, c.end.stop);
        EXPECT_EQ(reader.stopped().line, c.end.line);
        EXPECT_EQ(reader.stopped().byte, c.end.byte);
      }
    }
  }
  MemoryByteSource longLine("1\n12345\n");
  ImportLineReader reader(longLine, 2, 4);
  readAllLines(reader, 8);
  EXPECT_EQ(reader.stopped().stop, ReadStop::LongLine);
  EXPECT_EQ(reader.stopped().line, 2u);
  EXPECT_EQ(reader.stopped().byte, 5u);
}

// Serves its lines one read at a time and counts the reads, as a live pipe would.
class OneLinePerRead final : public ByteSource {
 public:
  explicit OneLinePerRead(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  // Hands out at most one queued line per call, however large the request, and then 0. The read
  // count therefore shows whether the reader asked for more before it returned a line.
  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    ++reads;
    if (next_ == lines_.size()) return 0;
    const std::string& line = lines_[next_++];
    // A line longer than the request is cut to the request size; the lines used here fit the
    // default buffer.
    const std::size_t count = std::min(size, line.size());
    std::copy_n(line.data(), count, buffer);
    return static_cast<std::ptrdiff_t>(count);
  }
  int reads = 0;

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

TEST(ImportLineReaderTest, WithoutLookAheadALineComesBeforeTheNextReadAndTheSameLinesFollow) {
  OneLinePerRead pipe({"111\n", "222\n"});
  ImportLineReader reader(pipe, ImportLineReader::kDefaultBufferSize, ImportLineReader::kDefaultMaxLineBytes,
                          LookAhead::No);
  EXPECT_EQ(reader.readLine().text, "111");
  // So far there has been one read: with LookAhead::No, the reader returned 111 as soon as its LF
  // arrived, without reading on to learn whether it was the last line.
  EXPECT_EQ(pipe.reads, 1) << "the line came without waiting for the next one";
  EXPECT_EQ(reader.readLine().text, "222");
  // Without look-ahead, the end is only found on a further read, so it arrives as a separate empty
  // line that is marked last.
  const ImportLine end = reader.readLine();
  EXPECT_TRUE(end.last);
  EXPECT_EQ(end.text, "");

  for (const ReaderCase& c : kReaderCases) {
    SCOPED_TRACE(c.name);
    MemoryByteSource eager(c.input);
    MemoryByteSource lazy(c.input);
    ImportLineReader eagerReader(eager);
    ImportLineReader lazyReader(lazy, ImportLineReader::kDefaultBufferSize, ImportLineReader::kDefaultMaxLineBytes,
                                LookAhead::No);
    std::vector<std::string> eagerLines = readAllLines(eagerReader, c.input.size());
    std::vector<std::string> lazyLines = readAllLines(lazyReader, c.input.size());
    // The two modes may return different empty lines, such as the trailing one above, so empty
    // lines are removed from both lists before comparing.
    std::erase(eagerLines, "");
    std::erase(lazyLines, "");
    EXPECT_EQ(lazyLines, eagerLines) << "the same lines, apart from empty ones, which the import skips";
  }
}

TEST(ImportLineReaderTest, FailedReadDropsTheLineItInterruptsAndStops) {
  const struct {
    std::string_view input;
    std::vector<std::string> lines;
  } cases[] = {
      {"111\n222", {"111", ""}},
      {"111\n222\n333", {"111", "222", ""}},
      // The LF completed 111; the failure comes with the look past it.
      {"111\n", {"111"}},
      {"", {""}},
  };
  for (const auto& c : cases) {
    for (const std::size_t bufferSize : kBufferSizes) {
      SCOPED_TRACE(testing::Message() << '"' << c.input << "\", buffer size " << bufferSize);
      FailingSource source(c.input);
      ImportLineReader reader(source, bufferSize);
      // In "111", LF, "222" the failure cuts into 222, which is dropped and replaced by an empty
      // last line. An empty input fails on the first read and yields only that empty line.
      EXPECT_EQ(readAllLines(reader, c.input.size()), c.lines);
      // After the failure, the reader reports its end without asking the source again, even on the
      // extra read that readAllLines makes past the last line.
      EXPECT_EQ(source.failedReads, 1);
    }
  }
}

TEST(ImportLineReaderTest, ALineOverTheBoundEndsTheReadingLikeAFailedRead) {
  constexpr std::size_t kBound = 8;
  const struct {
    std::string_view input;
    std::vector<std::string> lines;
  } cases[] = {
      {"12345678\n9", {"12345678", "9"}},   // at the bound: kept
      {"1234567\r\n9", {"1234567", "9"}},   // the final CR counts, the LF does not
      {"123456789\n222", {""}},             // over it: dropped, nothing after it read
      {"111\n123456789", {"111", ""}},      // the lines before it stay
      {"111\n12345678\r\n2", {"111", ""}},  // eight bytes and a CR
  };
  for (const auto& c : cases) {
    for (const std::size_t bufferSize : kBufferSizes) {
      SCOPED_TRACE(testing::Message() << '"' << c.input << "\", buffer size " << bufferSize);
      MemoryByteSource source(c.input);
      // The third argument is the longest allowed line in bytes. A longer line yields an empty
      // last line, and nothing after it is read.
      ImportLineReader reader(source, bufferSize, kBound);
      EXPECT_EQ(readAllLines(reader, c.input.size()), c.lines);
    }
  }
}

// Serves size bytes of 'A' on demand, never holding them, and counts what it served.
class EndlessLineSource final : public ByteSource {
 public:
  explicit EndlessLineSource(std::size_t size) : rest_(size) {}

  // Returns 0 once all size bytes have been served, which ends the input.
  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min(size, rest_);
    std::fill_n(buffer, count, 'A');
    rest_ -= count;
    served += count;
    return static_cast<std::ptrdiff_t>(count);
  }

  std::size_t served = 0;

 private:
  std::size_t rest_;
};

TEST(ImportLineReaderTest, AFileWithoutLineFeedsIsNotHeldInMemory) {
  // 64u << 20 is 67,108,864 bytes with no LF, far past the default line bound.
  EndlessLineSource source(64u << 20);
  ImportLineReader reader(source);
  const ImportLine line = reader.readLine();
  EXPECT_TRUE(line.text.empty()) << "a line of " << line.text.size() << " bytes was returned";
  EXPECT_TRUE(line.last);
  // The reader may read at most one buffer past the bound before it gives up, so it stops pulling
  // long before all 64 MiB are served.
  EXPECT_LE(source.served, ImportLineReader::kDefaultMaxLineBytes + ImportLineReader::kDefaultBufferSize);
}

// Produces "SF<n>\r\n" for n = 0 .. lineCount-1 on demand, checking each request's size.
class GeneratedLinesSource final : public ByteSource {
 public:
  GeneratedLinesSource(int lineCount, std::size_t maxRequest) : lineCount_(lineCount), maxRequest_(maxRequest) {}

  static std::string number(int n) { return "SF" + std::to_string(n); }

  // pending_ holds the text of the current line and offset_ how much of it is already copied. A
  // line cut off by the end of one request resumes in the next.
  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    // Fails the test if the reader ever asks for more than its buffer size.
    EXPECT_LE(size, maxRequest_);
    std::size_t written = 0;
    while (written < size) {
      if (offset_ == pending_.size()) {
        // When every line has been served and nothing is pending, the loop stops early; a read
        // with nothing left returns 0, which ends the input.
        if (nextLine_ == lineCount_) break;
        pending_ = number(nextLine_++) + "\r\n";
        offset_ = 0;
      }
      const std::size_t count = std::min(size - written, pending_.size() - offset_);
      pending_.copy(buffer + written, count, offset_);
      offset_ += count;
      written += count;
    }
    return static_cast<std::ptrdiff_t>(written);
  }

 private:
  int lineCount_;
  std::size_t maxRequest_;
  int nextLine_ = 0;
  std::string pending_;
  std::size_t offset_ = 0;
};

TEST(ImportLineReaderTest, StreamsALargeFileThroughItsBuffer) {
  constexpr int kLineCount = 200'000;
  GeneratedLinesSource source(kLineCount, ImportLineReader::kDefaultBufferSize);
  ImportLineReader reader(source);
  int lineCount = 0;
  for (;;) {
    const ImportLine line = reader.readLine();
    // Each number must match its position, so a lost, doubled or reordered line fails at once. The
    // final CRLF adds no empty line, so the line marked last is SF199999 and the count is exactly
    // 200,000.
    ASSERT_EQ(numberOfLine(line.text), GeneratedLinesSource::number(lineCount));
    ++lineCount;
    if (line.last) break;
  }
  EXPECT_EQ(lineCount, kLineCount);
}

}  // namespace
}  // namespace quorvane
