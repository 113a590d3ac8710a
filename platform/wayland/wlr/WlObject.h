#pragma once
// Ownership of Wayland objects and of the memory and files they share with the compositor: each
// proxy is destroyed with the request its protocol names, a file closed, a mapping unmapped,
// when its owner goes.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kelvora::wlr {

// How an object of type T is let go: specialised for each type in WlTypes.h (the protocols'
// destroy requests are inline functions of their generated headers).
template <typename T>
struct WlDestroyer;
template <typename T>
using WlPtr = std::unique_ptr<T, WlDestroyer<T>>;

// A file descriptor closed with its owner.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// Shared memory mapped into this process, unmapped with its owner; frames handed out point into
// it, so it may outlive the connection that filled it.
class Mapping {
 public:
  Mapping(void* data, std::size_t size) : data_(data), size_(size) {}
  ~Mapping() {
    if (data_ != MAP_FAILED && data_) ::munmap(data_, size_);
  }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  std::uint8_t* Data() const { return static_cast<std::uint8_t*>(data_); }
  std::size_t Size() const { return size_; }

 private:
  void* data_;
  std::size_t size_;
};

// An anonymous file of size bytes for sharing with the compositor (memfd); invalid on failure.
UniqueFd MakeSharedFile(const char* name, std::size_t size);

}  // namespace kelvora::wlr
