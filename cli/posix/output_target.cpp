#include "cli/posix/output_target.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "batch/posix/replacing_file_posix.h"
#include "cli/posix/fd_streams.h"

namespace quorvane::cli {
namespace {

constexpr int kMaxLinks = 40;

bool namesDescriptorOrDevice(const std::string& path) {
  return path.starts_with("/dev/") || path.starts_with("/proc/");
}

// Follows the chain of symlinks that path starts. Sets straight when a link of
// the chain lies in /dev or /proc (as /dev/stdout does), whose names stand for
// devices and descriptors rather than files to replace.
std::string finalTarget(std::string path, bool& straight) {
  straight = namesDescriptorOrDevice(path);
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    std::string link(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<std::size_t>(length) == link.size()) return path;
    link.resize(static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    path = link.starts_with('/') || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
    straight = straight || namesDescriptorOrDevice(path);
  }
  return path;
}

// Written as it goes; commit() only closes it.
class StraightFile final : public ReplacingFile {
 public:
  explicit StraightFile(int fd) : fd_(fd), sink_(fd) {}
  ~StraightFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  StraightFile(const StraightFile&) = delete;
  StraightFile& operator=(const StraightFile&) = delete;
  bool write(std::string_view bytes) override {
    failed_ = failed_ || !sink_.write(bytes);
    return !failed_;
  }
  bool commit() override {
    const bool closed = ::close(fd_) == 0;
    if (!closed && !failed_) closeError_ = errno;
    fd_ = -1;
    return closed && !failed_;
  }
  int lastError() const override { return failed_ ? sink_.lastError() : closeError_; }

 private:
  int fd_;
  FdSink sink_;
  bool failed_ = false;
  int closeError_ = 0;
};

}  // namespace

std::unique_ptr<ReplacingFile> openOutputTarget(const std::string& path, std::string& reason,
                                                std::string& temporaryPath) {
  temporaryPath.clear();
  bool straight = false;
  const std::string target = finalTarget(path, straight);
  struct stat info {};
  const bool exists = ::stat(target.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) {
    reason = reasonOf(EISDIR);
    return nullptr;
  }
  if (exists && (straight || !S_ISREG(info.st_mode))) {
    // As the shell's ">" opens it: a FIFO waits here for its reader.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (S_ISREG(info.st_mode) ? O_TRUNC : 0));
    if (fd < 0) {
      reason = reasonOf(errno);
      return nullptr;
    }
    return std::make_unique<StraightFile>(fd);
  }
  // A file that ">" would refuse is refused too, though its folder would let it be replaced.
  if (exists && ::access(target.c_str(), W_OK) != 0) {
    reason = reasonOf(errno);
    return nullptr;
  }
  std::unique_ptr<ReplacingFile> file = createReplacingFile(target, &temporaryPath);
  if (!file) reason = reasonOf(errno);
  return file;
}

}  // namespace quorvane::cli
