#pragma once
// Replacing files on POSIX systems: mkstemp beside the target, fsync, rename.

#include <memory>
#include <string>

#include "batch/replacing_file.h"

namespace quorvane {

// nullptr when no temporary file can be made in the target's folder (errno
// tells why). The temporary file's path goes to temporaryPath when given, so
// that a process ended in haste can still remove it. A replaced file keeps its
// permission bits and, where the process may give it, its owner and group.
std::unique_ptr<ReplacingFile> createReplacingFile(const std::string& targetPath, std::string* temporaryPath = nullptr);

}  // namespace quorvane
