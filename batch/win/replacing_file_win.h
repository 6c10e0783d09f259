#pragma once
// Replacing files on Windows: a temporary file beside the target, flushed,
// then put in the target's place: with ReplaceFileW over an existing target,
// which keeps its ACL, attributes and streams, with MoveFileExW for a new one.
// A target that another program holds open without delete sharing cannot be
// replaced; when it may still be written, the text is written into it in place
// (a failure midway then leaves it partly written, as emptying and writing a
// file does).

#include <memory>
#include <string>

#include "batch/replacing_file.h"

namespace quorvane {

// nullptr when the target cannot be written (it is in use without write
// sharing, a folder, read-only) or no temporary file can be made beside it.
// A relative path is taken from the current folder.
std::unique_ptr<ReplacingFile> createReplacingFile(const std::wstring& path);

}  // namespace quorvane
