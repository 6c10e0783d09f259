/*
 * Tests chooseReply, which turns one client's request (address, target and raw head) into a Reply
 * for the sample data. A Reply holds the status, content type, label, page marker, body, the id
 * and postid read, the chosen fault, a drip pace and a redirect location. The fixture keeps a
 * BarWindow that counts queries per client. Barring is decided before any fault is applied. Paths
 * other than /wap_result.jsp neither count toward it nor get a page marker.
 */
#include "service/reply.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sample_data.h"
#include "service/tracking_pages.h"

namespace quorvane::service {
namespace {

using std::chrono::seconds;

// Answers queries for the sample data from one client, without barring unless asked.
class ReplyTest : public ::testing::Test {
 protected:
  Reply ask(const std::string& target, const std::string& headText = "") {
    return chooseReply(testing::sampleData(), *bar_, {"127.0.0.1", target, headText}, BarWindow::Clock::time_point{});
  }
  // Rebuilds the window in place; with a limit of 1 the first counted query is answered and the
  // second is barred.
  void barAfter(unsigned limit) { bar_.emplace(limit, seconds(60)); }

  // Starts with a limit of 0, under which the tests below expect no query ever to be barred.
  std::optional<BarWindow> bar_{std::in_place, 0, seconds(60)};
};

TEST_F(ReplyTest, PlainQueriesGetTheirPage) {
  const Reply known = ask("/wap_result.jsp?rand=20120517&id=xjkd&fromWeb=null&&postid=XJ1000000001");
  EXPECT_EQ(known.status, 200);
  EXPECT_EQ(known.contentType, "text/html; charset=utf-8");
  EXPECT_EQ(known.label, "known");
  EXPECT_EQ(known.marker, kKnownMarker);
  // A known number renders the first sample parcel with the first sample courier, and the reply
  // keeps the id and postid from the query.
  EXPECT_EQ(known.body, renderKnownPage(testing::sampleData().parcels[0], &testing::sampleData().couriers[0]));
  EXPECT_EQ(*known.id, "xjkd");
  EXPECT_EQ(*known.postid, "XJ1000000001");
  EXPECT_FALSE(known.fault);

  // Without a postid the reply is the bad-number notice and carries no postid.
  const Reply noNumber = ask("/wap_result.jsp?id=xjkd");
  EXPECT_EQ(noNumber.label, "bad-number");
  EXPECT_EQ(noNumber.body, renderNoticePage(PageKind::kBadNumber));
  EXPECT_FALSE(noNumber.postid);
}

// A pace from 1 up to kMaxDripPace milliseconds is taken as given. Zero, anything above the
// maximum, a negative value or a non-number falls back to kDefaultDripPace, so 4001 is not clamped
// to the maximum.
TEST_F(ReplyTest, TheDripTakesItsPaceFromTheQuery) {
  const std::string query = "/wap_result.jsp?id=xjkd&postid=XJ1000000001&fault=drip";
  const struct {
    const char* pace;
    std::chrono::milliseconds expected;
  } cases[] = {
      {"", kDefaultDripPace},
      {"&pace=250", std::chrono::milliseconds(250)},
      {"&pace=1", std::chrono::milliseconds(1)},
      {"&pace=4000", kMaxDripPace},
      {"&pace=0", kDefaultDripPace},
      {"&pace=4001", kDefaultDripPace},
      {"&pace=x", kDefaultDripPace},
      {"&pace=-5", kDefaultDripPace},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pace);
    const Reply reply = ask(query + c.pace);
    EXPECT_EQ(reply.fault, Fault::kDrip);
    EXPECT_EQ(reply.label, "known");
    EXPECT_EQ(reply.dripPace, c.expected);
  }
}

// Only the exact lowercase path matches: an extra segment or a different letter case gives 404.
// With a limit of 1 the three misses leave the count untouched, so the first real query is known
// and the second is barred.
TEST_F(ReplyTest, OtherPathsAre404WithoutMarkerAndNotCountedForBarring) {
  barAfter(1);
  for (const char* target : {"/", "/wap_result.jsp/x?id=xjkd&postid=XJ1000000001", "/WAP_RESULT.JSP"}) {
    const Reply reply = ask(target);
    EXPECT_EQ(reply.status, 404) << target;
    EXPECT_TRUE(reply.marker.empty());
  }
  EXPECT_EQ(ask("/wap_result.jsp?id=xjkd&postid=XJ1000000001").label, "known");
  EXPECT_EQ(ask("/wap_result.jsp?id=xjkd&postid=XJ1000000001").label, "barred");
}

// Once a client is barred, the fault it asks for is ignored: the reply is the barred page with
// status 200 and no fault set.
TEST_F(ReplyTest, ABarredQueryGetsTheBarredPageWhateverFaultItAsks) {
  barAfter(1);
  ask("/wap_result.jsp?id=xjkd&postid=XJ1000000001");
  const Reply reply = ask("/wap_result.jsp?id=xjkd&postid=XJ1000000001&fault=status-500");
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, renderNoticePage(PageKind::kBarred));
  EXPECT_FALSE(reply.fault);
}

// An id of fault-... names no courier, so the postid is searched under every courier. This YD
// number is found under its own courier, whose name and headline appear in the page.
TEST_F(ReplyTest, FaultByCourierCodeLooksTheNumberUpUnderEveryCourier) {
  const Reply reply = ask("/wap_result.jsp?rand=1&id=fault-no-gbk-char&fromWeb=null&&postid=YD20241100001");
  EXPECT_EQ(reply.fault, Fault::kNoGbkChar);
  EXPECT_EQ(reply.label, "known");
  EXPECT_NE(reply.body.find("云达速运"), std::string::npos);
  EXPECT_NE(reply.body.find("<p style='color:#F21818;'>\U0001F4E6运输中</p>"), std::string::npos);

  // An unknown number still gets the fault: its unknown page carries the added character right
  // after the marker.
  const Reply unknown = ask("/wap_result.jsp?id=fault-no-gbk-char&postid=XJ1999999999");
  EXPECT_EQ(unknown.label, "unknown");
  EXPECT_NE(unknown.body.find(std::string(kUnknownMarker) + "\U0001F4E6"), std::string::npos);
}

// The 500 body holds none of the four markers, so no client can read it as a tracking answer.
TEST_F(ReplyTest, ContentFaults) {
  const Reply error = ask("/wap_result.jsp?id=xjkd&postid=XJ1000000001&fault=status-500");
  EXPECT_EQ(error.status, 500);
  for (const std::string_view marker : {kKnownMarker, kUnknownMarker, kBadNumberMarker, kBarredMarker}) {
    EXPECT_EQ(error.body.find(marker), std::string::npos) << marker;
  }

  // not-utf8 answers with the known marker even for a number the data lacks.
  const Reply notUtf8 = ask("/wap_result.jsp?id=xjkd&postid=XJ1999999999&fault=not-utf8");
  EXPECT_EQ(notUtf8.marker, kKnownMarker);
  EXPECT_NE(notUtf8.body.find(kKnownMarker), std::string::npos);
  EXPECT_NE(notUtf8.body.find("\xD2\xD1\xC7\xA9\xCA\xD5\xFF"), std::string::npos);  // GBK text and a lone 0xFF

  // nul-before-marker turns a known number's page into the unknown one, with a NUL byte directly
  // before its marker.
  const Reply nul = ask("/wap_result.jsp?id=xjkd&postid=XJ1000000001&fault=nul-before-marker");
  EXPECT_EQ(nul.label, "unknown");
  EXPECT_NE(nul.body.find(std::string(1, '\0') + std::string(kUnknownMarker)), std::string::npos);
  EXPECT_EQ(nul.body.find(kKnownMarker), std::string::npos);

  // echo-request needs no id or postid; the body is exactly the head text passed to chooseReply,
  // sent as plain text.
  const std::string head = "GET /wap_result.jsp?fault=echo-request HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
  const Reply echo = ask("/wap_result.jsp?fault=echo-request", head);
  EXPECT_EQ(echo.contentType, "text/plain; charset=utf-8");
  EXPECT_EQ(echo.body, head);

  // Faults of delivery leave the page as it is.
  EXPECT_EQ(ask("/wap_result.jsp?id=xjkd&postid=XJ1000000001&fault=cut-in-char").body,
            ask("/wap_result.jsp?id=xjkd&postid=XJ1000000001").body);
}

// The Location is the query with the fault key removed and everything else kept in order,
// including the empty pair before postid. By courier code, id becomes the code of the courier that
// holds the number (ydsy here). A to value is removed as well and puts its origin in front of the
// path.
TEST_F(ReplyTest, Redirects) {
  const struct {
    std::string target;
    int status;
    std::string location;
  } cases[] = {
      {"/wap_result.jsp?rand=1&fault=redirect&id=xjkd&fromWeb=null&&postid=XJ1000000001", 302,
       "/wap_result.jsp?rand=1&id=xjkd&fromWeb=null&&postid=XJ1000000001"},
      {"/wap_result.jsp?rand=1&id=fault-redirect&fromWeb=null&&postid=YD20241100001", 302,
       "/wap_result.jsp?rand=1&id=ydsy&fromWeb=null&&postid=YD20241100001"},
      // Another origin, for a client's redirect from https to plain http.
      {"/wap_result.jsp?rand=1&fault=redirect&to=http://127.0.0.1:9&id=xjkd&postid=XJ1000000001", 302,
       "http://127.0.0.1:9/wap_result.jsp?rand=1&id=xjkd&postid=XJ1000000001"},
      // Nowhere to send an unknown number: its plain page.
      {"/wap_result.jsp?rand=1&id=fault-redirect&fromWeb=null&&postid=XJ1999999999", 200, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const Reply reply = ask(c.target);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.location, c.location);
    // A redirect with no courier to point at falls back to the unknown notice and has no Location.
    if (c.status == 200) {
      EXPECT_EQ(reply.body, renderNoticePage(PageKind::kUnknown));
    }
  }
}

}  // namespace
}  // namespace quorvane::service
