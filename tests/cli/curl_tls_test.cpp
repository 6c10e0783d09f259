// The libcurl fetch over TLS, against stand-in services with throwaway
// certificates made for this run, and its deadline against servers that dribble.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>

#include "child_process.h"
#include "shared/tls_fetch_cases.h"
#include "tracking/posix/curl_fetcher.h"

namespace quorvane {
namespace {

using test::TlsService;

class TlsServices {
 public:
  TlsServices() {
    char folder[] = "/tmp/quorvane-tls.XXXXXX";
    if (!::mkdtemp(folder)) throw std::runtime_error("mkdtemp failed");
    dir_ = folder;
    const std::string make = std::string(QUORVANE_MAKE_CERTIFICATES) + " " + dir_;
    if (std::system(make.c_str()) != 0) throw std::runtime_error("cannot make the test certificates");
    for (const TlsService service :
         {TlsService::Trusted, TlsService::WrongName, TlsService::Untrusted, TlsService::Expired, TlsService::Plain}) {
      std::vector<std::string> args = {"--bar-limit", "0"};
      if (const std::string_view certificate = test::certificateOf(service); !certificate.empty()) {
        const std::string pem = dir_ + "/" + std::string(certificate);
        args.insert(args.end(), {"--tls-cert", pem, "--tls-key", pem.substr(0, pem.size() - 4) + ".key"});
      }
      if (service == TlsService::Trusted) args.insert(args.end(), {"--redirect-port", "0"});
      auto process = std::make_unique<test::ServiceProcess>(args, logPath(service));
      hostOf(service) = process->host();
      if (service == TlsService::Trusted) hosts_.trustedPlainPort = process->redirectHost();
      services_.push_back(std::move(process));
    }
  }
  ~TlsServices() {
    services_.clear();
    std::system(("rm -rf " + dir_).c_str());
  }

  const test::TlsServiceHosts& hosts() const { return hosts_; }
  std::string caFile() const { return dir_ + "/ca.pem"; }
  std::string log(TlsService service) const { return test::readFile(logPath(service)); }

 private:
  std::string logPath(TlsService service) const { return dir_ + "/service-" + std::to_string(int(service)) + ".log"; }
  std::string& hostOf(TlsService service) { return const_cast<std::string&>(hosts_.of(service)); }

  std::string dir_;
  test::TlsServiceHosts hosts_;
  std::vector<std::unique_ptr<test::ServiceProcess>> services_;
};

class CurlTls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::clearProxies();
    services_ = new TlsServices;
  }
  static void TearDownTestSuite() {
    delete services_;
    services_ = nullptr;
  }
  static TlsServices* services_;
};
TlsServices* CurlTls::services_ = nullptr;

TEST_F(CurlTls, VerifiedCertificatesAndRedirectsThatNeverGoDownToPlainHttp) {
  CurlFetcher fetcher;
  fetcher.trustOnlyCertificatesIn(services_->caFile());
  for (const test::TlsFetchCase& testCase : test::kTlsFetchCases) {
    SCOPED_TRACE(testCase.name);
    const std::string body = fetcher.fetchPage(test::tlsCaseUrl(testCase, services_->hosts()));
    if (testCase.answered) {
      EXPECT_NE(body.find("XJ1000000001"), std::string::npos) << body;
      EXPECT_EQ(fetcher.lastFailure(), FetchFailure::None);
    } else {
      EXPECT_EQ(body, "");
      EXPECT_NE(fetcher.lastFailure(), FetchFailure::None);
      EXPECT_FALSE(test::logShowsQuery(services_->log(testCase.unaskedService)));
    }
  }
}

TEST_F(CurlTls, TheSystemsCertificatesAloneDoNotVouchForTheTestCa) {
  CurlFetcher fetcher;
  EXPECT_EQ(fetcher.fetchPage(test::tlsCaseUrl(test::kTlsFetchCases[0], services_->hosts())), "");
  EXPECT_EQ(fetcher.lastFailure(), FetchFailure::Tls);
}

// However the server paces its bytes, over TLS or not, the fetch ends within
// its deadline and a second, keeping what came.
TEST_F(CurlTls, NoServerStretchesTheDeadline) {
  FetchLimits limits;
  limits.totalDeadlineMs = 1000;
  CurlFetcher fetcher(limits);
  fetcher.trustOnlyCertificatesIn(services_->caFile());
  const test::TlsServiceHosts& hosts = services_->hosts();
  for (const std::string& origin : {"http://" + hosts.plain, "https://" + hosts.trusted}) {
    for (const char* fault : {"drip-head&pace=300", "stall-body"}) {
      SCOPED_TRACE(origin + " " + fault);
      const auto start = std::chrono::steady_clock::now();
      const std::string body = fetcher.fetchPage(origin + std::string(test::kOtherQueryPath) + "&fault=" + fault);
      const auto elapsed = std::chrono::steady_clock::now() - start;
      EXPECT_LT(elapsed, std::chrono::milliseconds(limits.totalDeadlineMs + 1000));
      EXPECT_EQ(fetcher.lastFailure(), FetchFailure::TimedOut);
      if (std::string_view(fault) == "stall-body") {
        EXPECT_NE(body.find("XJ1000000002"), std::string::npos) << "what came before the stall is kept";
      }
    }
  }
}

TEST_F(CurlTls, ACancelEndsAFetchWithinASecond) {
  std::atomic<bool> cancelled{false};
  CurlFetcher fetcher(FetchLimits{}, [&cancelled] { return cancelled.load(); });
  fetcher.trustOnlyCertificatesIn(services_->caFile());
  std::thread cancel([&cancelled] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    cancelled = true;
  });
  const auto start = std::chrono::steady_clock::now();
  fetcher.fetchPage("https://" + services_->hosts().trusted + std::string(test::kOtherQueryPath) + "&fault=drip-head");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300 + 1000));
  EXPECT_EQ(fetcher.lastFailure(), FetchFailure::Cancelled);
  cancel.join();
}

}  // namespace
}  // namespace quorvane
