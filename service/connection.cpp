#include "service/connection.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>

#include <array>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/rfc7230.hpp>
#include <boost/beast/http/string_body.hpp>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "service/access_log.h"
#include "service/delivery.h"
#include "service/huge_body.h"
#include "service/reply.h"
#include "service/timed_socket.h"

namespace quorvane::service {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using Request = http::request<http::string_body>;

constexpr std::chrono::seconds kIoTimeout{30};
constexpr std::chrono::seconds kTlsCloseTimeout{1};
constexpr std::chrono::seconds kHoldOpenLimit{120};
constexpr std::chrono::milliseconds kLateClosePause{20};
// Before a reset: a client that reads after a moment (an asynchronous one, in
// a worker of its own) would otherwise find the reset ahead of the bytes it
// was sent, and the fault would test a different cut each time.
constexpr std::chrono::milliseconds kResetPause{100};
constexpr unsigned kMaxRequestsPerConnection = 10000;
constexpr std::uint32_t kHeaderLimit = 64 * 1024;
constexpr std::uint64_t kBodyLimit = 1024 * 1024;

void logLine(const std::string& line) {
  static std::mutex mutex;
  const std::lock_guard lock(mutex);
  std::cerr << line << '\n' << std::flush;
}

std::string requestLine(const Request& request) {
  const unsigned version = request.version();
  return std::string(request.method_string()) + " " + std::string(request.target()) + " HTTP/" +
         std::to_string(version / 10) + "." + std::to_string(version % 10);
}

// The request line and headers in the order and letter case received.
std::string headText(const Request& request) {
  std::string text = requestLine(request) + "\r\n";
  for (const auto& field : request) {
    text += std::string(field.name_string()) + ": " + std::string(field.value()) + "\r\n";
  }
  return text + "\r\n";
}

ConnectionWish wishOf(const Request& request) {
  return {request.keep_alive(), http::token_list(request[http::field::connection]).exists("close")};
}

template <class Stream>
bool writeAll(Stream& stream, std::string_view bytes) {
  boost::system::error_code ec;
  asio::write(stream, asio::buffer(bytes.data(), bytes.size()), ec);
  return !ec;
}

template <class Stream>
bool writeInPieces(Stream& stream, std::string_view bytes, std::size_t pieceSize, std::chrono::milliseconds pause) {
  for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
    if (at > 0) std::this_thread::sleep_for(pause);
    if (!writeAll(stream, bytes.substr(at, pieceSize))) return false;
  }
  return true;
}

template <class Stream>
bool send(Stream& stream, const Delivery& delivery) {
  if (delivery.pieceSize > 0 && delivery.statusLineAtOnce) {
    const std::size_t statusLineEnd = delivery.head.find("\r\n") + 2;
    return writeAll(stream, std::string_view(delivery.head).substr(0, statusLineEnd)) &&
           writeInPieces(stream, delivery.head.substr(statusLineEnd) + delivery.body, delivery.pieceSize,
                         delivery.piecePause);
  }
  if (delivery.pieceSize > 0 && delivery.headAtOnce) {
    return writeAll(stream, delivery.head) &&
           writeInPieces(stream, delivery.body, delivery.pieceSize, delivery.piecePause);
  }
  if (delivery.pieceSize > 0) {
    return writeInPieces(stream, delivery.head + delivery.body, delivery.pieceSize, delivery.piecePause);
  }
  if (delivery.hugeBody) {
    return writeAll(stream, delivery.head) &&
           streamHugeBody([&](std::string_view piece) { return writeAll(stream, piece); });
  }
  boost::system::error_code ec;
  const std::array buffers{asio::buffer(delivery.head), asio::buffer(delivery.body)};
  asio::write(stream, buffers, ec);
  return !ec;
}

// Reads and drops whatever the client still sends, until it closes or the limit passes.
template <class Stream>
void holdUntilClientCloses(Stream& stream, TimedSocket& socket) {
  socket.setTimeout(kHoldOpenLimit);
  std::array<char, 4096> sink;
  boost::system::error_code ec;
  while (!ec) stream.read_some(asio::buffer(sink), ec);
}

// A reset right away would drop bytes not yet handed to the client: wait briefly until they are.
void waitForSendQueueToEmpty(asio::ip::tcp::socket& socket) {
  for (int tries = 0; tries < 100; ++tries) {
    int unsent = 0;
    if (::ioctl(socket.native_handle(), SIOCOUTQ, &unsent) != 0 || unsent == 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void endConnection(asio::ip::tcp::socket& socket, Ending ending) {
  boost::system::error_code ec;
  if (ending == Ending::kReset) {
    waitForSendQueueToEmpty(socket);
    std::this_thread::sleep_for(kResetPause);
    socket.set_option(asio::socket_base::linger(true, 0), ec);  // close now sends RST
  } else {
    if (ending == Ending::kCloseLate) std::this_thread::sleep_for(kLateClosePause);
    socket.shutdown(asio::socket_base::shutdown_send, ec);
  }
  socket.close(ec);
}

// The plain port beside a TLS one: every request goes to the same target there.
Reply redirectReply(const std::string& origin, const Request& request) {
  Reply reply;
  reply.status = 302;
  reply.location = origin + std::string(request.target());
  reply.body = "moved to " + reply.location + "\n";
  reply.contentType = "text/plain; charset=utf-8";
  reply.label = "to-tls";
  return reply;
}

// Answers requests on the stream until the connection is to end; returns how.
template <class Stream>
Ending serveRequests(Stream& stream, TimedSocket& socket, const std::string& clientAddress,
                     const ServiceContext& context) {
  boost::beast::flat_buffer buffer;
  for (unsigned served = 0; served < kMaxRequestsPerConnection; ++served) {
    http::request_parser<http::string_body> parser;
    parser.header_limit(kHeaderLimit);
    parser.body_limit(kBodyLimit);
    boost::system::error_code ec;
    socket.setDeadline(std::chrono::steady_clock::now() + context.headDeadline);
    http::read(stream, buffer, parser, ec);
    socket.setDeadline(std::nullopt);
    if (ec) return Ending::kClose;  // the client closed, stalled, or sent no valid HTTP
    const Request& request = parser.get();
    const IncomingRequest incoming{clientAddress, std::string(request.target()), headText(request)};
    const Reply reply = context.redirectOrigin.empty()
                            ? chooseReply(context.data, context.bar, incoming, BarWindow::Clock::now())
                            : redirectReply(context.redirectOrigin, request);
    logLine(formatAccessLine(clientAddress, requestLine(request), reply));
    const Delivery delivery = planDelivery(reply, wishOf(request));
    const Ending ending = send(stream, delivery) ? delivery.ending : Ending::kClose;
    if (ending == Ending::kHoldOpen) holdUntilClientCloses(stream, socket);
    if (ending != Ending::kAwaitNextRequest) return ending;
  }
  return Ending::kClose;
}

// A handshake that fails (a client that does not trust the certificate, say)
// ends the connection before any request is read, so none is logged.
Ending serveTls(TimedSocket& socket, const std::string& clientAddress, const ServiceContext& context) {
  boost::asio::ssl::stream<TimedSocket&> tls(socket, *context.tls);
  boost::system::error_code ec;
  socket.setDeadline(std::chrono::steady_clock::now() + context.headDeadline);
  tls.handshake(boost::asio::ssl::stream_base::server, ec);
  socket.setDeadline(std::nullopt);
  if (ec) return Ending::kClose;
  const Ending ending = serveRequests(tls, socket, clientAddress, context);
  if (ending != Ending::kReset) {
    socket.setTimeout(kTlsCloseTimeout);
    tls.shutdown(ec);  // close_notify, so the client can tell the end from a cut
  }
  return ending;
}

}  // namespace

void serveConnection(asio::ip::tcp::socket& socket, ConnectionTicket& ticket, const ServiceContext& context) {
  boost::system::error_code ec;
  const auto remote = socket.remote_endpoint(ec);
  const std::string clientAddress = ec ? "?" : remote.address().to_string();
  // A TLS answer goes out as several records, each its own send: without this,
  // each waits for the client's delayed acknowledgement of the one before.
  socket.set_option(asio::ip::tcp::no_delay(true), ec);
  TimedSocket stream(socket, kIoTimeout);
  const Ending ending =
      context.tls ? serveTls(stream, clientAddress, context) : serveRequests(stream, stream, clientAddress, context);
  ticket.forgetSocket();
  endConnection(socket, ending);
}

}  // namespace quorvane::service
