/*
 * Turns a Reply and the request's connection wish into a Delivery: the head text, the body bytes
 * actually sent and how the connection ends. planDelivery builds every head through
 * formatResponseHead. The cut faults measure where to stop with cutAfterMarker or
 * cutInsideCharAfterMarker, both based on markerEnd. The announced Content-Length and the bytes
 * sent are chosen separately, which is how the length faults misstate the body.
 */
#include "service/delivery.h"

#include "service/huge_body.h"

namespace quorvane::service {
namespace {

// Added to the true length for kLongLength, so a 300-byte body is announced as 1300 bytes.
constexpr std::size_t kLongLengthExcess = 1000;
constexpr std::size_t kSlowPieceSize = 20;
constexpr std::chrono::milliseconds kSlowPiecePause{5};

std::string_view reasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Unknown";
  }
}

// True for bytes whose two top bits are set, which start a multi-byte UTF-8 sequence; ASCII and
// continuation bytes (10xxxxxx) are false.
bool isUtf8LeadByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0xC0; }

// An empty marker counts as not found, since find would match it at offset 0; otherwise the result
// is the offset just past its first occurrence.
std::size_t markerEnd(std::string_view body, std::string_view marker) {
  const std::size_t at = marker.empty() ? std::string_view::npos : body.find(marker);
  return at == std::string_view::npos ? std::string_view::npos : at + marker.size();
}

}  // namespace

std::string formatResponseHead(int status, std::string_view contentType, std::optional<std::size_t> contentLength,
                               std::string_view location, bool askedClose) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reasonPhrase(status)) + "\r\n";
  head += "Content-Type: " + std::string(contentType) + "\r\n";
  if (contentLength) head += "Content-Length: " + std::to_string(*contentLength) + "\r\n";
  if (!location.empty()) head += "Location: " + std::string(location) + "\r\n";
  if (askedClose) head += "Connection: close\r\n";
  head += "\r\n";
  return head;
}

std::size_t cutAfterMarker(std::string_view body, std::string_view marker) {
  const std::size_t end = markerEnd(body, marker);
  // Without the marker the cut falls at half the body, rounded down: 11 bytes give 5.
  return end == std::string_view::npos ? body.size() / 2 : end;
}

std::size_t cutInsideCharAfterMarker(std::string_view body, std::string_view marker) {
  const std::size_t end = markerEnd(body, marker);
  // Scans from the marker's end, or from the start when it is missing, for the next lead byte.
  // Returning one past it leaves that character incomplete: a marker ending at 10, followed by a
  // three-byte character at 10, gives 11.
  for (std::size_t i = end == std::string_view::npos ? 0 : end; i < body.size(); ++i) {
    if (isUtf8LeadByte(body[i])) return i + 1;
  }
  return cutAfterMarker(body, marker);
}

Delivery planDelivery(const Reply& reply, const ConnectionWish& wish) {
  const std::string_view body = reply.body;
  const auto head = [&](std::optional<std::size_t> contentLength) {
    return formatResponseHead(reply.status, reply.contentType, contentLength, reply.location, wish.askedClose);
  };
  // The wish is honoured only where a fault keeps the response correctly framed; the other faults
  // force their own ending.
  const Ending asRequested = wish.keepAlive ? Ending::kAwaitNextRequest : Ending::kClose;

  const std::string fullBody(body);
  const auto cutBody = [&](std::size_t end) { return std::string(body.substr(0, end)); };
  if (!reply.fault) return {.head = head(body.size()), .body = fullBody, .ending = asRequested};

  switch (*reply.fault) {
    case Fault::kNoLength:
      return {.head = head(std::nullopt), .body = fullBody, .ending = Ending::kClose};
    case Fault::kShortLength:
      // Half the length is announced (101 bytes give 50) while the whole body is sent, so the
      // ending is kClose whatever the wish.
      return {.head = head(body.size() / 2), .body = fullBody, .ending = Ending::kClose};
    case Fault::kLongLength:
      return {.head = head(body.size() + kLongLengthExcess), .body = fullBody, .ending = Ending::kClose};
    case Fault::kCutBody:
      return {.head = head(body.size()), .body = cutBody(cutAfterMarker(body, reply.marker)), .ending = Ending::kClose};
    case Fault::kCutInChar:
      return {.head = head(body.size()),
              .body = cutBody(cutInsideCharAfterMarker(body, reply.marker)),
              .ending = Ending::kClose};
    case Fault::kResetBody:
      return {.head = head(body.size()), .body = cutBody(cutAfterMarker(body, reply.marker)), .ending = Ending::kReset};
    case Fault::kNeverAnswer:
      // An empty head means nothing at all is sent; only the ending sets this apart from
      // kEmptyReply.
      return {.head = "", .body = "", .ending = Ending::kHoldOpen};
    case Fault::kEmptyReply:
      return {.head = "", .body = "", .ending = Ending::kClose};
    case Fault::kHugeBody:
      // The sender streams the filler, so body stays empty while the head announces kHugeBodySize.
      return {.head = head(kHugeBodySize), .body = "", .hugeBody = true, .ending = asRequested};
    case Fault::kSlowChunks:
      return {.head = head(body.size()),
              .body = fullBody,
              .pieceSize = kSlowPieceSize,
              .piecePause = kSlowPiecePause,
              .ending = asRequested};
    case Fault::kDrip:
      return {.head = head(body.size()),
              .body = fullBody,
              .pieceSize = 1,
              .piecePause = reply.dripPace,
              .headAtOnce = true,
              .ending = Ending::kClose};
    case Fault::kDripHead:
      return {.head = head(body.size()),
              .body = fullBody,
              .pieceSize = 1,
              .piecePause = reply.dripPace,
              .statusLineAtOnce = true,
              .ending = Ending::kClose};
    case Fault::kStallBody:
      return {
          .head = head(body.size()), .body = cutBody(cutAfterMarker(body, reply.marker)), .ending = Ending::kHoldOpen};
    case Fault::kLateClose:
      // The late close applies only when the request did not keep the connection; otherwise this
      // behaves like no fault.
      return {.head = head(body.size()), .body = fullBody, .ending = wish.keepAlive ? asRequested : Ending::kCloseLate};
    default:
      // Faults of the content only: the reply is delivered as it is.
      return {.head = head(body.size()), .body = fullBody, .ending = asRequested};
  }
}

}  // namespace quorvane::service
