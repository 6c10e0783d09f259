#pragma once
// --json: one JSON object per number on a line of its own, in UTF-8 with LF:
// {"number": …, "status": …, "headline": …, "history": [{"time": …, "text": …}]}
// with the headline and history only when they were asked for. A number left
// unqueried has a status of null.

#include <optional>
#include <string>
#include <string_view>

#include "cli/result_lines.h"

namespace quorvane::cli {

// number and status in GBK; history: what the detail query showed, or nullopt without --history.
std::string jsonResultLine(std::string_view number, std::optional<std::string_view> status,
                           const HistoryEntries* history);

}  // namespace quorvane::cli
