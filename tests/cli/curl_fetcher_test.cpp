// The libcurl fetch against the stand-in service: the request as the service
// receives it (the table the WinINet fetch is checked against too), and the
// answers of its fault modes.

#include "tracking/posix/curl_fetcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "child_process.h"
#include "shared/fetch_fault_cases.h"
#include "shared/fetch_request_cases.h"
#include "tracking/classify_page.h"
#include "tracking/decode_page.h"
#include "tracking/query_url.h"

namespace quorvane {
namespace {

constexpr std::string_view kKnownCompany = "xjkd";
constexpr std::string_view kKnownNumber = "XJ1000000001";

// Decodes the raw body first and classifies the decoded text, so each status check sees the page
// the way the classifier gets it.
StatusText statusOf(const std::string& body) { return classifyPage(decodePage(body)); }

class CurlFetch : public ::testing::Test {
 protected:
  // An empty fault gives the plain query; any other fault is appended after the built query as
  // "&fault=<name>".
  std::string url(std::string_view fault = {}) const {
    std::string url = buildQueryUrl(service().host(), kKnownCompany, kKnownNumber);
    if (!fault.empty()) url += "&fault=" + std::string(fault);
    return url;
  }
  // Runs once for the whole suite, before the first test and so before the first fetch.
  static void SetUpTestSuite() { test::clearProxies(); }
  // A function-local static, so the service process starts on the first call and every test of the
  // suite shares it.
  static test::ServiceProcess& service() {
    static test::ServiceProcess shared;
    return shared;
  }
  // A fresh fetcher with default limits for each test, since gtest builds a new fixture object per
  // test.
  CurlFetcher fetcher;
};

TEST_F(CurlFetch, RequestLineAndHeadersAsTheServiceReceivedThem) {
  // Each case queries its own number under test::kEchoCompany; echoedRequestProblems returns ""
  // when the head matches the expected request target and host.
  for (const auto& testCase : test::kEchoedRequestCases) {
    SCOPED_TRACE(testCase.name);
    const std::string head = fetcher.fetchPage(buildQueryUrl(service().host(), test::kEchoCompany, testCase.number));
    EXPECT_EQ(test::echoedRequestProblems(head, testCase.requestTarget, service().host()), "") << head;
  }
}

TEST_F(CurlFetch, BodiesThatArriveWholeAreTheSamePage) {
  const std::string page = fetcher.fetchPage(url());
  EXPECT_EQ(statusOf(page), status::kScanned);
  // These faults change only how the body travels, not its bytes, so each fetch must equal the
  // plain page byte for byte.
  for (const char* fault : {"no-length", "long-length", "slow-chunks", "redirect", "late-close"}) {
    SCOPED_TRACE(fault);
    EXPECT_EQ(fetcher.fetchPage(url(fault)), page);
  }
}

TEST_F(CurlFetch, BodiesCutShortKeepWhatArrived) {
  const std::string page = fetcher.fetchPage(url());
  // Here the body ends early, and the fetch must return a non-empty prefix of the plain page
  // rather than nothing.
  for (const char* fault : {"cut-body", "reset-body", "short-length"}) {
    SCOPED_TRACE(fault);
    const std::string body = fetcher.fetchPage(url(fault));
    EXPECT_FALSE(body.empty());
    EXPECT_LE(body.size(), page.size());
    EXPECT_TRUE(page.starts_with(body));
  }
}

TEST_F(CurlFetch, StatusOfEachFaultMode) {
  // kFaultStatusCases pairs each fault with the status that its fetched body must classify as.
  for (const auto& [fault, status] : test::kFaultStatusCases) {
    SCOPED_TRACE(fault);
    EXPECT_EQ(statusOf(fetcher.fetchPage(url(fault))), status);
  }
}

TEST_F(CurlFetch, HugeBodyIsCutAtTheSizeLimit) {
  const std::string body = fetcher.fetchPage(url("huge-body"));
  // The body stops at exactly the default maxBodyBytes, not short of it and not past it.
  EXPECT_EQ(body.size(), FetchLimits{}.maxBodyBytes);
  EXPECT_EQ(statusOf(body), status::kUnknownError) << "the marker lies past the limit";
}

TEST_F(CurlFetch, UnreachableServiceOrNoHttpUrlGivesNothing) {
  for (const std::string_view url : test::kUrlsWithoutAnswer) EXPECT_EQ(fetcher.fetchPage(url), "") << url;
}

TEST_F(CurlFetch, AnAnswerThatNeverComesEndsAtTheTotalDeadline) {
  FetchLimits limits;
  // Only 1500 ms in total; "never-answer" sends nothing, so the fetch returns "" once this
  // deadline passes.
  limits.totalDeadlineMs = 1500;
  CurlFetcher shortFetcher(limits);
  EXPECT_EQ(shortFetcher.fetchPage(url("never-answer")), "");
}

TEST_F(CurlFetch, TheDeadlineKeepsWhatWasReadBeforeIt) {
  const std::string page = fetcher.fetchPage(url());
  FetchLimits limits;
  limits.totalDeadlineMs = 300;  // shorter than the pauses of the piecewise answer
  CurlFetcher shortFetcher(limits);
  // With a 300 ms deadline the fetch ends midway, and the bytes read so far are kept as a strict
  // prefix of the plain page.
  const std::string body = shortFetcher.fetchPage(url("slow-chunks"));
  EXPECT_LT(body.size(), page.size());
  EXPECT_TRUE(page.starts_with(body));
}

TEST_F(CurlFetch, ACancelEndsAFetchThatWaits) {
  std::atomic<bool> cancelled{false};
  // The fetcher is given this predicate, which turns true once the thread below sets the flag
  // after 300 ms.
  CurlFetcher cancellable(FetchLimits{}, [&cancelled] { return cancelled.load(); });
  std::thread cancel([&cancelled] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    cancelled = true;
  });
  // Without the cancel this would wait the whole 60-second deadline; the test's own time-out catches that.
  EXPECT_EQ(cancellable.fetchPage(url("never-answer")), "");
  // Joined before the flag goes out of scope, because the thread still refers to it.
  cancel.join();
}

}  // namespace
}  // namespace quorvane
