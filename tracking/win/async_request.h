#pragma once
// One GET on an asynchronous WinINet session. Each call that WinINet goes on
// with in the background is waited for here, at most until the fetch's deadline
// and never past a cancel: a blocked synchronous call could not be ended at all
// (closing its handle from another thread does not end it under Wine).
//
// A call abandoned at the deadline or on a cancel ends with its request handle
// closed. On Windows that aborts the call's I/O; under Wine the call runs on in
// WinINet's worker until its own step time-out (receive, send, connect) or the
// server's next byte, then frees the handle and its connection. Whatever such a
// call may still write into lives in state shared with the status callback,
// freed when WinINet reports the handle closed, never before.

#include <windows.h>
#include <wininet.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tracking/fetch_request.h"
#include "tracking/page_fetcher.h"
#include "tracking/url_parts.h"
#include "tracking/win/internet_handle.h"

namespace quorvane {

// Makes WinINet report the end of each background call of the session's requests.
void listenForCompletions(HINTERNET session);

// Connect, send and receive time-outs of a handle: the limits', at most atMostMs.
void setStepTimeouts(HINTERNET handle, const FetchLimits& limits, DWORD atMostMs = INFINITE);

// The end of the whole fetch, and how it may be cut short.
class FetchClock {
 public:
  FetchClock(DWORD allowanceMs, const std::function<bool()>& cancelled)
      : end_(GetTickCount64() + allowanceMs), cancelled_(cancelled) {}

  DWORD remainingMs() const {
    const ULONGLONG now = GetTickCount64();
    return now >= end_ ? 0 : static_cast<DWORD>(end_ - now);
  }
  bool cancelled() const { return cancelled_ && cancelled_(); }

 private:
  ULONGLONG end_;
  const std::function<bool()>& cancelled_;
};

class AsyncRequest {
 public:
  AsyncRequest(const FetchClock& clock, FetchFailure& failure) : clock_(clock), failure_(failure) {}
  ~AsyncRequest();
  AsyncRequest(const AsyncRequest&) = delete;
  AsyncRequest& operator=(const AsyncRequest&) = delete;

  // Opens the request (TLS for an https URL) and sends it; false when it fails
  // or the fetch ends first, with the cause set.
  bool send(HINTERNET session, const UrlParts& url, const FetchLimits& limits);
  DWORD status() const;
  std::string location() const;
  // Reads to the end, the first failed read, the size limit, the deadline or a
  // cancel; keeps what came.
  std::string readBody(std::size_t maxBytes);

  struct State;

 private:
  template <class Call>
  bool run(Call call);
  bool waitForCompletion();

  const FetchClock& clock_;
  FetchFailure& failure_;
  std::shared_ptr<State> state_;
  InternetHandle connection_;
  InternetHandle request_;
};

}  // namespace quorvane
