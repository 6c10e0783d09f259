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

std::string readRunFile(TlsService service, const char* name) {
  std::ifstream file(
      test::throughWine(QUORVANE_TLS_RUN_DIR "/" + std::string(test::filesOf(service).name) + "/" + name),
      std::ios::binary);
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
  static const test::TlsServiceHosts shared = [] {
    test::TlsServiceHosts hosts;
    for (int index = 0; index < static_cast<int>(test::kTlsServiceFiles.size()); ++index) {
      hosts.hosts[index] = boundHost(static_cast<TlsService>(index), "listening on ");
    }
    hosts.trustedPlainPort = boundHost(TlsService::Trusted, "redirecting on ");
    return hosts;
  }();
  return shared;
}

TEST(WinInetTls, VerifiedCertificatesAndRedirectsThatNeverGoDownToPlainHttp) {
  WinInetFetcher fetcher;
  test::expectTlsCases(fetcher, hosts(), [](TlsService service) { return readRunFile(service, "requests.log"); });
}

TEST(WinInetTls, NoServerStretchesTheDeadline) {
  FetchLimits limits;
  limits.totalDeadlineMs = 1500;
  WinInetFetcher fetcher(limits);
  test::expectDeadlineKept(fetcher, limits.totalDeadlineMs, hosts());
}

TEST(WinInetTls, ACancelEndsAFetchWithinASecond) {
  std::atomic<bool> cancelled{false};
  WinInetFetcher fetcher(FetchLimits{}, [&cancelled] { return cancelled.load(); });
  std::thread cancel([&cancelled] {
    Sleep(300);
    cancelled = true;
  });
  const ULONGLONG start = GetTickCount64();
  fetcher.fetchPage("https://" + hosts().of(TlsService::Trusted) + std::string(test::kOtherQueryPath) +
                    "&fault=drip-head");
  EXPECT_LT(GetTickCount64() - start, 300u + 1000u);
  EXPECT_EQ(fetcher.lastFailure(), FetchFailure::Cancelled);
  cancel.join();
}

}  // namespace
}  // namespace quorvane
