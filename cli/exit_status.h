#pragma once
// The exit statuses of quorvane-batch, which scripts tell runs apart by.

namespace quorvane::cli {

enum ExitStatus : int {
  kEveryNumberAnswered = 0,  // every query got an answer from the service, whatever its status
  kSomeQueryFailed = 1,  // a query ended in "查询失败", the service barred the address, or an input was cut short
  kCannotRun = 2,        // a usage error, an unknown courier, an unreadable file or an unwritable output
  kOutputClosed = 141,   // standard output's reader went away, as a process that SIGPIPE ends
  // A stop by a signal ends with 128 + its number: 130 (SIGINT, Ctrl+C), 143 (SIGTERM), 129 (SIGHUP).
};

}  // namespace quorvane::cli
