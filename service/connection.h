#pragma once
// Serves one accepted connection on the calling thread: reads requests, answers
// each as chooseReply and planDelivery say, and ends the connection as planned.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <chrono>
#include <string>

#include "service/bar_window.h"
#include "service/connection_registry.h"
#include "service/parcel_data.h"

namespace quorvane::service {

struct ServiceContext {
  const ParcelData& data;
  BarWindow& bar;
  boost::asio::ssl::context* tls = nullptr;  // set: every connection is TLS with this certificate
  std::string redirectOrigin;                // set ("https://HOST:PORT"): every request is sent there with a 302
  // A TLS handshake, or a request's line and headers, however slowly the client sends them.
  std::chrono::seconds headDeadline{20};
};

// Returns with the socket closed (or reset); ticket no longer refers to it then.
void serveConnection(boost::asio::ip::tcp::socket& socket, ConnectionTicket& ticket, const ServiceContext& context);

}  // namespace quorvane::service
