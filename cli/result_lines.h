#pragma once
// The lines quorvane-batch writes: a number's result as the window's export
// writes it, its history as the history box shows it, and a number left
// unqueried as its input line stood; in GBK with CR LF, in UTF-8 with LF, or
// as one JSON object per number.

#include <string>
#include <string_view>

#include "tracking/history_box.h"

namespace quorvane::cli {

enum class OutputFormat { Gbk, Utf8, Json };

// A GBK line (without its end) in the format's encoding, with the format's line end.
std::string encodedLine(std::string_view gbkLine, OutputFormat format);

// "number␣␣status" and the line end of the format (GBK or UTF-8).
std::string resultLine(std::string_view number, std::string_view status, OutputFormat format);

// The headline on a line of its own, then every line of the entries, each
// indented by two spaces whatever ends it (CR, LF or CR LF), so that no line
// of a history reads back as a tracking number.
std::string historyLines(std::string_view headline, std::string_view entries, OutputFormat format);

// Keeps what a detail query puts into the history box: the headline, which
// replaces the box text, and the dated entries appended after it (each its
// time, a line break, its text).
class HistoryEntries final : public HistoryBox {
 public:
  void replaceText(std::string_view gbkText) override {
    headline_ = gbkText;
    entries_.clear();
  }
  void appendText(std::string_view gbkText) override { entries_ += gbkText; }
  const std::string& headline() const { return headline_; }
  const std::string& entries() const { return entries_; }

 private:
  std::string headline_;
  std::string entries_;
};

}  // namespace quorvane::cli
