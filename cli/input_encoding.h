#pragma once
// The text of an input as the GBK bytes the import line reader splits. An
// input that starts with a byte order mark is read in its encoding (UTF-8,
// UTF-16LE or UTF-16BE) and converted, with or without --utf8; any other input
// is GBK, or UTF-8 with --utf8.

#include <memory>
#include <string>

#include "batch/byte_source.h"

namespace quorvane::cli {

class DecodedInput final : public ByteSource {
 public:
  DecodedInput(ByteSource& raw, bool utf8);
  ~DecodedInput() override;
  DecodedInput(const DecodedInput&) = delete;
  DecodedInput& operator=(const DecodedInput&) = delete;
  std::ptrdiff_t read(char* buffer, std::size_t size) override;

 private:
  // Reads the first bytes, enough to tell a byte order mark, and builds the chain of conversions.
  bool start();

  ByteSource& raw_;
  bool utf8_;
  std::unique_ptr<ByteSource> head_;   // the first bytes, without the mark, then the rest of raw_
  std::unique_ptr<ByteSource> utf16_;  // UTF-16 to UTF-8, when the mark says UTF-16
  std::unique_ptr<ByteSource> toGbk_;  // UTF-8 to GBK, when the text is UTF-8 or UTF-16
  ByteSource* text_ = nullptr;         // the end of the chain
};

}  // namespace quorvane::cli
