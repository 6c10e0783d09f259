// The libcurl fetch over TLS, against stand-in services with throwaway
// certificates made for this run, and its deadline against servers that dribble.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

#include "child_process.h"
#include "shared/tls_fetch_cases.h"
#include "tracking/posix/curl_fetcher.h"

namespace quorvane {
namespace {

using test::TlsService;

// Owns one test run's TLS setup: a temporary directory of certificates and one service process per
// kTlsServiceFiles entry, with their hosts and logs.
class TlsServices {
 public:
  TlsServices() {
    // mkdtemp overwrites the trailing XXXXXX in place, so this must be a writable array.
    char folder[] = "/tmp/quorvane-tls.XXXXXX";
    if (!::mkdtemp(folder)) throw std::runtime_error("mkdtemp failed");
    dir_ = folder;
    const std::string make = std::string(QUORVANE_MAKE_CERTIFICATES) + " " + dir_;
    // The certificate command is run with the directory as its only argument; a non-zero exit
    // aborts the setup with an exception.
    if (std::system(make.c_str()) != 0) throw std::runtime_error("cannot make the test certificates");
    // Each index is cast to a TlsService, so the enum order must match kTlsServiceFiles, and
    // hosts_.hosts is filled in that same order.
    for (int index = 0; index < static_cast<int>(test::kTlsServiceFiles.size()); ++index) {
      const auto service = static_cast<TlsService>(index);
      std::vector<std::string> args = {"--bar-limit", "0"};
      // A service whose files name no certificate starts without --tls-cert and --tls-key; the
      // others get <dir>/<certificate>.pem and .key.
      if (const std::string_view certificate = test::filesOf(service).certificate; !certificate.empty()) {
        const std::string files = dir_ + "/" + std::string(certificate);
        args.insert(args.end(), {"--tls-cert", files + ".pem", "--tls-key", files + ".key"});
      }
      // Only Trusted gets --redirect-port 0, and its redirectHost() is recorded as
      // trustedPlainPort.
      if (service == TlsService::Trusted) args.insert(args.end(), {"--redirect-port", "0"});
      auto process = std::make_unique<test::ServiceProcess>(args, logPath(service));
      hosts_.hosts[index] = process->host();
      if (service == TlsService::Trusted) hosts_.trustedPlainPort = process->redirectHost();
      services_.push_back(std::move(process));
    }
  }
  ~TlsServices() {
    // The processes are destroyed before the directory holding their certificates and logs is
    // removed.
    services_.clear();
    std::system(("rm -rf " + dir_).c_str());
  }

  const test::TlsServiceHosts& hosts() const { return hosts_; }
  std::string caFile() const { return dir_ + "/ca.pem"; }
  // Reads the log file anew on each call, so it shows whatever the service has logged up to now.
  std::string log(TlsService service) const { return test::readFile(logPath(service)); }

 private:
  std::string logPath(TlsService service) const {
    return dir_ + "/" + std::string(test::filesOf(service).name) + ".log";
  }

  std::string dir_;
  test::TlsServiceHosts hosts_;
  std::vector<std::unique_ptr<test::ServiceProcess>> services_;
};

class CurlTls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::clearProxies();
    // Built once per suite on the heap and deleted in TearDownTestSuite; a failed setup throws
    // from here.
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
  // Trust is limited to the run's CA file; expectTlsCases is given a way to read each service's
  // log.
  fetcher.trustOnlyCertificatesIn(services_->caFile());
  test::expectTlsCases(fetcher, services_->hosts(), [](TlsService service) { return services_->log(service); });
}

TEST_F(CurlTls, TheSystemsCertificatesAloneDoNotVouchForTheTestCa) {
  CurlFetcher fetcher;
  // Without trustOnlyCertificatesIn, the first case yields nothing, and lastFailure reports a TLS
  // failure.
  EXPECT_EQ(fetcher.fetchPage(test::tlsCaseUrl(test::kTlsFetchCases[0], services_->hosts())), "");
  EXPECT_EQ(fetcher.lastFailure(), FetchFailure::Tls);
}

TEST_F(CurlTls, NoServerStretchesTheDeadline) {
  FetchLimits limits;
  limits.totalDeadlineMs = 1000;
  CurlFetcher fetcher(limits);
  fetcher.trustOnlyCertificatesIn(services_->caFile());
  // With a 1000 ms deadline, expectDeadlineKept checks every host against it.
  test::expectDeadlineKept(fetcher, limits.totalDeadlineMs, services_->hosts());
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
  fetcher.fetchPage("https://" + services_->hosts().of(TlsService::Trusted) + std::string(test::kOtherQueryPath) +
                    "&fault=drip-head");
  // The bound is the 300 ms before the cancel plus one second of slack, although "drip-head" keeps
  // sending.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300 + 1000));
  EXPECT_EQ(fetcher.lastFailure(), FetchFailure::Cancelled);
  cancel.join();
}

}  // namespace
}  // namespace quorvane
