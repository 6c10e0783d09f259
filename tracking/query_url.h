#pragma once
// The request URL of the tracking service's mobile result page.

#include <string>
#include <string_view>

namespace quorvane {

// The tracking service's address, fixed when the program is built:
// https://HOST[:PORT], http://HOST[:PORT] or HOST[:PORT] (plain HTTP).
std::string_view serviceHost();

// Whether address has one of those three forms: HOST a name or IPv4 address,
// PORT from 1 to 65535.
bool isServiceAddress(std::string_view address);

// "http://HOST[:PORT]" or "https://HOST[:PORT]" of a service address.
std::string serviceOrigin(std::string_view address);

// Every byte that is not an unreserved URL character (letters, digits, "-",
// ".", "_", "~") as %XX, so that no number or code can cut the request short,
// add a query key or send raw control or GBK bytes.
std::string percentEncode(std::string_view bytes);

// The URL of a query to the build's service host.
std::string buildQueryUrl(std::string_view companyCode, std::string_view trackingNumber);
// The same URL at another service address, which is taken as it stands.
std::string buildQueryUrl(std::string_view host, std::string_view companyCode, std::string_view trackingNumber);

}  // namespace quorvane
