#pragma once
// What an output path of quorvane-batch is, decided in one place. A regular
// file or a new path is written beside its target and put in its place when
// the run ends, keeping the target's permission bits and owner; a symlink is
// followed and its final target replaced. Any other kind of file (a device, a
// FIFO, /dev/stdout and the other names of the process's own descriptors) is
// written straight through. A target the user may not write is refused.

#include <memory>
#include <string>

#include "batch/replacing_file.h"

namespace quorvane::cli {

// nullptr, with the reason (GBK), when the target cannot be written. A
// temporary file's path goes to temporaryPath (empty for a straight write).
std::unique_ptr<ReplacingFile> openOutputTarget(const std::string& path, std::string& reason,
                                                std::string& temporaryPath);

}  // namespace quorvane::cli
