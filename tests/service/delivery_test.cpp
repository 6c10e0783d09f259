/*
 * Tests how the service plans each reply. planDelivery takes a Reply, which holds a rendered page,
 * its marker and an optional Fault, together with the client's ConnectionWish. It returns a
 * Delivery holding the head, the part of the body to send, the pacing and how the connection ends.
 * formatResponseHead builds the head, and cutAfterMarker and cutInsideCharAfterMarker choose where
 * a cut body stops. For each Fault, the table compares the announced Content-Length with the page
 * length and the sent bytes with the marker's position.
 */
#include "service/delivery.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sample_data.h"
#include "service/huge_body.h"
#include "service/tracking_pages.h"

namespace quorvane::service {
namespace {

// kKnownMarker is the point in this page from which the cutting faults measure.
Reply knownReply(std::optional<Fault> fault) {
  Reply reply;
  reply.body = renderKnownPage(testing::sampleData().parcels[0], &testing::sampleData().couriers[0]);
  reply.marker = kKnownMarker;
  reply.label = "known";
  reply.fault = fault;
  return reply;
}

// The leading CRLF keeps the search off the status line, and stoul stops at the CR after the
// digits. An empty head, or one without the header, gives nullopt.
std::optional<std::size_t> announcedLength(const std::string& head) {
  const std::string key = "\r\nContent-Length: ";
  const std::size_t at = head.find(key);
  if (at == std::string::npos) return std::nullopt;
  return std::stoul(head.substr(at + key.size()));
}

TEST(Delivery, ResponseHeadIsHttp11AndNamesConnectionOnlyWhenAskedToClose) {
  // The arguments are status, content type, body length, Location and the close flag. A nullopt
  // length leaves out Content-Length, an empty Location leaves out Location, and Connection: close
  // appears only when the flag is set.
  EXPECT_EQ(formatResponseHead(200, "text/html; charset=utf-8", 12, "", false),
            "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 12\r\n\r\n");
  EXPECT_EQ(formatResponseHead(302, "text/html; charset=utf-8", 0, "/a?b", true),
            "HTTP/1.1 302 Found\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 0\r\n"
            "Location: /a?b\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(formatResponseHead(500, "text/plain", std::nullopt, "", false),
            "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/plain\r\n\r\n");
}

TEST(Delivery, ConnectionStaysOpenOnlyWhenTheRequestWantsItAndNoFaultCloses) {
  // The first flag means the request asks to keep the connection open and the second that it asks
  // to close; with neither set, as with HTTP/1.0, the connection closes.
  const ConnectionWish keepAlive{true, false};
  const ConnectionWish askedClose{false, true};
  const ConnectionWish http10{false, false};
  EXPECT_EQ(planDelivery(knownReply(std::nullopt), keepAlive).ending, Ending::kAwaitNextRequest);
  EXPECT_EQ(planDelivery(knownReply(std::nullopt), http10).ending, Ending::kClose);
  const Delivery closing = planDelivery(knownReply(std::nullopt), askedClose);
  EXPECT_EQ(closing.ending, Ending::kClose);
  EXPECT_NE(closing.head.find("\r\nConnection: close\r\n"), std::string::npos);
  // A wrong length forces a close even when keep-alive is wanted, while the huge-body fault keeps
  // the connection. kLateClose with an HTTP/1.0 wish ends as kCloseLate.
  EXPECT_EQ(planDelivery(knownReply(Fault::kShortLength), keepAlive).ending, Ending::kClose);
  EXPECT_EQ(planDelivery(knownReply(Fault::kLateClose), http10).ending, Ending::kCloseLate);
  EXPECT_EQ(planDelivery(knownReply(Fault::kHugeBody), keepAlive).ending, Ending::kAwaitNextRequest);
}

TEST(Delivery, CutPositions) {
  const std::string text = "<p>\xE6\xA0\x87\xE8\xAE\xB0</p>ab\xE4\xB8\xAD";  // <p>标记</p>ab中
  const std::string marker = "\xE6\xA0\x87\xE8\xAE\xB0";
  // <p> is 3 bytes and the marker 6, so the cut after the marker is at 9. Then </p> and ab place
  // the next character's first byte at index 15, and cutting just after it gives 16.
  EXPECT_EQ(cutAfterMarker(text, marker), 9u);
  EXPECT_EQ(cutInsideCharAfterMarker(text, marker), 16u);  // after the first byte of 中
  // Without the marker, the plain cut falls at half of the 18 bytes, which is 9. The cut inside a
  // character falls after the first byte of the first multi-byte character, which starts at 3.
  EXPECT_EQ(cutAfterMarker(text, "missing"), text.size() / 2);
  EXPECT_EQ(cutInsideCharAfterMarker(text, "missing"), 4u);  // inside the first character of all
}

// What each byte-level fault announces and sends for a known page of N bytes.
TEST(Delivery, ByteLevelFaults) {
  enum class Announced { kFull, kNone, kHalf, kPlus1000, kHuge, kNoHead };
  enum class Sent { kAll, kToMarkerEnd, kIntoCharAfterMarker, kNothing };
  const struct {
    std::optional<Fault> fault;
    Announced announced;
    Sent sent;
    Ending ending;
  } cases[] = {
      {std::nullopt, Announced::kFull, Sent::kAll, Ending::kAwaitNextRequest},
      {Fault::kNoLength, Announced::kNone, Sent::kAll, Ending::kClose},
      {Fault::kShortLength, Announced::kHalf, Sent::kAll, Ending::kClose},
      {Fault::kLongLength, Announced::kPlus1000, Sent::kAll, Ending::kClose},
      {Fault::kCutBody, Announced::kFull, Sent::kToMarkerEnd, Ending::kClose},
      {Fault::kCutInChar, Announced::kFull, Sent::kIntoCharAfterMarker, Ending::kClose},
      {Fault::kResetBody, Announced::kFull, Sent::kToMarkerEnd, Ending::kReset},
      {Fault::kNeverAnswer, Announced::kNoHead, Sent::kNothing, Ending::kHoldOpen},
      {Fault::kEmptyReply, Announced::kNoHead, Sent::kNothing, Ending::kClose},
      {Fault::kHugeBody, Announced::kHuge, Sent::kNothing, Ending::kAwaitNextRequest},
      {Fault::kSlowChunks, Announced::kFull, Sent::kAll, Ending::kAwaitNextRequest},
      {Fault::kLateClose, Announced::kFull, Sent::kAll, Ending::kAwaitNextRequest},
      {Fault::kDrip, Announced::kFull, Sent::kAll, Ending::kClose},
      {Fault::kDripHead, Announced::kFull, Sent::kAll, Ending::kClose},
      {Fault::kStallBody, Announced::kFull, Sent::kToMarkerEnd, Ending::kHoldOpen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault ? faultName(*c.fault) : "none");
    const Reply reply = knownReply(c.fault);
    const std::size_t n = reply.body.size();
    // Every case asks for keep-alive, so the ending comes from the fault alone.
    const Delivery delivery = planDelivery(reply, {true, false});
    EXPECT_EQ(delivery.ending, c.ending);
    // Only the huge-body fault sets hugeBody and announces kHugeBodySize, and its plan carries an
    // empty body.
    EXPECT_EQ(delivery.hugeBody, c.announced == Announced::kHuge);
    EXPECT_EQ(delivery.head.empty(), c.announced == Announced::kNoHead);

    const std::optional<std::size_t> announced = announcedLength(delivery.head);
    switch (c.announced) {
      case Announced::kFull:
        EXPECT_EQ(announced, n);
        break;
      case Announced::kHalf:
        EXPECT_EQ(announced, n / 2);
        break;
      case Announced::kPlus1000:
        EXPECT_EQ(announced, n + 1000);
        break;
      case Announced::kHuge:
        EXPECT_EQ(announced, kHugeBodySize);
        break;
      case Announced::kNone:
      case Announced::kNoHead:
        EXPECT_EQ(announced, std::nullopt);
        break;
    }

    const std::string& sent = delivery.body;
    // No fault changes bytes; each sends some prefix of the page.
    EXPECT_EQ(reply.body.substr(0, sent.size()), sent) << "only a prefix of the page is ever sent";
    // markerEnd is the offset just past the marker in the page.
    const std::size_t markerEnd = reply.body.find(kKnownMarker) + kKnownMarker.size();
    switch (c.sent) {
      case Sent::kAll:
        EXPECT_EQ(sent.size(), n);
        break;
      case Sent::kToMarkerEnd:
        EXPECT_EQ(sent.size(), markerEnd);
        break;
      case Sent::kIntoCharAfterMarker:
        ASSERT_GT(sent.size(), markerEnd);
        // A byte with both top bits set is a UTF-8 lead byte, so the body stops with a character
        // begun but not finished.
        EXPECT_EQ(static_cast<unsigned char>(sent.back()) & 0xC0, 0xC0) << "ends on the lead byte of a character";
        break;
      case Sent::kNothing:
        EXPECT_TRUE(sent.empty());
        break;
    }
  }
}

TEST(Delivery, SlowChunksComeInSmallPiecesWithPauses) {
  const Delivery delivery = planDelivery(knownReply(Fault::kSlowChunks), {false, false});
  // Slow chunks go out 20 bytes at a time with a pause between pieces; a reply without a fault has
  // a pieceSize of 0.
  EXPECT_EQ(delivery.pieceSize, 20u);
  EXPECT_GT(delivery.piecePause.count(), 0);
  EXPECT_EQ(planDelivery(knownReply(std::nullopt), {false, false}).pieceSize, 0u);
}

TEST(Delivery, DripSendsTheHeadWholeThenTheBodyByteByByteAtItsPace) {
  Reply reply = knownReply(Fault::kDrip);
  reply.dripPace = std::chrono::milliseconds(250);
  const Delivery delivery = planDelivery(reply, {true, false});
  // Drip sends the whole head first, then one body byte per piece at the reply's dripPace. Slow
  // chunks do not send the head at once.
  EXPECT_TRUE(delivery.headAtOnce);
  EXPECT_EQ(delivery.pieceSize, 1u);
  EXPECT_EQ(delivery.piecePause, std::chrono::milliseconds(250));
  EXPECT_FALSE(planDelivery(knownReply(Fault::kSlowChunks), {false, false}).headAtOnce);
}

TEST(Delivery, DripHeadSendsTheStatusLineWholeThenEveryOtherByteAtItsPace) {
  Reply reply = knownReply(Fault::kDripHead);
  reply.dripPace = std::chrono::milliseconds(250);
  const Delivery delivery = planDelivery(reply, {true, false});
  // Only the status line goes out whole; the rest follows in one-byte pieces paced by dripPace.
  EXPECT_TRUE(delivery.statusLineAtOnce);
  EXPECT_EQ(delivery.pieceSize, 1u);
  EXPECT_EQ(delivery.piecePause, std::chrono::milliseconds(250));
}

}  // namespace
}  // namespace quorvane::service
