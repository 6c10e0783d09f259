#pragma once
// What the batch benchmark works on: numbers the stand-in service knows, import
// files of them, and a long detail page.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace quorvane::test {

// The demo parcels of 迅捷快递, cycled; the service knows every one of them.
inline constexpr std::string_view kKnownNumbers[] = {"XJ1000000001", "XJ1000000002", "XJ1000000003", "XJ1000000004",
                                                     "XJ1000000005", "XJ1000000006", "XJ1000000007", "XJ1000000008",
                                                     "XJ1000000009", "XJ1000000010"};
inline constexpr std::size_t kKnownCount = std::size(kKnownNumbers);

// The known numbers, cycled.
inline std::string_view knownNumber(int index) { return kKnownNumbers[static_cast<std::size_t>(index) % kKnownCount]; }

// Written line by line, so making the file leaves no mark on the peak memory.
inline std::uintmax_t writeNumberFile(const std::filesystem::path& path, int lines, std::size_t noteBytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  const std::string note = noteBytes == 0 ? std::string() : "  " + std::string(noteBytes, 'n');
  for (int line = 0; line < lines; ++line) {
    file << knownNumber(line) << note << "\r\n";
  }
  file.close();
  return std::filesystem::file_size(path);
}

// A detail answer (UTF-8, as the service sends it) with a headline and
// entries dated and worded like real ones.
inline std::string detailPage(int entries) {
  const auto utf8 = [](std::u8string_view text) { return std::string(text.begin(), text.end()); };
  std::string page = utf8(u8"<html><p>查询结果如下所示</p><p style='color:#F21818;'>已签收</p>");
  const std::string entry = utf8(u8"<p>&middot;2024-05-01 08:00:00<br /> 北京 已揽收，快件正在发往下一站</p>");
  for (int i = 0; i < entries; ++i) page += entry;
  return page + "</html>";
}

}  // namespace quorvane::test
