// The stop command over Unix sockets in a folder of the user's own.
#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string_view>
#include <vector>

#include "command/StopCommand.h"

namespace kelvora {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kRequest = "stop\n";
constexpr std::string_view kAnswer = "ok\n";
// Socket names: a listener binds a "tmp-" name and renames it once it listens, so a socket
// named "stop-" that refuses a connection has no program behind it.
constexpr std::string_view kSocketPrefix = "stop-";
constexpr const char* kBindPrefix = "tmp-";
// Connections kept while they have not yet said their request; the oldest goes first.
constexpr std::size_t kMaxPending = 8;

// A file descriptor closed on scope exit.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

bool FillAddress(const std::string& path, sockaddr_un& addr) {
  addr = {};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof(addr.sun_path)) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

Fd NewSocket() {
  return Fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
}

// The user id of the process at the other end of a connected socket, or -1.
long PeerUid(int fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof cred)
    return -1;
  return static_cast<long>(cred.uid);
}

bool OursAndSocket(const struct stat& st) {
  return S_ISSOCK(st.st_mode) && st.st_uid == ::getuid();
}

// What a connection to path came to.
enum class Reach { Connected, Refused, Busy, Failed };

Reach Connect(const std::string& path, Fd& fd) {
  sockaddr_un addr;
  fd = NewSocket();
  if (!fd.ok() || !FillAddress(path, addr)) return Reach::Failed;
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0)
    return Reach::Connected;
  if (errno == ECONNREFUSED) return Reach::Refused;
  if (errno == EAGAIN) return Reach::Busy;  // its queue of connections is full
  return Reach::Failed;
}

// Removes path when it is a socket of ours with no program behind it.
void RemoveIfStale(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !OursAndSocket(st)) return;
  Fd probe;
  if (Connect(path, probe) == Reach::Refused) ::unlink(path.c_str());
}

// The socket names in folder.
std::vector<std::string> SocketNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.substr(0, kSocketPrefix.size()) == kSocketPrefix) names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

// Waits until fd is readable or the deadline; false at the deadline.
bool WaitReadable(int fd, Clock::time_point deadline) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int n = ::poll(&p, 1, static_cast<int>(left));
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

// Asks the listener behind fd; true when it answers that it took the stop.
bool Ask(int fd, std::chrono::milliseconds patience) {
  if (::send(fd, kRequest.data(), kRequest.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(kRequest.size()))
    return false;
  const auto deadline = Clock::now() + patience;
  std::string got;
  while (got.size() < kAnswer.size() && WaitReadable(fd, deadline)) {
    char buf[8];
    const ssize_t n = ::recv(fd, buf, kAnswer.size() - got.size(), 0);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      break;
    }
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got == kAnswer;
}

// A folder that only this user may enter: a real folder (not a link), owned by the user, with
// no rights for anyone else.
std::string PrivateFolderFault(const std::string& folder) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return folder + ": " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
  if (st.st_uid != ::getuid()) return folder + " belongs to another user";
  if ((st.st_mode & 077) != 0) return folder + " may be entered by other users";
  return {};
}

// $XDG_RUNTIME_DIR when it is an absolute folder of the user's that no one else may write.
std::string RuntimeFolder() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (!dir || dir[0] != '/') return {};
  struct stat st {};
  if (::stat(dir, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 022) != 0)
    return {};
  return dir;
}

}  // namespace

StopPlace UserStopPlace() {
  const std::string runtime = RuntimeFolder();
  const std::string folder =
      runtime.empty() ? "/tmp/kelvora-" + std::to_string(::getuid()) : runtime + "/kelvora";
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return {{}, folder + ": " + std::strerror(errno)};
  if (std::string fault = PrivateFolderFault(folder); !fault.empty()) return {{}, fault};
  return {folder, {}};
}

StopSent SendStop(const StopPlace& place, std::chrono::milliseconds patience) {
  StopSent sent;
  if (place.name.empty()) {
    sent.error = place.error.empty() ? "no place to look" : place.error;
    return sent;
  }
  for (const std::string& name : SocketNames(place.name)) {
    const std::string path = place.name + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !OursAndSocket(st)) continue;
    Fd fd;
    const Reach reach = Connect(path, fd);
    if (reach == Reach::Refused) {
      ::unlink(path.c_str());  // its program is gone
      continue;
    }
    if (reach == Reach::Failed) continue;
    ++sent.listening;
    // The listener must be a process of this user too.
    if (reach == Reach::Connected && PeerUid(fd.get()) == static_cast<long>(::getuid()) &&
        Ask(fd.get(), patience))
      ++sent.taken;
  }
  return sent;
}

// ---- the listener ----

struct StopListener::Impl {
  // A connection accepted whose request has not all come yet.
  struct Pending {
    Fd fd;
    Clock::time_point deadline;
    std::string got;
  };

  Fd socket;
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  std::chrono::milliseconds patience{};
  std::deque<Pending> pending;

  ~Impl() {
    // Only the socket this listener made: another may have taken the name since.
    struct stat st {};
    if (!path.empty() && ::lstat(path.c_str(), &st) == 0 && st.st_dev == device &&
        st.st_ino == inode)
      ::unlink(path.c_str());
  }

  void Accept(Clock::time_point now) {
    for (;;) {
      Fd fd(::accept4(socket.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
      if (!fd.ok()) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;  // none waiting (or none to be had now: the next call tries again)
      }
      if (PeerUid(fd.get()) != static_cast<long>(::getuid())) continue;  // closed unheard
      if (pending.size() >= kMaxPending) pending.pop_front();
      pending.push_back({std::move(fd), now + patience, {}});
    }
  }

  // True when the connection is done with (taken or refused); taken tells which.
  static bool Hear(Pending& p, Clock::time_point now, bool& taken) {
    char buf[16];
    const ssize_t n = ::recv(p.fd.get(), buf, sizeof buf, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return now >= p.deadline;
    if (n <= 0) return true;  // gone, or failed
    p.got.append(buf, static_cast<std::size_t>(n));
    if (p.got == kRequest) {
      taken = true;
      ::send(p.fd.get(), kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      return true;
    }
    // Anything but the start of the request is refused.
    return p.got.size() >= kRequest.size() || kRequest.substr(0, p.got.size()) != p.got;
  }
};

StopListener::StopListener(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
StopListener::~StopListener() = default;

StopListener::Opened StopListener::Open(const StopPlace& place,
                                        std::chrono::milliseconds patience) {
  if (place.name.empty())
    return {nullptr, place.error.empty() ? "no place to listen" : place.error};
  // Sockets left by programs that are gone are cleared away.
  for (const std::string& name : SocketNames(place.name)) RemoveIfStale(place.name + "/" + name);

  static std::atomic<unsigned> count{0};
  const std::string own = std::to_string(::getpid()) + "-" + std::to_string(count++);
  const std::string bound = place.name + "/" + kBindPrefix + own;
  auto impl = std::make_unique<Impl>();
  impl->patience = patience;
  impl->socket = NewSocket();
  sockaddr_un addr;
  if (!impl->socket.ok()) return {nullptr, std::string("no socket: ") + std::strerror(errno)};
  if (!FillAddress(bound, addr)) return {nullptr, place.name + ": the folder's name is too long"};
  ::unlink(bound.c_str());  // a name of this process's, left by nothing that still listens
  if (::bind(impl->socket.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
    return {nullptr, bound + ": " + std::strerror(errno)};
  const std::string path = place.name + "/" + std::string(kSocketPrefix) + own;
  struct stat st {};
  if (::chmod(bound.c_str(), 0600) != 0 || ::listen(impl->socket.get(), 16) != 0 ||
      ::rename(bound.c_str(), path.c_str()) != 0 || ::lstat(path.c_str(), &st) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(bound.c_str());
    return {nullptr, path + ": " + why};
  }
  impl->path = path;
  impl->device = st.st_dev;
  impl->inode = st.st_ino;
  return {std::unique_ptr<StopListener>(new StopListener(std::move(impl))), {}};
}

int StopListener::TakeStops() {
  const auto now = Clock::now();
  impl_->Accept(now);
  int taken = 0;
  auto& pending = impl_->pending;
  for (auto it = pending.begin(); it != pending.end();) {
    bool took = false;
    if (Impl::Hear(*it, now, took)) {
      taken += took ? 1 : 0;
      it = pending.erase(it);
    } else {
      ++it;
    }
  }
  return taken;
}

}  // namespace kelvora
