#pragma once
// What every fetch (libcurl natively, WinINet under Wine) makes of TLS: which
// stand-in service presents which test certificate, how the URL reaches it,
// and whether the page comes back. Where it must not, the serving service
// logs no request: nothing was sent where it could be read.

#include <string>
#include <string_view>

namespace quorvane::test {

// The stand-in services a TLS test starts, each with its own log.
enum class TlsService {
  Trusted,    // server.pem: 127.0.0.1, signed by the trusted test CA, with a plain port redirecting to it
  WrongName,  // wrong-name.pem: for other.test
  Untrusted,  // untrusted.pem: signed by a CA nobody trusts
  Expired,    // expired.pem
  Plain,      // no TLS at all
};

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

// The certificate file (and key, with ".key" for ".pem") of each TLS service.
inline std::string_view certificateOf(TlsService service) {
  switch (service) {
    case TlsService::Trusted:
      return "server.pem";
    case TlsService::WrongName:
      return "wrong-name.pem";
    case TlsService::Untrusted:
      return "untrusted.pem";
    case TlsService::Expired:
      return "expired.pem";
    case TlsService::Plain:
      break;
  }
  return {};
}

// The query path the cases ask, after the origin; the down-to-http case adds the plain origin.
inline constexpr std::string_view kTlsQueryPath =
    "/wap_result.jsp?rand=20120517&id=xjkd&fromWeb=null&&postid=XJ1000000001";
// The one other tests ask the same services, so that their requests never show in the cases' logs.
inline constexpr std::string_view kOtherQueryPath =
    "/wap_result.jsp?rand=20120517&id=xjkd&fromWeb=null&&postid=XJ1000000002";

// "127.0.0.1:PORT" of each service, and of the trusted one's plain port.
struct TlsServiceHosts {
  std::string trusted, wrongName, untrusted, expired, plain, trustedPlainPort;

  const std::string& of(TlsService service) const {
    switch (service) {
      case TlsService::Trusted:
        return trusted;
      case TlsService::WrongName:
        return wrongName;
      case TlsService::Untrusted:
        return untrusted;
      case TlsService::Expired:
        return expired;
      case TlsService::Plain:
        break;
    }
    return plain;
  }
};

inline std::string tlsCaseUrl(const TlsFetchCase& testCase, const TlsServiceHosts& hosts) {
  const std::string path(kTlsQueryPath);
  switch (testCase.route) {
    case TlsRoute::PlainToHttps:
      return "http://" + hosts.trustedPlainPort + path;
    case TlsRoute::HttpsDownToHttp:
      return "https://" + hosts.trusted + path + "&fault=redirect&to=http://" + hosts.plain;
    case TlsRoute::Https:
      break;
  }
  return "https://" + hosts.of(testCase.service) + path;
}

// Whether a service's log shows a request for the number the cases ask for.
inline bool logShowsQuery(std::string_view log) { return log.find("postid=XJ1000000001") != std::string_view::npos; }

}  // namespace quorvane::test
