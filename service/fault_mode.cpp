/*
 * Maps fault names to Fault values and back through one table, and picks the fault that a request
 * target selects. faultFromName, faultName and faultNameList all walk kFaultNames in order. A
 * Fault without an entry in the table therefore has no name that can select it, and it prints as
 * "?".
 */
#include "service/fault_mode.h"

#include <array>
#include <utility>

namespace quorvane::service {
namespace {

constexpr std::string_view kCourierCodePrefix = "fault-";

constexpr std::array<std::pair<Fault, std::string_view>, 20> kFaultNames = {{
    {Fault::kStatus500, "status-500"},     {Fault::kNoLength, "no-length"},
    {Fault::kShortLength, "short-length"}, {Fault::kLongLength, "long-length"},
    {Fault::kCutBody, "cut-body"},         {Fault::kCutInChar, "cut-in-char"},
    {Fault::kResetBody, "reset-body"},     {Fault::kNotUtf8, "not-utf8"},
    {Fault::kNoGbkChar, "no-gbk-char"},    {Fault::kNulBeforeMarker, "nul-before-marker"},
    {Fault::kRedirect, "redirect"},        {Fault::kNeverAnswer, "never-answer"},
    {Fault::kHugeBody, "huge-body"},       {Fault::kSlowChunks, "slow-chunks"},
    {Fault::kEmptyReply, "empty-reply"},   {Fault::kEchoRequest, "echo-request"},
    {Fault::kLateClose, "late-close"},     {Fault::kDrip, "drip"},
    {Fault::kDripHead, "drip-head"},       {Fault::kStallBody, "stall-body"},
}};

}  // namespace

std::optional<Fault> faultFromName(std::string_view name) {
  for (const auto& [fault, faultText] : kFaultNames) {
    if (faultText == name) return fault;
  }
  return std::nullopt;
}

std::string_view faultName(Fault fault) {
  for (const auto& [candidate, name] : kFaultNames) {
    if (candidate == fault) return name;
  }
  // Reached only for a Fault value that has no entry in the table.
  return "?";
}

std::string faultNameList() {
  std::string list;
  for (const auto& entry : kFaultNames) {
    if (!list.empty()) list += ", ";
    list += entry.second;
  }
  return list;
}

std::optional<FaultChoice> chooseFault(const RequestTarget& target) {
  // A present "fault" key decides alone: an unknown name there gives no fault rather than falling
  // back to the id.
  if (const std::string* name = findQueryValue(target, "fault")) {
    if (const auto fault = faultFromName(*name)) return FaultChoice{*fault, false};
    return std::nullopt;
  }
  const std::string* id = findQueryValue(target, "id");
  if (!id || !id->starts_with(kCourierCodePrefix)) return std::nullopt;
  // The prefix is stripped before the lookup, so "id=fault-drip" selects kDrip with byCourierCode
  // set.
  if (const auto fault = faultFromName(std::string_view(*id).substr(kCourierCodePrefix.size()))) {
    return FaultChoice{*fault, true};
  }
  return std::nullopt;
}

}  // namespace quorvane::service
