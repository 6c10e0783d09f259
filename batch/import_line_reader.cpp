/*
 * Reads an import file line by line through one reused buffer, refilled from the source whenever
 * the scan reaches its end. readLine appends each scanned run to the line and carries the pending
 * GBK trail byte and final CR across refills. Every way the reading can stop records its reason
 * and position in end_ and sets finished_, after which calls return empty last lines.
 */
#include "batch/import_line_reader.h"

#include <algorithm>

#include "text/gbk_text.h"

namespace quorvane {
namespace {

constexpr char kNul = '\x00';
constexpr char kLineFeed = '\x0A';
constexpr char kCarriageReturn = '\x0D';
constexpr char kSub = '\x1A';

// Why the scan of a line stopped.
enum class LineEnd { None, LineFeed, EndOfText };

}  // namespace

// At least one byte, since a read of zero bytes is taken as the end of the file.
ImportLineReader::ImportLineReader(ByteSource& source, std::size_t bufferSize, std::size_t maxLineBytes,
                                   LookAhead lookAhead)
    : source_(source),
      buffer_(std::max<std::size_t>(bufferSize, 1)),
      maxLineBytes_(maxLineBytes),
      lookAhead_(lookAhead) {}

ImportLine ImportLineReader::abandon(ReadStop stop, std::size_t byte) {
  finished_ = true;
  end_ = {stop, lineNumber_, byte};
  return {std::string(), true};
}

ImportLineReader::Fill ImportLineReader::refill() {
  const std::ptrdiff_t count = source_.read(buffer_.data(), buffer_.size());
  if (count < 0) return Fill::Failed;
  if (count == 0) return Fill::End;
  pos_ = 0;
  filled_ = static_cast<std::size_t>(count);
  return Fill::Bytes;
}

void ImportLineReader::endAtMark(std::size_t byte) {
  ReadStop stop = ReadStop::NulByte;
  if (buffer_[pos_] == kSub) {
    // Alone at the very end, a SUB is the old DOS end-of-file mark; with bytes after it, it cuts the text.
    ++pos_;
    // The SUB is skipped first, so "abc SUB" at the file's end gives EndOfFile, while "abc SUB x"
    // gives SubByte; a failed refill here also counts as SubByte.
    stop = pos_ < filled_ || refill() != Fill::End ? ReadStop::SubByte : ReadStop::EndOfFile;
  }
  end_ = {stop, lineNumber_, byte};
}

bool ImportLineReader::atEndOfText() {
  if (pos_ == filled_) {
    const Fill fill = refill();
    if (fill != Fill::Bytes) {
      // Byte 1, because lineNumber_ already names the line after the LF, which has not begun.
      end_ = {fill == Fill::End ? ReadStop::EndOfFile : ReadStop::ReadFailed, lineNumber_, 1};
      return true;
    }
  }
  const char next = buffer_[pos_];
  if (next != kNul && next != kSub) return false;
  endAtMark(1);
  return true;
}

ImportLine ImportLineReader::readLine() {
  if (finished_) return {std::string(), true};
  ImportLine line;
  // Both carry across buffer refills, so a chunk boundary never splits a character.
  bool awaitingTrail = false;
  bool endsWithCarriageReturn = false;
  LineEnd end = LineEnd::None;
  while (end == LineEnd::None) {
    if (pos_ == filled_) {
      const Fill fill = refill();
      // The partial line is dropped; the byte is where the failed read would have put the next
      // one.
      if (fill == Fill::Failed) return abandon(ReadStop::ReadFailed, line.text.size() + 1);
      if (fill == Fill::End) {
        end_ = {ReadStop::EndOfFile, lineNumber_, line.text.size() + 1};
        end = LineEnd::EndOfText;
        break;
      }
    }
    const std::size_t runStart = pos_;
    bool atMark = false;  // a NUL or SUB ends the text here
    for (; pos_ < filled_; ++pos_) {
      const char byte = buffer_[pos_];
      if (byte == kNul) {
        atMark = true;
        break;
      }
      if (awaitingTrail) {
        awaitingTrail = false;  // the lead byte already cleared endsWithCarriageReturn
        continue;
      }
      if (byte == kLineFeed || byte == kSub) {
        atMark = byte == kSub;
        end = atMark ? LineEnd::EndOfText : LineEnd::LineFeed;
        break;
      }
      awaitingTrail = gbk::isLeadByte(byte);
      endsWithCarriageReturn = byte == kCarriageReturn;
    }
    // Written as a subtraction so it cannot overflow: with a bound of 10, 8 bytes kept and a run
    // of 3, 3 > 2 stops the reading at byte 11.
    if (pos_ - runStart > maxLineBytes_ - line.text.size()) return abandon(ReadStop::LongLine, maxLineBytes_ + 1);
    line.text.append(buffer_.data() + runStart, pos_ - runStart);
    if (atMark) {
      end = LineEnd::EndOfText;
      endAtMark(line.text.size() + 1);
    }
  }
  // Set only by the last character-start byte, so a CR as a trail byte is kept.
  if (endsWithCarriageReturn) line.text.pop_back();
  if (end == LineEnd::LineFeed) {
    ++pos_;
    ++lineNumber_;
    // With LookAhead::No, last stays false and the next call meets the end.
    line.last = lookAhead_ == LookAhead::Yes && atEndOfText();
  } else {
    line.last = true;
  }
  finished_ = line.last;
  return line;
}

std::string_view numberOfLine(std::string_view line) {
  const std::size_t space = gbk::find(line, " ");
  return space == gbk::npos ? line : line.substr(0, space);
}

}  // namespace quorvane
