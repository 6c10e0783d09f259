#pragma once
// Inputs and byte sinks on POSIX file descriptors.

#include <cerrno>
#include <memory>
#include <optional>
#include <string>

#include "batch/byte_sink.h"
#include "cli/input_file.h"

namespace quorvane::cli {

// Reads a descriptor, closing it when dropped if it owns it. A read that a
// signal interrupts is repeated. Once draining() says so, a pipe, FIFO or
// terminal gives only what arrives within a short while, then ends.
class FdInput final : public InputFile {
 public:
  FdInput(int fd, bool owned, bool (*draining)());
  ~FdInput() override;
  FdInput(const FdInput&) = delete;
  FdInput& operator=(const FdInput&) = delete;
  std::ptrdiff_t read(char* buffer, std::size_t size) override;
  bool isRegularFile() const override { return regular_; }
  bool rewind() override;
  std::string failure() const override;

 private:
  int fd_;
  bool owned_;
  bool (*draining_)();
  bool regular_ = false;
  long long start_ = 0;  // the offset reading began at
  int error_ = 0;
};

// Writes every byte to a descriptor that stays open, straight through, so a
// written line is out before the next query. Notes a reader gone (EPIPE).
class FdSink final : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  bool write(std::string_view bytes) override;
  int lastError() const override { return error_; }
  bool readerGone() const { return error_ == EPIPE; }

 private:
  int fd_;
  int error_ = 0;
};

// The system's reason for an error number, as text.
std::string reasonOf(int error);

// A file (not a folder) open for reading; nullptr when it cannot be, with the reason.
std::unique_ptr<InputFile> openFileForReading(const std::string& path, bool (*draining)(), std::string& reason);

// The whole of a regular file; nullopt when it cannot be read, with the reason.
std::optional<std::string> readWholeFile(const std::string& path, std::string& reason);

}  // namespace quorvane::cli
