#include "cli/json_lines.h"

#include <nlohmann/json.hpp>

#include "text/gbk_converter.h"

namespace quorvane::cli {
namespace {

using json = nlohmann::ordered_json;

// The history box shows each entry as its time ("2024-11-08 12:29:38") on a
// line of its own, then its text, which may run over several lines.
bool isEntryTime(std::string_view line) {
  constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
  if (line.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const bool digit = line[i] >= '0' && line[i] <= '9';
    if (kShape[i] == 'd' ? !digit : line[i] != kShape[i]) return false;
  }
  return true;
}

json historyArray(std::string_view boxText) {
  json entries = json::array();
  std::string text;
  const auto finishEntry = [&] {
    if (entries.empty()) return;
    while (text.ends_with('\n')) text.pop_back();
    entries.back()["text"] = convertGbkToUtf8(text);
    text.clear();
  };
  std::size_t start = 0;
  while (start < boxText.size()) {
    std::size_t end = boxText.find('\n', start);
    if (end == std::string_view::npos) end = boxText.size();
    std::string_view line = boxText.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    start = end + 1;
    if (isEntryTime(line)) {
      finishEntry();
      entries.push_back({{"time", std::string(line)}, {"text", ""}});
    } else if (!entries.empty()) {
      text.append(line).append("\n");
    }
  }
  finishEntry();
  return entries;
}

}  // namespace

std::string jsonResultLine(std::string_view number, std::optional<std::string_view> status,
                           const HistoryEntries* history) {
  json line = {{"number", convertGbkToUtf8(number)}, {"status", nullptr}};
  if (status) line["status"] = convertGbkToUtf8(*status);
  if (history) {
    line["headline"] = convertGbkToUtf8(history->headline());
    line["history"] = historyArray(history->entries());
  }
  // The GBK conversion leaves only valid UTF-8; any other byte would still be replaced rather than throw.
  return line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace quorvane::cli
