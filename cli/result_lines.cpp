#include "cli/result_lines.h"

#include "batch/export_lines.h"
#include "text/gbk_converter.h"
#include "text/gbk_text.h"

namespace quorvane::cli {
namespace {

constexpr std::string_view kIndent = "  ";

// Calls lineAt for each line of text, whatever ends it: CR LF, LF or a lone CR.
// A break at the very end adds no empty line.
template <typename LineAt>
void eachLine(std::string_view text, LineAt lineAt) {
  std::size_t start = 0;
  for (std::size_t pos = 0; pos < text.size(); pos = gbk::nextCharacter(text, pos)) {
    if (text[pos] != '\r' && text[pos] != '\n') continue;
    lineAt(text.substr(start, pos - start));
    if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
    start = pos + 1;
  }
  if (start < text.size()) lineAt(text.substr(start));
}

}  // namespace

std::string encodedLine(std::string_view gbkLine, OutputFormat format) {
  if (format == OutputFormat::Gbk) return std::string(gbkLine) + "\r\n";
  return convertGbkToUtf8(gbkLine) + "\n";
}

std::string resultLine(std::string_view number, std::string_view status, OutputFormat format) {
  std::string line = exportLine(number, status);
  if (format == OutputFormat::Gbk) return line;
  line.resize(line.size() - 2);  // the CR LF of the export
  return encodedLine(line, format);
}

std::string historyLines(std::string_view headline, std::string_view entries, OutputFormat format) {
  std::string lines;
  const auto indented = [&](std::string_view line) {
    lines += encodedLine(std::string(kIndent) + std::string(line), format);
  };
  eachLine(headline, indented);
  eachLine(entries, indented);
  return lines;
}

}  // namespace quorvane::cli
