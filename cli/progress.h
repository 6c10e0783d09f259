#pragma once
// The progress line on a terminal: numbers done (of how many, when known), the
// statuses so far, the time since the start and the rate, and with a known
// total and an interval the time left. GBK text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/tally.h"

namespace quorvane::cli {

// For example "12/40  已扫描 10  单号不正确 2  0:07  1.7/s  0:16 left".
std::string progressText(const Tally& tally, std::uint64_t elapsedMs, bool showTimeLeft);

// The longest start of a GBK text that fits in columns (a double-byte character takes two).
std::string_view fitToColumns(std::string_view gbk, std::size_t columns);

}  // namespace quorvane::cli
