#pragma once
// An input of quorvane-batch as each platform opens it: once, for the whole
// run. Only a regular file can be read a second time (to count its numbers for
// the progress line); a pipe, a FIFO or a terminal is read once, as it comes.

#include <string>

#include "batch/byte_source.h"

namespace quorvane::cli {

class InputFile : public ByteSource {
 public:
  virtual bool isRegularFile() const = 0;
  // Back to where the reading began; false when that cannot be done.
  virtual bool rewind() = 0;
  // Why the last read failed, in GBK ("Input/output error").
  virtual std::string failure() const = 0;
};

}  // namespace quorvane::cli
