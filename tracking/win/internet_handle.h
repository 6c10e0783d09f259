/*
 * Move-only owner of one WinINet handle: the handle passes between owners by move, and whichever
 * owns it last closes it with InternetCloseHandle.
 */
#pragma once

#include <windows.h>
#include <wininet.h>

namespace quorvane {

// Owns one WinINet handle and closes it when it goes.
class InternetHandle {
 public:
  InternetHandle() = default;
  explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
  ~InternetHandle() { reset(); }
  InternetHandle(InternetHandle&& other) noexcept : handle_(other.release()) {}
  InternetHandle& operator=(InternetHandle&& other) noexcept {
    if (this != &other) {
      // Closes the handle held now before taking the other's; the self-move guard keeps a handle
      // from being closed under itself.
      reset();
      handle_ = other.release();
    }
    return *this;
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;

  HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Hands the handle over without closing it, so from then on the caller must close it.
  HINTERNET release() {
    HINTERNET handle = handle_;
    handle_ = nullptr;
    return handle;
  }
  void reset() {
    if (handle_) InternetCloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HINTERNET handle_ = nullptr;
};

}  // namespace quorvane
