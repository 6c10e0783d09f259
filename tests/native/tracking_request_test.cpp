// The request side of a query: the URL, its pieces, and the form check.

#include <gtest/gtest.h>

#include "tracking/query_url.h"
#include "tracking/redirects.h"
#include "tracking/tracking_number.h"
#include "tracking/url_parts.h"
#include "ui/app_state.h"

namespace quorvane {
namespace {

// The query URL up to the id value: the origin of the default service host, then the fixed page
// and the start of the query.
const std::string kPrefix = serviceOrigin(serviceHost()) + "/wap_result.jsp?rand=20120517&id=";

TEST(QueryUrl, PiecesInOrderWithFixedKeys) {
  // The two-argument form uses the default host. An empty code leaves id empty, and the doubled &
  // before postid is part of the fixed text.
  EXPECT_EQ(buildQueryUrl("abc", "AB123"), kPrefix + "abc&fromWeb=null&&postid=AB123");
  EXPECT_EQ(buildQueryUrl("", "AB123"), kPrefix + "&fromWeb=null&&postid=AB123");
}

TEST(QueryUrl, AnotherHostChangesOnlyTheHost) {
  // The three-argument form takes the service address first. The code and the number are
  // percent-encoded, so a space becomes %20 and # becomes %23.
  EXPECT_EQ(buildQueryUrl("example.com:8080", "c d", "A#1"),
            "http://example.com:8080/wap_result.jsp?rand=20120517&id=c%20d&fromWeb=null&&postid=A%231");
}

TEST(QueryUrl, TheServiceAddressCarriesItsScheme) {
  struct Case {
    std::string_view address;
    std::string_view origin;  // empty: not a service address
  } const cases[] = {
      {"example.com:8080", "http://example.com:8080"},
      {"example.com", "http://example.com"},
      {"http://127.0.0.1:8370", "http://127.0.0.1:8370"},
      {"https://tracking.example.com", "https://tracking.example.com"},
      {"https://127.0.0.1:8443", "https://127.0.0.1:8443"},
      {"https://", ""},
      {"ftp://example.com", ""},
      {"https://https://example.com", ""},
      {"https://example.com/", ""},
      {"https://example.com:0", ""},
      {"example.com:65536", ""},
      {"a@b", ""},
      {"", ""},
  };
  for (const auto& [address, origin] : cases) {
    SCOPED_TRACE(address);
    EXPECT_EQ(isServiceAddress(address), !origin.empty());
    if (!origin.empty()) {
      EXPECT_EQ(buildQueryUrl(address, "c", "N1"),
                std::string(origin) + "/wap_result.jsp?rand=20120517&id=c&fromWeb=null&&postid=N1");
    }
  }
  // The built-in host must pass its own check.
  EXPECT_TRUE(isServiceAddress(serviceHost()));
}

TEST(QueryUrl, EncodesEveryByteOutsideTheUnreservedSet) {
  struct Case {
    std::string_view number;
    std::string_view sent;
  } const cases[] = {
      {"AZaz09-._~", "AZaz09-._~"},
      {"AB1#23", "AB1%2323"},
      {"A&id=x", "A%26id%3Dx"},
      {"A B", "A%20B"},
      {"a+b/c?d%", "a%2Bb%2Fc%3Fd%25"},
      {std::string_view("\x01\x7F\x00", 3), "%01%7F%00"},
      {"\xB2\xE9\xD1\xAF", "%B2%E9%D1%AF"},
  };
  // Only letters, digits and - . _ ~ pass unchanged. Every other byte, including NUL and bytes
  // above 0x7F, becomes % and two upper-case hex digits; the NUL case is built with an explicit
  // length so that the NUL is part of the number.
  for (const auto& [number, sent] : cases) {
    SCOPED_TRACE(number);
    EXPECT_EQ(buildQueryUrl("c d", number), kPrefix + "c%20d&fromWeb=null&&postid=" + std::string(sent));
  }
}

TEST(UrlParts, SplitsHostPortAndObject) {
  struct Case {
    std::string_view url;
    std::optional<UrlParts> parts;
  } const cases[] = {
      {"http://127.0.0.1:8370/wap_result.jsp?a=1&&b=2", UrlParts{false, "127.0.0.1", 8370, "/wap_result.jsp?a=1&&b=2"}},
      {"http://example.test/x y", UrlParts{false, "example.test", 80, "/x y"}},
      {"http://example.test", UrlParts{false, "example.test", 80, "/"}},
      {"http://h/a#frag#more", UrlParts{false, "h", 80, "/a"}},
      {"https://h/a", UrlParts{true, "h", 443, "/a"}},
      {"https://h:8443", UrlParts{true, "h", 8443, "/"}},
      {"HTTP://h/a", std::nullopt},
      {"ftp://h/a", std::nullopt},
      {"http://:80/a", std::nullopt},
      {"http://h:0/a", std::nullopt},
      {"http://h:99999/a", std::nullopt},
      {"http://h:8x/a", std::nullopt},
      {"", std::nullopt},
  };
  // splitUrl accepts only lower-case http and https. It fills in port 80 or 443 when none is
  // given, uses / when the path is missing, drops everything from the first #, and keeps a space
  // in the path as it is. A missing host, port 0, a port above 65535 or a port with non-digits
  // gives nullopt.
  for (const auto& [url, expected] : cases) {
    SCOPED_TRACE(url);
    const std::optional<UrlParts> parts = splitUrl(url);
    ASSERT_EQ(parts.has_value(), expected.has_value());
    if (!parts) continue;
    EXPECT_EQ(parts->secure, expected->secure);
    EXPECT_EQ(parts->host, expected->host);
    EXPECT_EQ(parts->port, expected->port);
    EXPECT_EQ(parts->object, expected->object);
  }
}

// A redirect keeps its scheme or goes up to https, never down: the number is in every URL.
TEST(Redirects, ResolvedAgainstTheUrlTheyCameFromAndNeverDownToPlainHttp) {
  struct Case {
    std::string_view from;
    std::string_view location;
    std::optional<std::string_view> target;
  } const cases[] = {
      {"http://h:81/a/b?x=1", "https://h:8443/c?y=2", "https://h:8443/c?y=2"},
      {"http://h:81/a/b?x=1", "HTTPS://h/c", "https://h/c"},
      {"http://h:81/a/b?x=1", "http://other/c", "http://other/c"},
      {"http://h:81/a/b?x=1", "/c?y=2", "http://h:81/c?y=2"},
      {"http://h:81/a/b?x=1", "c?y=2", "http://h:81/a/c?y=2"},
      {"http://h:81/a/b?x=1", "?y=2", "http://h:81/a/b?y=2"},
      {"http://h:81/a/b?x=1", " //other:82/c ", "http://other:82/c"},
      {"https://h/a/b", "/c", "https://h/c"},
      {"https://h:8443/a", "c", "https://h:8443/c"},
      {"https://h/a", "//other/c", "https://other/c"},
      {"https://h/a", "https://other/c", "https://other/c"},
      {"https://h/a", "http://h/a", std::nullopt},
      {"https://h/a", "HTTP://h/a", std::nullopt},
      {"http://h/a", "ftp://h/a", std::nullopt},
      {"http://h/a", "javascript:alert(1)", std::nullopt},
      {"not a url", "/c", std::nullopt},
  };
  for (const auto& [from, location, target] : cases) {
    SCOPED_TRACE(std::string(from) + " -> " + std::string(location));
    // /c replaces the path, and c replaces the last path segment, so /a/b becomes /a/c. ?y=2
    // replaces only the query, and //other takes the scheme of the URL it came from. Spaces around
    // the location are trimmed, and an upper-case scheme comes back in lower case.
    EXPECT_EQ(redirectTarget(from, location), target ? std::optional<std::string>(*target) : std::nullopt);
  }
}

TEST(TrackingNumber, FormCheck) {
  auto state = createAppState();
  // The patterns must be compiled first; uncompiled ones accept nothing, as the next test shows.
  compilePatterns(*state);
  struct Case {
    std::string_view number;
    bool valid;
  } const cases[] = {
      {"AB123", true},
      {"ab12345678", true},
      {"AB12", false},
      {"AB-123456", false},
      {"AB123 ", false},
      {" AB123", false},
      {"AB123\t", false},
      {"AB123\xB2\xE9", false},
      {"\xB2\xE9"
       "AB12345",
       false},
      {"", false},  // never sent: an empty number is no tracking number
  };
  // As the cases show, two ASCII letters in either case followed by digits pass, while AB12 is too
  // short. A space, tab, hyphen or byte above 0x7F anywhere makes the number invalid.
  for (const auto& [number, valid] : cases) {
    SCOPED_TRACE(number);
    EXPECT_EQ(isValidTrackingNumber(state->patterns, number), valid);
  }
}

TEST(TrackingNumber, UncompiledPatternAcceptsNothing) {
  auto state = createAppState();
  EXPECT_FALSE(isValidTrackingNumber(state->patterns, "AB12345"));
}

}  // namespace
}  // namespace quorvane
