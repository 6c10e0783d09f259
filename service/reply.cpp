/*
 * Turns one incoming request into a Reply without sending anything. A path other than the query
 * page gets a 404, a barred client gets the barred page, and any other request gets the page
 * chosen for its id and postid. A fault named in the request then rewrites that reply. The helpers
 * fill body, marker and label together, so the log's label and marker match the body they sit
 * beside; fault and dripPace are left for the delivery code.
 */
#include "service/reply.h"

#include <algorithm>
#include <charconv>

#include "service/page_choice.h"
#include "service/tracking_pages.h"

namespace quorvane::service {
namespace {

// "已签收" in GBK, then a byte that starts no UTF-8 sequence at all.
constexpr std::string_view kNotUtf8Bytes = "\xD2\xD1\xC7\xA9\xCA\xD5\xFF";
constexpr std::string_view kOutsideGbk = "\U0001F4E6";  // PACKAGE, which GBK lacks

// Copies the decoded value so the reply still holds it after the target is gone; an absent key
// gives nullopt.
std::optional<std::string> queryValue(const RequestTarget& target, std::string_view key) {
  const std::string* value = findQueryValue(target, key);
  return value ? std::optional<std::string>(*value) : std::nullopt;
}

// The whole text must be a number: "250" gives 250 ms, while "250ms", "0", an overflowing value or
// "5000" (above kMaxDripPace's 4000) all fall back to kDefaultDripPace.
std::chrono::milliseconds dripPaceOf(const RequestTarget& target) {
  const std::string* text = findQueryValue(target, "pace");
  unsigned milliseconds = 0;
  if (!text || text->empty()) return kDefaultDripPace;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), milliseconds);
  if (ec != std::errc() || end != text->data() + text->size() || milliseconds < 1 ||
      milliseconds > kMaxDripPace.count()) {
    return kDefaultDripPace;
  }
  return std::chrono::milliseconds(milliseconds);
}

std::string_view labelOf(PageKind kind) {
  switch (kind) {
    case PageKind::kKnown:
      return "known";
    case PageKind::kUnknown:
      return "unknown";
    case PageKind::kBadNumber:
      return "bad-number";
    case PageKind::kBarred:
      return "barred";
  }
  // Reached only for a value outside the four enumerators.
  return "?";
}

void setPage(Reply& reply, PageKind kind, std::string body) {
  reply.body = std::move(body);
  reply.marker = markerOf(kind);
  reply.label = labelOf(kind);
}

void setPlainPage(Reply& reply, int status, std::string_view label, std::string_view title, std::string_view message) {
  reply.status = status;
  reply.body = renderPlainPage(title, message);
  // A plain page holds no marker sentence, so the marker is cleared rather than left over from an
  // earlier setPage.
  reply.marker = {};
  reply.label = label;
}

std::string withInsertedAfter(std::string text, std::string_view anchor, std::string_view insertion) {
  // Only the first occurrence gets the insertion; without the anchor, the text comes back
  // unchanged.
  const std::size_t at = text.find(anchor);
  if (at != std::string::npos) text.insert(at + anchor.size(), insertion);
  return text;
}

// The known-result page of the chosen parcel (or of a bare one with this number)
// with its headline prefixed.
std::string knownPageWithHeadlinePrefix(const ParcelData& data, const PageChoice& choice, std::string_view number,
                                        std::string_view prefix) {
  // Without a chosen parcel, a bare one carrying only the number still gives a known page, looked
  // up under an empty courier code.
  Parcel parcel = choice.parcel ? *choice.parcel : Parcel{"", std::string(number), "", {}};
  parcel.headline.insert(0, prefix);
  return renderKnownPage(parcel, findCourier(data, parcel.courierCode));
}

// The same target with every "fault" and "to" pair left out, at the origin
// that "to" names (http://HOST:PORT or https://HOST:PORT), or at none.
std::string targetWithoutFault(RequestTarget target) {
  const std::string* to = findQueryValue(target, "to");
  const bool toOrigin = to && (to->starts_with("http://") || to->starts_with("https://"));
  std::string origin = toOrigin ? *to : std::string();
  // Removes every pair with either key, not just the first.
  std::erase_if(target.query, [](const QueryPair& pair) { return pair.key == "fault" || pair.key == "to"; });
  // When "to" is missing or not an http or https origin, the origin is empty and the location
  // stays relative.
  return origin + formatRequestTarget(target);
}

// The same target with the first "id" pair naming courierCode instead.
std::string targetWithCourierCode(RequestTarget target, std::string_view courierCode) {
  const auto id =
      std::find_if(target.query.begin(), target.query.end(), [](const QueryPair& p) { return p.key == "id"; });
  // Only the raw pair is rewritten, and it is percent-encoded so that a courier code cannot break
  // up the query.
  if (id != target.query.end()) id->raw = "id=" + percentEncode(courierCode);
  return formatRequestTarget(target);
}

void setRedirect(Reply& reply, std::string location) {
  setPlainPage(reply, 302, "redirect", "302 Found", "页面已移动：" + location);
  reply.location = std::move(location);
}

}  // namespace

Reply chooseReply(const ParcelData& data, BarWindow& bar, const IncomingRequest& request,
                  BarWindow::Clock::time_point now) {
  const RequestTarget target = parseRequestTarget(request.target);
  Reply reply;
  // Checked before barring, so other paths are never counted.
  if (target.path != kQueryPath) {
    setPlainPage(reply, 404, "not-found", "404 Not Found", "找不到该页面。");
    return reply;
  }
  // Recorded before barring, so the log shows them even for a barred query.
  reply.id = queryValue(target, "id");
  reply.postid = queryValue(target, "postid");
  // A true result returns before any fault is read, so a barred query is answered as is.
  if (bar.recordQuery(request.clientAddress, now)) {
    setPage(reply, PageKind::kBarred, renderNoticePage(PageKind::kBarred));
    return reply;
  }

  const std::optional<FaultChoice> fault = chooseFault(target);
  const std::string number = reply.postid.value_or("");
  // A fault-naming id is no courier: the number is then looked up under all of them.
  const bool anyCourier = fault && fault->byCourierCode;
  const PageChoice choice =
      choosePage(data, anyCourier ? std::nullopt : std::optional<std::string_view>(reply.id.value_or("")), number);
  // Rendered before the fault switch, so delivery-only faults send this page unchanged.
  setPage(reply, choice.kind, renderChosenPage(data, choice));
  if (!fault) return reply;
  reply.fault = fault->fault;

  switch (fault->fault) {
    case Fault::kStatus500:
      setPlainPage(reply, 500, "error", "500 Internal Server Error", "服务器内部错误，请稍后再试。");
      break;
    case Fault::kNotUtf8:
      setPage(reply, PageKind::kKnown, knownPageWithHeadlinePrefix(data, choice, number, kNotUtf8Bytes));
      break;
    case Fault::kNoGbkChar:
      reply.body = choice.kind == PageKind::kKnown
                       ? knownPageWithHeadlinePrefix(data, choice, number, kOutsideGbk)
                       : withInsertedAfter(std::move(reply.body), reply.marker, kOutsideGbk);
      break;
    case Fault::kNulBeforeMarker:
      setPage(reply, PageKind::kUnknown, renderNoticePage(PageKind::kUnknown));
      // The notice page was just rendered, so its marker is present; the NUL goes right before it.
      reply.body.insert(reply.body.find(kUnknownMarker), 1, '\0');
      break;
    case Fault::kEchoRequest:
      reply.contentType = "text/plain; charset=utf-8";
      reply.body = request.headText;
      reply.marker = {};
      reply.label = "echo";
      break;
    case Fault::kDrip:
    case Fault::kDripHead:
      reply.dripPace = dripPaceOf(target);
      break;
    case Fault::kRedirect:
      if (!fault->byCourierCode) {
        setRedirect(reply, targetWithoutFault(target));
      } else if (choice.parcel) {
        setRedirect(reply, targetWithCourierCode(target, choice.parcel->courierCode));
      } else {
        reply.fault.reset();  // nowhere to send it: the plain answer for the number
      }
      break;
    default:
      break;  // the rest change only how the page is delivered
  }
  return reply;
}

}  // namespace quorvane::service
