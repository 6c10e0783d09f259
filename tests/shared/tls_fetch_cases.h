#pragma once
// What every fetch (libcurl natively, WinINet under Wine) makes of TLS: which
// stand-in service presents which test certificate, how the URL reaches it,
// and whether the page comes back. Where it must not, the serving service
// logs no request: nothing was sent where it could be read. Also the deadline
// that no dribbling server stretches, with TLS and without.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <thread>  // the clocks: <chrono> itself does not compile with a GBK execution character set

#include "tracking/page_fetcher.h"

namespace quorvane::test {

// The stand-in services a TLS test starts, each with its own log.
enum class TlsService {
  Trusted,    // 127.0.0.1, signed by the trusted test CA, with a plain port redirecting to it
  WrongName,  // for other.test
  Untrusted,  // signed by a CA nobody trusts
  Expired,
  Plain,  // no TLS at all
};

// Each service's name (its folder in the Windows tests) and the name of its
// certificate and key files from tools/make-test-certificates.sh.
struct TlsServiceFiles {
  std::string_view name;
  std::string_view certificate;  // empty: plain http
};
inline constexpr std::array<TlsServiceFiles, 5> kTlsServiceFiles = {{
    {"trusted", "server"},
    {"wrong-name", "wrong-name"},
    {"untrusted", "untrusted"},
    {"expired", "expired"},
    {"plain", ""},
}};
inline const TlsServiceFiles& filesOf(TlsService service) { return kTlsServiceFiles[static_cast<int>(service)]; }

enum class TlsRoute {
  Https,           // https://SERVICE/...
  PlainToHttps,    // http:// to the trusted service's plain port, which answers 302 to its https URL
  HttpsDownToHttp  // https:// to the trusted service, which answers 302 to the plain service
};

struct TlsFetchCase {
  const char* name;
  TlsService service;
  TlsRoute route;
  bool answered;              // the page comes back whole
  TlsService unaskedService;  // where no request may arrive when it does not
};

inline constexpr TlsFetchCase kTlsFetchCases[] = {
    {"an https page", TlsService::Trusted, TlsRoute::Https, true, TlsService::Plain},
    {"http, 302, https", TlsService::Trusted, TlsRoute::PlainToHttps, true, TlsService::Plain},
    {"an unknown CA", TlsService::Untrusted, TlsRoute::Https, false, TlsService::Untrusted},
    {"a wrong name", TlsService::WrongName, TlsRoute::Https, false, TlsService::WrongName},
    {"an expired certificate", TlsService::Expired, TlsRoute::Https, false, TlsService::Expired},
    {"https, 302, http", TlsService::Trusted, TlsRoute::HttpsDownToHttp, false, TlsService::Plain},
};

// The query path the cases ask, after the origin.
inline constexpr std::string_view kTlsQueryPath =
    "/wap_result.jsp?rand=20120517&id=xjkd&fromWeb=null&&postid=XJ1000000001";
// The one other tests ask the same services, so that their requests never show in the cases' logs.
inline constexpr std::string_view kOtherQueryPath =
    "/wap_result.jsp?rand=20120517&id=xjkd&fromWeb=null&&postid=XJ1000000002";

// "127.0.0.1:PORT" of each service, and of the trusted one's plain port.
struct TlsServiceHosts {
  std::array<std::string, kTlsServiceFiles.size()> hosts;
  std::string trustedPlainPort;

  const std::string& of(TlsService service) const { return hosts[static_cast<int>(service)]; }
};

inline std::string tlsCaseUrl(const TlsFetchCase& testCase, const TlsServiceHosts& hosts) {
  const std::string path(kTlsQueryPath);
  switch (testCase.route) {
    case TlsRoute::PlainToHttps:
      return "http://" + hosts.trustedPlainPort + path;
    case TlsRoute::HttpsDownToHttp:
      return "https://" + hosts.of(TlsService::Trusted) + path + "&fault=redirect&to=http://" +
             hosts.of(TlsService::Plain);
    case TlsRoute::Https:
      break;
  }
  return "https://" + hosts.of(testCase.service) + path;
}

// Runs the table through a fetch that trusts the test CA; logOf reads a service's request log.
inline void expectTlsCases(PageFetcher& fetcher, const TlsServiceHosts& hosts,
                           const std::function<std::string(TlsService)>& logOf) {
  for (const TlsFetchCase& testCase : kTlsFetchCases) {
    SCOPED_TRACE(testCase.name);
    const std::string body = fetcher.fetchPage(tlsCaseUrl(testCase, hosts));
    if (testCase.answered) {
      EXPECT_NE(body.find("XJ1000000001"), std::string::npos) << body;
      EXPECT_EQ(fetcher.lastFailure(), FetchFailure::None);
    } else {
      EXPECT_EQ(body, "");
      EXPECT_NE(fetcher.lastFailure(), FetchFailure::None);
      EXPECT_EQ(logOf(testCase.unaskedService).find("postid=XJ1000000001"), std::string::npos);
    }
  }
}

// However the server paces its bytes, over TLS or not, a fetch with this
// deadline ends within it and a second, keeping what came before a stall.
inline void expectDeadlineKept(PageFetcher& fetcher, unsigned deadlineMs, const TlsServiceHosts& hosts) {
  for (const std::string& origin :
       {"http://" + hosts.of(TlsService::Plain), "https://" + hosts.of(TlsService::Trusted)}) {
    for (const std::string fault : {"drip-head&pace=300", "stall-body"}) {
      SCOPED_TRACE(origin + " " + fault);
      const auto start = std::chrono::steady_clock::now();
      const std::string body = fetcher.fetchPage(origin + std::string(kOtherQueryPath) + "&fault=" + fault);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(deadlineMs + 1000));
      EXPECT_EQ(fetcher.lastFailure(), FetchFailure::TimedOut);
      if (fault == "stall-body") {
        EXPECT_NE(body.find("XJ1000000002"), std::string::npos) << "what came before the stall is kept";
      }
    }
  }
}

}  // namespace quorvane::test
