// Runs the real quorvane-service on a free loopback port and talks to it over
// plain sockets, checking the bytes on the wire.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "service/parcel_data.h"
#include "service/tracking_pages.h"

// The child is started with this process's environment through posix_spawn.
extern char** environ;

namespace quorvane::service {
namespace {

constexpr int kWaitSeconds = 10;  // upper bound of any single wait, never reached when all is well

// The service as a child process, stopped with SIGTERM when dropped. With
// openFileLimit it starts with that few file descriptors allowed.
class ServiceProcess {
 public:
  // Port 0 lets the system pick a free port, which the child prints and readListeningPort reads.
  // extraArgs come after the defaults, so a test can add options such as a bar limit.
  explicit ServiceProcess(const std::vector<std::string>& extraArgs, std::optional<rlim_t> openFileLimit = {}) {
    std::vector<std::string> args = {QUORVANE_SERVICE_EXE, "--port", "0", "--data",
                                     std::string(QUORVANE_DEMO_DIR) + "/parcels.txt"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must outlive the spawn.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    // out[1] becomes the child's stdout; this process keeps only out[0], to read the listening
    // line.
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The child closes both original pipe descriptors after the dup, so its fd 1 is the only
    // writer left.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);  // the request log
    rlimit ownLimit{};
    ::getrlimit(RLIMIT_NOFILE, &ownLimit);
    if (openFileLimit) {  // the child inherits the limit; this process gets its own back at once
      const rlimit lowered{*openFileLimit, ownLimit.rlim_max};
      ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    // posix_spawn returns its error number instead of setting errno. The lowered limit is undone
    // right after, whether or not the spawn worked.
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    if (openFileLimit) ::setrlimit(RLIMIT_NOFILE, &ownLimit);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    stdout_ = out[0];
    if (spawned != 0) {
      ::close(stdout_);
      throw std::runtime_error("cannot start " + args[0]);
    }
    // A constructor that throws runs no destructor, so the child is killed here before the error
    // goes on.
    try {
      port_ = readListeningPort();
    } catch (...) {
      kill();
      throw;
    }
  }

  ~ServiceProcess() {
    // A child that was already reaped has pid_ -1. Otherwise SIGTERM gets up to kWaitSeconds
    // before SIGKILL.
    if (pid_ > 0 && !stop()) kill();
    ::close(stdout_);
  }

  unsigned short port() const { return port_; }

  // Processor time the service has used so far, all its threads together.
  std::chrono::milliseconds cpuTime() const {
    // Linux only: the fields of /proc/PID/stat, read whole into one line.
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    const std::string line(std::istreambuf_iterator<char>(stat), {});
    std::istringstream fields(line.substr(line.rfind(')') + 2));  // the name may hold spaces
    std::string field;
    long ticks = 0;
    // i starts at 3 because the text after ") " begins with the third field, so i equals the field
    // number. Fields 14 and 15 are counted in clock ticks.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i >= 14) ticks += std::stol(field);  // utime, stime
    }
    // Ticks to milliseconds: at 100 ticks per second, 250 ticks give 2500 ms.
    return std::chrono::milliseconds(ticks * 1000 / ::sysconf(_SC_CLK_TCK));
  }

  // SIGTERM, then the exit status; nullopt if it did not end in time.
  std::optional<int> stop() {
    ::kill(pid_, SIGTERM);
    // Polls every 10 ms, at most kWaitSeconds * 100 = 1000 times, which is about 10 seconds. The
    // result is the raw wait status, so 0 means exit code 0 without a signal.
    for (int i = 0; i < kWaitSeconds * 100; ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        // The child is reaped, so the destructor must not signal this pid again.
        pid_ = -1;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }

 private:
  // SIGKILL, then a blocking waitpid so the child does not linger unreaped.
  void kill() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // The first stdout line is "listening on 127.0.0.1:PORT".
  unsigned short readListeningPort() {
    std::string line;
    char c = 0;
    // Reads one byte at a time so nothing past the first newline is taken from the pipe. The loop
    // ends at 200 bytes, a poll timeout, end of file or the newline.
    pollfd ready{stdout_, POLLIN, 0};
    while (line.size() < 200 && ::poll(&ready, 1, kWaitSeconds * 1000) == 1 && ::read(stdout_, &c, 1) == 1 &&
           c != '\n') {
      line += c;
    }
    const std::string prefix = "listening on 127.0.0.1:";
    if (!line.starts_with(prefix)) {
      throw std::runtime_error("service did not start (first line \"" + line + "\"); run it by hand to see why");
    }
    return static_cast<unsigned short>(std::stoul(line.substr(prefix.size())));
  }

  pid_t pid_ = -1;
  int stdout_ = -1;
  unsigned short port_ = 0;
};

struct Response {
  std::string head;  // status line and headers, without the blank line
  std::string body;
  int readError = 0;  // errno of the read that ended the exchange; 0 for a clean close

  // Without the header there is no length; a value that is not a number makes stoul throw.
  std::optional<std::size_t> contentLength() const {
    return header("Content-Length") ? std::optional(std::stoul(*header("Content-Length"))) : std::nullopt;
  }

  std::optional<std::string> header(const std::string& name) const {
    // The key starts with CRLF, so only a whole header name at the start of a line matches. The
    // match is case-sensitive, needs exactly one space after the colon, and the first occurrence
    // wins.
    const std::string key = "\r\n" + name + ": ";
    const std::size_t at = head.find(key);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t start = at + key.size();
    // The head has lost its blank line, so the last header has no CRLF after it. find then gives
    // npos, and substr takes the rest of head.
    return head.substr(start, head.find("\r\n", start) - start);
  }
};

// One loopback connection whose reads give up after kWaitSeconds.
class Client {
 public:
  explicit Client(unsigned short port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    // With SO_RCVTIMEO, a silent server makes recv fail after kWaitSeconds instead of hanging the
    // test.
    const timeval timeout{kWaitSeconds, 0};
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("cannot connect");
    }
  }
  ~Client() { ::close(socket_); }
  int descriptor() const { return socket_; }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  void send(std::string_view bytes) {
    // With MSG_NOSIGNAL, writing to a connection the server has closed fails here instead of
    // raising SIGPIPE.
    ASSERT_EQ(::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }

  // Everything until the server closes the connection (or the read fails).
  Response readToEnd() {
    std::string bytes;
    int error = 0;
    for (char buffer[65536];;) {
      // recv returns 0 for an orderly close, recorded as error 0. It returns -1 for a failure,
      // whose errno (such as ECONNRESET) is kept.
      const ssize_t n = ::recv(socket_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        error = n == 0 ? 0 : errno;
        break;
      }
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    Response response = split(bytes);
    response.readError = error;
    return response;
  }

  // One response, its end found by its Content-Length; the connection stays usable.
  Response readOneResponse() {
    std::string bytes;
    std::optional<Response> response;
    // Once the blank line has arrived, the head is split again after every read. A response
    // without Content-Length ends with its head.
    while (!response || response->body.size() < response->contentLength().value_or(0)) {
      char buffer[4096];
      const ssize_t n = ::recv(socket_, buffer, sizeof buffer, 0);
      if (n <= 0) throw std::runtime_error("connection ended within a response");
      bytes.append(buffer, static_cast<std::size_t>(n));
      if (bytes.find("\r\n\r\n") != std::string::npos) response = split(bytes);
    }
    return *response;
  }

 private:
  // Without a blank line every byte counts as head and the body stays empty.
  static Response split(const std::string& bytes) {
    const std::size_t end = bytes.find("\r\n\r\n");
    if (end == std::string::npos) return {bytes, "", 0};
    return {bytes.substr(0, end), bytes.substr(end + 4), 0};
  }

  int socket_;
};

// By default this sends HTTP/1.0 without keep-alive, so the service closes after answering and
// readToEnd returns. versionAndHeaders must end in CRLF.
std::string get(const std::string& target, const std::string& versionAndHeaders = "HTTP/1.0\r\n") {
  return "GET " + target + " " + versionAndHeaders + "Host: 127.0.0.1\r\n\r\n";
}

const std::string kKnownTarget = "/wap_result.jsp?rand=20120517&id=xjkd&fromWeb=null&&postid=XJ1000000001";

class ServiceSocketTest : public ::testing::Test {
 protected:
  // The shared service starts once for the suite, with a bar limit of 0. A start failure is kept,
  // so each test fails in SetUp with the reason.
  static void SetUpTestSuite() {
    try {
      service_ = std::make_unique<ServiceProcess>(std::vector<std::string>{"--bar-limit", "0"});
    } catch (const std::exception& error) {
      startError_ = error.what();
    }
  }
  static void TearDownTestSuite() {
    if (!service_) return;
    // stop returns the raw wait status, so 0 is a normal exit with code 0.
    EXPECT_EQ(service_->stop(), 0) << "exits cleanly on SIGTERM";
    service_.reset();
  }
  void SetUp() override { ASSERT_TRUE(service_) << startError_; }

  // Opens one fresh connection per request and reads until the service closes it.
  static Response exchange(const std::string& request) {
    Client client(service_->port());
    client.send(request);
    return client.readToEnd();
  }
  static inline std::unique_ptr<ServiceProcess> service_;
  static inline std::string startError_;
};

TEST_F(ServiceSocketTest, KnownNumberPageAsTheToolAsksForIt) {
  // The demo file is parsed as the service parses it, so the expected headline and first entry
  // time come from the same data.
  std::ifstream file(QUORVANE_DEMO_DIR "/parcels.txt", std::ios::binary);
  const ParcelData data = parseParcelData(std::string(std::istreambuf_iterator<char>(file), {})).data;
  const Parcel* parcel = findParcel(data, "xjkd", "XJ1000000001");
  ASSERT_NE(parcel, nullptr);

  const Response response = exchange(get(kKnownTarget));
  EXPECT_EQ(response.readError, 0);
  EXPECT_TRUE(response.head.starts_with("HTTP/1.1 200 OK\r\n")) << response.head;
  EXPECT_EQ(response.header("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(response.contentLength(), response.body.size());
  EXPECT_NE(response.body.find(kKnownMarker), std::string::npos);
  EXPECT_NE(response.body.find("<p style='color:#F21818;'>" + parcel->headline + "</p>\n<p>&middot;" +
                               parcel->entries.front().time + "<br /> "),
            std::string::npos);
}

TEST_F(ServiceSocketTest, KeepsTheConnectionOnlyWhenTheRequestAsksAndAddsNoConnectionHeaderOfItsOwn) {
  // HTTP/1.0 closes unless the request asks for keep-alive, and HTTP/1.1 stays open unless it asks
  // to close. Only the last row's reply carries a Connection header: the close the request asked
  // for.
  const struct {
    std::string versionAndHeaders;
    bool closed;
    std::optional<std::string> connectionHeader;
  } cases[] = {
      {"HTTP/1.0\r\n", true, std::nullopt},
      {"HTTP/1.0\r\nConnection: keep-alive\r\n", false, std::nullopt},
      {"HTTP/1.1\r\n", false, std::nullopt},
      {"HTTP/1.1\r\nConnection: close\r\n", true, "close"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.versionAndHeaders);
    Client client(service_->port());
    client.send(get(kKnownTarget, c.versionAndHeaders));
    const Response first = client.readOneResponse();
    EXPECT_TRUE(first.head.starts_with("HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(first.header("Connection"), c.connectionHeader);
    // A closed connection yields no more bytes and ends in an orderly close. An open one answers a
    // second request with the same page.
    if (c.closed) {
      const Response rest = client.readToEnd();
      EXPECT_EQ(rest.head + rest.body, "");
      EXPECT_EQ(rest.readError, 0) << "closed normally";
    } else {
      client.send(get(kKnownTarget, c.versionAndHeaders));
      EXPECT_EQ(client.readOneResponse().body, first.body);
    }
  }
}

TEST_F(ServiceSocketTest, EchoRequestReturnsTheRequestHeadAsSent) {
  // Odd header casing, a repeated header and the given order must all come back byte for byte,
  // blank line included.
  const std::string request =
      "GET /wap_result.jsp?id=xjkd&fault=echo-request&&postid=XJ1000000001 HTTP/1.1\r\n"
      "Host: 127.0.0.1:8370\r\n"
      "user-AGENT: QuorvaneTest/1.0\r\n"
      "Accept: */*\r\n"
      "X-Second: 2\r\n"
      "X-Second: again\r\n"
      "Connection: close\r\n"
      "\r\n";
  const Response response = exchange(request);
  EXPECT_EQ(response.header("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(response.body, request);
}

TEST_F(ServiceSocketTest, ByteLevelFaults) {
  // True when the whole known marker lies within the first limit bytes of the body.
  const auto markerBefore = [](const Response& r, std::size_t limit) {
    const std::size_t at = r.body.find(kKnownMarker);
    return at != std::string::npos && at + kKnownMarker.size() <= limit;
  };
  const struct {
    std::string fault;
    std::function<void(const Response&)> check;
  } cases[] = {
      {"short-length",
       [&](const Response& r) {
         EXPECT_EQ(r.readError, 0);
         // The service sends the whole body but announces only half; its clean close is what ends
         // the read.
         EXPECT_EQ(r.contentLength(), r.body.size() / 2) << "announces half, sends all";
       }},
      {"long-length",
       [&](const Response& r) {
         EXPECT_EQ(r.readError, 0);
         // Announces 1000 more bytes than it sends, then closes cleanly.
         EXPECT_EQ(r.contentLength(), r.body.size() + 1000);
       }},
      {"cut-in-char",
       [&](const Response& r) {
         EXPECT_EQ(r.readError, 0);
         EXPECT_LT(r.body.size(), r.contentLength().value_or(0));
         EXPECT_TRUE(markerBefore(r, r.body.size()));
         ASSERT_FALSE(r.body.empty());
         // A byte with both top bits set is a UTF-8 lead byte, so the body stops before that
         // character's continuation bytes.
         EXPECT_EQ(static_cast<unsigned char>(r.body.back()) & 0xC0, 0xC0) << "ends inside a character";
       }},
      {"reset-body", [&](const Response& r) { EXPECT_EQ(r.readError, ECONNRESET); }},
      {"empty-reply",
       [&](const Response& r) {
         EXPECT_EQ(r.readError, 0);
         EXPECT_EQ(r.head + r.body, "");
       }},
      {"huge-body",
       [&](const Response& r) {
         EXPECT_EQ(r.readError, 0);
         // 20 << 20 is 20971520 bytes, and all of them arrive. The marker appears only past the
         // first 17 << 20 = 17825792 bytes.
         EXPECT_EQ(r.contentLength(), std::size_t{20} << 20);
         EXPECT_EQ(r.body.size(), std::size_t{20} << 20);
         EXPECT_FALSE(markerBefore(r, std::size_t{17} << 20));
         EXPECT_TRUE(markerBefore(r, r.body.size()));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    c.check(exchange(get(kKnownTarget + "&fault=" + c.fault)));
  }
}

TEST_F(ServiceSocketTest, ServesManySequentialConnections) {
  // 400 connections one after another, each of which must be answered and closed normally.
  for (int i = 0; i < 400; ++i) {
    const Response response = exchange(get(kKnownTarget));
    ASSERT_TRUE(response.head.starts_with("HTTP/1.1 200 OK\r\n")) << "connection " << i;
    ASSERT_EQ(response.readError, 0) << "connection " << i << " was not closed after the answer";
  }
}

TEST(ServiceProcessTest, BarsAClientOverTheLimit) {
  // This test runs its own process, because the suite's service has a bar limit of 0. At 2 queries
  // per 60 seconds, the third from the same loopback address is barred.
  ServiceProcess service({"--bar-limit", "2", "--bar-window", "60"});
  const auto ask = [&] {
    Client client(service.port());
    client.send(get(kKnownTarget));
    return client.readToEnd().body;
  };
  EXPECT_NE(ask().find(kKnownMarker), std::string::npos);
  EXPECT_NE(ask().find(kKnownMarker), std::string::npos);
  EXPECT_NE(ask().find(kBarredMarker), std::string::npos);
}

TEST(ServiceProcessTest, StopsCleanlyOnSigtermWhileHoldingAConnectionOpen) {
  ServiceProcess service({"--bar-limit", "0"});
  Client held(service.port());
  // never-answer takes the request and sends nothing, which keeps this connection open.
  held.send(get(kKnownTarget + "&fault=never-answer"));
  // A full exchange on a second connection lets the server take up the first request meanwhile.
  Client other(service.port());
  other.send(get(kKnownTarget));
  EXPECT_NE(other.readToEnd().body.find(kKnownMarker), std::string::npos);

  // SIGTERM must end the service with status 0 even while that connection is held. The held client
  // then sees an orderly close with no bytes.
  EXPECT_EQ(service.stop(), 0);
  const Response rest = held.readToEnd();
  EXPECT_EQ(rest.head + rest.body, "") << "nothing was ever answered";
}

// Past the cap a connection is closed unanswered: clients that hold their
// connections cannot make the service start threads without end.
TEST(ServiceProcessTest, ConnectionsPastTheCapAreClosedUnanswered) {
  // A cap of one connection, which the held never-answer connection fills.
  ServiceProcess service({"--bar-limit", "0", "--max-connections", "1"});
  auto held = std::make_unique<Client>(service.port());
  held->send(get(kKnownTarget + "&fault=never-answer"));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // its thread takes it up
  Client refused(service.port());                               // closed before it could ask anything
  const Response none = refused.readToEnd();
  EXPECT_EQ(none.head + none.body, "");

  // Dropping the held client ends its connection's thread; after a pause, a new connection is
  // served.
  held.reset();  // its thread ends: there is room again
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Client served(service.port());
  served.send(get(kKnownTarget));
  EXPECT_NE(served.readToEnd().body.find(kKnownMarker), std::string::npos);
  EXPECT_EQ(service.stop(), 0);
}

// A client that sends its request's head one byte at a time, each well within
// the read timeout, still loses the connection at the head's deadline.
TEST(ServiceProcessTest, ARequestHeadThatDribblesEndsAtItsDeadline) {
  // The request head must arrive within one second of the connection.
  ServiceProcess service({"--bar-limit", "0", "--head-deadline", "1"});
  Client client(service.port());
  const std::string request = get(kKnownTarget);
  const auto start = std::chrono::steady_clock::now();
  // About 105 bytes at 100 ms each would take over ten seconds. The loop gives up after five, and
  // a failed send means the service has already closed.
  for (std::size_t at = 0; at < request.size() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5);
       ++at) {
    if (::send(client.descriptor(), request.data() + at, 1, MSG_NOSIGNAL) != 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const Response rest = client.readToEnd();
  EXPECT_EQ(rest.head + rest.body, "");
  // The close comes well before a full dribble would finish, so the head deadline ended it, not
  // the read timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

// Out of descriptors, accept fails while the connection stays queued. A service
// that tries again at once spins a whole processor until a descriptor comes free.
TEST(ServiceProcessTest, OutOfDescriptorsTheServiceWaitsInsteadOfSpinning) {
  // The child may hold only 32 descriptors, fewer than the 48 connections opened below, so some
  // stay queued and unaccepted.
  ServiceProcess service({"--bar-limit", "0"}, 32);
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 48; ++i) clients.push_back(std::make_unique<Client>(service.port()));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // it accepts what it can, then meets the limit
  const auto before = service.cpuTime();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  // Over one second the service may use less than 300 ms of processor time.
  EXPECT_LT(service.cpuTime() - before, std::chrono::milliseconds(300)) << "the accept loop spins";

  // Dropping every client frees the child's descriptors, so a new connection must be accepted and
  // answered.
  clients.clear();  // the descriptors come free: the service serves again
  Client client(service.port());
  client.send(get(kKnownTarget));
  EXPECT_NE(client.readToEnd().body.find(kKnownMarker), std::string::npos);
  EXPECT_EQ(service.stop(), 0);
}

}  // namespace
}  // namespace quorvane::service
