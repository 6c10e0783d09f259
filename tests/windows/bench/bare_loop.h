#pragma once
// The bare WinINet loop the end-to-end benchmark holds the import against: the
// request the program sends (HTTP/1.0, its agent, "Accept: */*",
// "Connection: close", nothing cached), a new connection for every GET, read
// to the end. Its variants add, one at a time, the calls the program's fetch
// makes beyond that, or run the program's fetch itself, so that each extra
// call's cost per GET can be read off beside the bare loop; the last adds what
// the program does with the page, short of the window.

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "tracking/fetch_request.h"
#include "tracking/query_tracking.h"
#include "tracking/query_url.h"
#include "tracking/win/wininet_fetcher.h"

namespace quorvane::test {

enum class BareVariant {
  Bare,            // send, then read into a fixed buffer until a read gives nothing
  Timeouts,        // + connect, send and receive time-outs set on each request, and the receive one before each read
  QueryAvailable,  // + InternetQueryDataAvailable before each read, reading only what it reports
  Both,            // + both of these, and the announced length asked for: the calls the fetch makes today
  Cached,          // the bare loop with WinINet's default caching (no RELOAD, no NO_CACHE_WRITE)
  Fetcher,         // the program's own WinInetFetcher, in this process
  Query,           // the program's whole summary query: that fetch, the page decoded and classified
};

struct BareVariantName {
  BareVariant variant;
  const char* name;
};

inline constexpr BareVariantName kBareVariants[] = {
    {BareVariant::Bare, "bare"},   {BareVariant::Timeouts, "timeouts"}, {BareVariant::QueryAvailable, "available"},
    {BareVariant::Both, "both"},   {BareVariant::Cached, "cached"},     {BareVariant::Fetcher, "fetcher"},
    {BareVariant::Query, "query"},
};

inline std::optional<BareVariant> bareVariantNamed(std::string_view name) {
  for (const auto& [variant, variantName] : kBareVariants) {
    if (name == variantName) return variant;
  }
  return std::nullopt;
}

class BareLoop {
 public:
  // The URL of that number under that company code, on the build's service host.
  BareLoop(BareVariant variant, std::string_view companyCode, std::string_view number)
      : variant_(variant), companyCode_(companyCode), number_(number), url_(buildQueryUrl(companyCode, number)) {
    crackUrl();
    session_ = InternetHandle(InternetOpenA(kFetchAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (variant == BareVariant::Query) compilePatterns(patterns_);
  }

  const std::string& url() const { return url_; }

  // One GET read to the end; false when it failed or brought nothing.
  bool get() {
    if (variant_ == BareVariant::Fetcher) return !fetcher_.fetchPage(url_).empty();
    if (variant_ == BareVariant::Query) {
      return queryTracking({patterns_, companyCode_, fetcher_, noHistory_}, number_, Summary) != status::kQueryFailed;
    }
    const bool timeouts = variant_ == BareVariant::Timeouts || variant_ == BareVariant::Both;
    const bool queryFirst = variant_ == BareVariant::QueryAvailable || variant_ == BareVariant::Both;
    const DWORD flags = variant_ == BareVariant::Cached ? 0 : INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE;
    InternetHandle connection(
        InternetConnectA(session_.get(), host_.c_str(), port_, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return false;
    InternetHandle request(
        HttpOpenRequestA(connection.get(), "GET", object_.c_str(), "HTTP/1.0", nullptr, nullptr, flags, 0));
    if (!request) return false;
    if (timeouts) {
      setTimeout(request.get(), INTERNET_OPTION_CONNECT_TIMEOUT, 10'000);
      setTimeout(request.get(), INTERNET_OPTION_SEND_TIMEOUT, 30'000);
      setTimeout(request.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, 30'000);
    }
    if (!HttpSendRequestA(request.get(), kFetchRequestHeaders, static_cast<DWORD>(-1), nullptr, 0)) return false;
    if (variant_ == BareVariant::Both) {
      DWORD length = 0, size = sizeof(length);
      HttpQueryInfoA(request.get(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr);
    }
    std::size_t total = 0;
    for (;;) {
      if (timeouts) setTimeout(request.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, 30'000);
      DWORD wanted = sizeof(buffer_);
      if (queryFirst) {
        DWORD available = 0;
        if (!InternetQueryDataAvailable(request.get(), &available, 0, 0) || available == 0) break;
        wanted = std::min<DWORD>(wanted, available);
      }
      DWORD read = 0;
      if (!InternetReadFile(request.get(), buffer_, wanted, &read) || read == 0) break;
      total += read;
    }
    return total > 0;
  }

 private:
  // Host, port, and path with query, as WinINet itself splits the URL.
  void crackUrl() {
    char host[256] = {}, path[2048] = {}, extra[2048] = {};
    URL_COMPONENTSA parts{};
    parts.dwStructSize = sizeof(parts);
    parts.lpszHostName = host;
    parts.dwHostNameLength = sizeof(host);
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = sizeof(path);
    parts.lpszExtraInfo = extra;
    parts.dwExtraInfoLength = sizeof(extra);
    if (!InternetCrackUrlA(url_.c_str(), 0, 0, &parts)) return;
    host_ = host;
    port_ = parts.nPort;
    object_ = std::string(path) + extra;
  }

  static void setTimeout(HINTERNET handle, DWORD option, DWORD milliseconds) {
    InternetSetOptionA(handle, option, &milliseconds, sizeof(milliseconds));
  }

  struct NoHistoryBox final : HistoryBox {
    void replaceText(std::string_view) override {}
    void appendText(std::string_view) override {}
  };

  BareVariant variant_;
  std::string companyCode_, number_, url_;
  TrackingPatterns patterns_;
  NoHistoryBox noHistory_;
  std::string host_, object_;
  INTERNET_PORT port_ = INTERNET_DEFAULT_HTTP_PORT;
  InternetHandle session_;
  WinInetFetcher fetcher_;
  char buffer_[10'240] = {};
};

}  // namespace quorvane::test
