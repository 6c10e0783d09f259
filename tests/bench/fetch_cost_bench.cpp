// The cost of a query over https against one over plain http: asks the same
// URL COUNT times through the project's fetch (libcurl natively, WinINet on
// Windows), one kept fetcher, so a TLS session can be resumed from one query to
// the next while each connection still closes after its answer. Prints how
// many answers came back and the time in milliseconds.
//
// usage: fetch_cost_bench URL COUNT [CA_FILE]   (CA_FILE natively only)

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include "tracking/win/wininet_fetcher.h"
#else
#include "tracking/posix/curl_fetcher.h"
#endif

// <chrono> itself does not compile with a GBK execution character set; <thread> brings the clocks.
#include <thread>

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s URL COUNT [CA_FILE]\n", argv[0]);
    return 2;
  }
#ifdef _WIN32
  quorvane::WinInetFetcher fetcher;
#else
  quorvane::CurlFetcher fetcher;
  if (argc == 4) fetcher.trustOnlyCertificatesIn(argv[3]);
#endif
  const int count = std::atoi(argv[2]);
  int answered = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    if (!fetcher.fetchPage(argv[1]).empty()) ++answered;
  }
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("%d %.0f\n", answered, elapsed.count());
  return 0;
}
