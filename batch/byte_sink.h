#pragma once
// Where exported bytes go: a file handle on Windows, memory in tests. The file
// is closed when the sink goes.

#include <string_view>

namespace quorvane {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all the bytes; false when the write failed.
  virtual bool write(std::string_view bytes) = 0;
  // The system's error number of the last write (or commit) that failed:
  // errno on POSIX, GetLastError() on Windows; 0 when none failed or the
  // system gave none. The caller turns it into the system's reason.
  virtual int lastError() const = 0;
};

}  // namespace quorvane
