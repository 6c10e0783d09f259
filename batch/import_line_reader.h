#pragma once
// Splits an import file into lines of GBK bytes, one line per call, through a
// fixed buffer: memory grows with the longest line, never with the file.
//
// The import loop is:
//   for (;;) {
//     ImportLine line = reader.readLine();
//     if (!line.text.empty()) addRow(numberOfLine(line.text));
//     if (line.last) break;
//   }
//
// How the bytes split:
// - A line ends at LF, which belongs to no line. A CR that is the line's last
//   character is dropped; any other CR stays, so a bare-CR file is one line.
// - The bytes after the last LF form the last line. When the LF is the file's
//   last byte no further empty line follows; an empty file gives one empty line.
// - NUL or SUB ends the readable text: the line stops before it and nothing
//   after it is read.
// - A lead byte (0x81 to 0xFE) takes the next byte as its trail byte (even LF,
//   CR or SUB) unless that byte is NUL; a lone lead byte stays in the line.
//   0x80 and 0xFF are characters of one byte.
//   LF, SUB and the final CR count only where a character begins; NUL counts anywhere.
// - A failed read drops the line it interrupts (an empty last line is returned);
//   lines completed before it are kept. A line longer than the bound ends the
//   reading the same way, so a file without line feeds never fills memory.
// - stopped() tells afterwards why the reading ended and where, so that a
//   caller can say that a file was cut short.
//
// A reader made with LookAhead::No never reads past a line's LF to learn
// whether the text ends there: on a live pipe the line is returned as soon as
// its LF arrives. The end then comes as one more empty line with last set,
// which the loop above skips like any empty line.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "batch/byte_source.h"

namespace quorvane {

struct ImportLine {
  std::string text;   // the line's bytes, without its LF and final CR
  bool last = false;  // the end of the file, a NUL/SUB or a failed read follows: stop after this line
};

// Why the reading ended. A SUB as the very last byte (the old DOS end-of-file
// mark) is the end of the file.
enum class ReadStop { EndOfFile, NulByte, SubByte, LongLine, ReadFailed };

// Where the reading ended: the line (from 1) and the byte within it (from 1)
// of the NUL or SUB, the first byte beyond the bound, or the failed read.
struct ReadEnd {
  ReadStop stop = ReadStop::EndOfFile;
  std::size_t line = 0;
  std::size_t byte = 0;
};

enum class LookAhead { Yes, No };

class ImportLineReader {
 public:
  static constexpr std::size_t kDefaultBufferSize = 64 * 1024;
  // Far above any tracking number and its note, which take a few dozen bytes.
  static constexpr std::size_t kDefaultMaxLineBytes = 1024 * 1024;

  // The source must outlive the reader; each read asks it for at most bufferSize
  // bytes. A line counts its bytes up to its LF, a final CR included.
  explicit ImportLineReader(ByteSource& source, std::size_t bufferSize = kDefaultBufferSize,
                            std::size_t maxLineBytes = kDefaultMaxLineBytes, LookAhead lookAhead = LookAhead::Yes);

  // The next line. Once a line with last set was returned, every further call
  // returns an empty last line without reading.
  ImportLine readLine();

  // Why and where the reading ended; meaningful once a last line was returned.
  const ReadEnd& stopped() const { return end_; }

 private:
  enum class Fill { Bytes, End, Failed };

  Fill refill();
  // Stops the reading for good: the line in progress is dropped.
  ImportLine abandon(ReadStop stop, std::size_t byte);
  // Whether reading stops at the current position: end of file, failed read, NUL or SUB.
  bool atEndOfText();
  // Notes why the text ends at the NUL or SUB at pos_, byte of the current line.
  void endAtMark(std::size_t byte);

  ByteSource& source_;
  std::vector<char> buffer_;
  std::size_t maxLineBytes_;
  LookAhead lookAhead_;
  std::size_t lineNumber_ = 1;  // of the line being read
  ReadEnd end_;
  std::size_t pos_ = 0;     // next unread byte in buffer_
  std::size_t filled_ = 0;  // bytes of buffer_ that hold data
  bool finished_ = false;
};

// The tracking number of a line: its text before the first space (0x20) that
// starts a character, or the whole line. Tabs and full-width spaces are part of it.
std::string_view numberOfLine(std::string_view line);

}  // namespace quorvane
