// The WinINet fetch over TLS, against this run's TLS stand-in services
// (tls-fixture.sh: the test CA trusted in this Wine prefix only), from the
// table the libcurl fetch runs too; and its deadline against dribbling servers.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#include "running_program.h"
#include "shared/tls_fetch_cases.h"
#include "tracking/win/wininet_fetcher.h"

namespace quorvane {
namespace {

using test::TlsService;

std::string folderOf(TlsService service) {
  switch (service) {
    case TlsService::Trusted:
      return "trusted";
    case TlsService::WrongName:
      return "wrong-name";
    case TlsService::Untrusted:
      return "untrusted";
    case TlsService::Expired:
      return "expired";
    case TlsService::Plain:
      break;
  }
  return "plain";
}

std::string readRunFile(TlsService service, const char* name) {
  std::ifstream file(test::throughWine(QUORVANE_TLS_RUN_DIR "/" + folderOf(service) + "/" + name), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// "127.0.0.1:PORT" after what ("listening on ", "redirecting on ") in the service's output.
std::string boundHost(TlsService service, const std::string& what) {
  const std::string output = readRunFile(service, "stdout.log");
  const std::size_t at = output.find(what);
  if (at == std::string::npos) return "127.0.0.1:1";
  const std::size_t start = at + what.size();
  return output.substr(start, output.find_first_of("\r\n", start) - start);
}

const test::TlsServiceHosts& hosts() {
  static const test::TlsServiceHosts shared{
      boundHost(TlsService::Trusted, "listening on "),   boundHost(TlsService::WrongName, "listening on "),
      boundHost(TlsService::Untrusted, "listening on "), boundHost(TlsService::Expired, "listening on "),
      boundHost(TlsService::Plain, "listening on "),     boundHost(TlsService::Trusted, "redirecting on ")};
  return shared;
}

TEST(WinInetTls, VerifiedCertificatesAndRedirectsThatNeverGoDownToPlainHttp) {
  WinInetFetcher fetcher;
  for (const test::TlsFetchCase& testCase : test::kTlsFetchCases) {
    SCOPED_TRACE(testCase.name);
    const std::string body = fetcher.fetchPage(test::tlsCaseUrl(testCase, hosts()));
    if (testCase.answered) {
      EXPECT_NE(body.find("XJ1000000001"), std::string::npos) << body;
      EXPECT_EQ(fetcher.lastFailure(), FetchFailure::None);
    } else {
      EXPECT_EQ(body, "");
      EXPECT_NE(fetcher.lastFailure(), FetchFailure::None);
      EXPECT_FALSE(test::logShowsQuery(readRunFile(testCase.unaskedService, "requests.log")));
    }
  }
}

// However the server paces its bytes, over TLS or not, the fetch ends within
// its deadline and a second, keeping what came.
TEST(WinInetTls, NoServerStretchesTheDeadline) {
  FetchLimits limits;
  limits.totalDeadlineMs = 1500;
  WinInetFetcher fetcher(limits);
  for (const std::string& origin : {"http://" + hosts().plain, "https://" + hosts().trusted}) {
    for (const char* fault : {"drip-head&pace=300", "stall-body"}) {
      SCOPED_TRACE(origin + " " + fault);
      const ULONGLONG start = GetTickCount64();
      const std::string body = fetcher.fetchPage(origin + std::string(test::kOtherQueryPath) + "&fault=" + fault);
      EXPECT_LT(GetTickCount64() - start, limits.totalDeadlineMs + 1000u);
      EXPECT_EQ(fetcher.lastFailure(), FetchFailure::TimedOut);
      if (std::string_view(fault) == "stall-body") {
        EXPECT_NE(body.find("XJ1000000002"), std::string::npos) << "what came before the stall is kept";
      }
    }
  }
}

TEST(WinInetTls, ACancelEndsAFetchWithinASecond) {
  std::atomic<bool> cancelled{false};
  WinInetFetcher fetcher(FetchLimits{}, [&cancelled] { return cancelled.load(); });
  std::thread cancel([&cancelled] {
    Sleep(300);
    cancelled = true;
  });
  const ULONGLONG start = GetTickCount64();
  fetcher.fetchPage("https://" + hosts().trusted + std::string(test::kOtherQueryPath) + "&fault=drip-head");
  EXPECT_LT(GetTickCount64() - start, 300u + 1000u);
  EXPECT_EQ(fetcher.lastFailure(), FetchFailure::Cancelled);
  cancel.join();
}

}  // namespace
}  // namespace quorvane
