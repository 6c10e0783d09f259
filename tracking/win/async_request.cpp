#include "tracking/win/async_request.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace quorvane {
namespace {

// Nothing is read from or written to the URL cache; every answer is fresh.
// Redirects are followed by the fetch itself, one checked step at a time.
constexpr DWORD kRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT;
// TLS with the system's certificate checks, all of them. A plain request may
// be redirected to https without Windows stopping at its warning (12039).
constexpr DWORD kSecureFlags = INTERNET_FLAG_SECURE;
constexpr DWORD kPlainFlags = INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;

// How long a wait lasts at most before the cancel test is asked again.
constexpr DWORD kPollMs = 100;

constexpr std::size_t kReadBufferSize = 64 * 1024;

void setTimeout(HINTERNET handle, DWORD option, DWORD milliseconds) {
  InternetSetOptionA(handle, option, &milliseconds, sizeof(milliseconds));  // the size must be exactly a DWORD's
}

FetchFailure failureOf(DWORD error) {
  switch (error) {
    case ERROR_INTERNET_CANNOT_CONNECT:
      return FetchFailure::Refused;
    case ERROR_INTERNET_TIMEOUT:
      return FetchFailure::TimedOut;
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
      return FetchFailure::NameNotFound;
    // Every certificate error alike: none is a hiccup to retry (Wine reports an unknown CA as 12057).
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_INVALID_CA:
    case ERROR_INTERNET_SEC_CERT_ERRORS:
    case ERROR_INTERNET_SEC_CERT_NO_REV:
    case ERROR_INTERNET_SEC_CERT_REV_FAILED:
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR:
    case ERROR_INTERNET_SEC_INVALID_CERT:
    case ERROR_INTERNET_SEC_CERT_REVOKED:
      return FetchFailure::Tls;
    default:
      return FetchFailure::Other;
  }
}

}  // namespace

// What a request shares with the status callback; the callback holds it until
// WinINet reports the request handle closed.
struct AsyncRequest::State {
  State() : completed(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}
  ~State() {
    if (completed) CloseHandle(completed);
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  HANDLE completed;  // set when a background call ends
  std::atomic<DWORD_PTR> result{0};
  std::atomic<DWORD> error{0};
  // Where background calls write; they may outlive the fetch that made them.
  DWORD available = 0;
  DWORD bytesRead = 0;
  std::vector<char> buffer = std::vector<char>(kReadBufferSize);
};

namespace {

using StateHolder = std::shared_ptr<AsyncRequest::State>;

void CALLBACK onStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information, DWORD) {
  if (context == 0) return;  // the connection handles carry none
  auto* holder = reinterpret_cast<StateHolder*>(context);
  if (status == INTERNET_STATUS_REQUEST_COMPLETE) {
    const auto* end = static_cast<const INTERNET_ASYNC_RESULT*>(information);
    (*holder)->result = end->dwResult;
    (*holder)->error = end->dwError;
    SetEvent((*holder)->completed);
  } else if (status == INTERNET_STATUS_HANDLE_CLOSING) {
    delete holder;  // the last report for this request
  }
}

}  // namespace

void listenForCompletions(HINTERNET session) { InternetSetStatusCallbackA(session, onStatus); }

void setStepTimeouts(HINTERNET handle, const FetchLimits& limits, DWORD atMostMs) {
  setTimeout(handle, INTERNET_OPTION_CONNECT_TIMEOUT, std::min<DWORD>(limits.connectTimeoutMs, atMostMs));
  setTimeout(handle, INTERNET_OPTION_SEND_TIMEOUT, std::min<DWORD>(limits.sendTimeoutMs, atMostMs));
  setTimeout(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, std::min<DWORD>(limits.receiveTimeoutMs, atMostMs));
}

AsyncRequest::~AsyncRequest() {
  request_.reset();  // first: the request belongs to the connection
  connection_.reset();
}

bool AsyncRequest::waitForCompletion() {
  for (;;) {
    const DWORD left = clock_.remainingMs();
    if (left == 0) {
      failure_ = FetchFailure::TimedOut;
      return false;
    }
    if (WaitForSingleObject(state_->completed, std::min(left, kPollMs)) == WAIT_OBJECT_0) return true;
    if (clock_.cancelled()) {
      failure_ = FetchFailure::Cancelled;
      return false;
    }
  }
}

// Runs one WinINet call; when WinINet goes on with it in the background, waits
// for its end. False when it fails or the fetch ends first, with the cause set.
template <class Call>
bool AsyncRequest::run(Call call) {
  if (clock_.cancelled()) {
    failure_ = FetchFailure::Cancelled;
    return false;
  }
  ResetEvent(state_->completed);
  if (call()) return true;
  const DWORD error = GetLastError();
  if (error != ERROR_IO_PENDING) {
    failure_ = failureOf(error);
    return false;
  }
  if (!waitForCompletion()) return false;
  if (!state_->result) {
    failure_ = failureOf(state_->error);
    return false;
  }
  return true;
}

bool AsyncRequest::send(HINTERNET session, const UrlParts& url, const FetchLimits& limits) {
  state_ = std::make_shared<State>();
  if (!state_->completed) return false;
  // The port always explicit: with 0, Wine would pick it from the connection's flags, not the request's.
  connection_ = InternetHandle(
      InternetConnectA(session, url.host.c_str(), url.port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection_) return false;
  auto* holder = new StateHolder(state_);
  request_ = InternetHandle(HttpOpenRequestA(connection_.get(), "GET", url.object.c_str(), "HTTP/1.0", nullptr, nullptr,
                                             kRequestFlags | (url.secure ? kSecureFlags : kPlainFlags),
                                             reinterpret_cast<DWORD_PTR>(holder)));
  if (!request_) {
    delete holder;  // no handle, so no report that would free it
    return false;
  }
  // Each step's own time-out still bounds what WinINet does in the background.
  setStepTimeouts(request_.get(), limits, clock_.remainingMs());
  HINTERNET request = request_.get();
  return run([request] {
    return HttpSendRequestA(request, kFetchRequestHeaders, static_cast<DWORD>(-1), nullptr, 0) != FALSE;
  });
}

DWORD AsyncRequest::status() const {
  DWORD status = 0;
  DWORD size = sizeof(status);
  if (!HttpQueryInfoA(request_.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
    return 0;
  }
  return status;
}

std::string AsyncRequest::location() const {
  std::string location(2048, '\0');
  DWORD size = static_cast<DWORD>(location.size());
  if (!HttpQueryInfoA(request_.get(), HTTP_QUERY_LOCATION, location.data(), &size, nullptr)) return {};
  location.resize(size);
  return location;
}

std::string AsyncRequest::readBody(std::size_t maxBytes) {
  std::string body;
  HINTERNET request = request_.get();
  State& state = *state_;
  while (body.size() < maxBytes) {
    // After a wait in the background the count is at hand: asked again, it comes at once.
    bool answeredAtOnce = false;
    const auto query = [&] {
      answeredAtOnce = InternetQueryDataAvailable(request, &state.available, 0, 0) != FALSE;
      return answeredAtOnce;
    };
    do {
      if (!run(query)) return body;
    } while (!answeredAtOnce);
    const DWORD available = state.available;
    if (available == 0) {
      failure_ = FetchFailure::None;  // the end of the body
      return body;
    }
    const DWORD wanted =
        static_cast<DWORD>(std::min({state.buffer.size(), maxBytes - body.size(), std::size_t{available}}));
    state.bytesRead = 0;
    if (!run([&] { return InternetReadFile(request, state.buffer.data(), wanted, &state.bytesRead) != FALSE; })) {
      return body;
    }
    if (state.bytesRead == 0) {
      failure_ = FetchFailure::None;
      return body;
    }
    body.append(state.buffer.data(), state.bytesRead);
  }
  failure_ = FetchFailure::Other;  // cut at the size limit
  return body;
}

}  // namespace quorvane
