// The stop command's Unix sockets: what a sender other than `kelvora --stop` can do to a
// listener (say nothing, say garbage, flood it, be another user), sockets left by a program
// that crashed, and the folder the user's Kelvoras listen in.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "command/StopCommand.h"
#include "tests/support/TempDir.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = 100ms;

struct TestPlace {
  testing::TempDir dir{"kelvora-stop"};
  std::string folder = dir.Path().substr(0, dir.Path().size() - 1);
  StopPlace place{folder, {}};
};

// The one socket a listener made in folder.
std::string SocketIn(const testing::TempDir& dir) {
  for (const std::string& name : dir.Names())
    if (name.rfind("stop-", 0) == 0) return dir.File(name);
  return {};
}

// A raw connection to path (-1 when refused); closed by the caller.
int ConnectTo(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0)
    return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// What the listener sent back before it closed the connection (or the deadline).
std::string AnswerOf(int fd, std::chrono::milliseconds deadline) {
  std::string got;
  const auto end = Clock::now() + deadline;
  while (Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    char buf[64];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

// Asks the listener as its program's timer does until done says so; the stops it took.
int TakeUntil(StopListener& listener, const std::function<bool()>& done) {
  int taken = 0;
  const auto end = Clock::now() + 5s;
  while (!done() && Clock::now() < end) {
    taken += listener.TakeStops();
    std::this_thread::sleep_for(5ms);
  }
  return taken + listener.TakeStops();
}

// A real stop, sent while the listener is asked: whether it was taken.
bool StopTaken(const StopPlace& place, StopListener& listener) {
  auto sent = std::async(std::launch::async, [&] { return SendStop(place); });
  const int taken =
      TakeUntil(listener, [&] { return sent.wait_for(0ms) == std::future_status::ready; });
  return sent.get().taken == 1 && taken == 1;
}

struct Sender {
  const char* name;
  std::string bytes;
};

// Whatever a sender says that is not the request whole, the listener takes no stop, closes the
// connection without an answer, and still takes a real stop afterwards.
TEST(StopSocket, NothingButTheRequestIsTaken) {
  const Sender senders[] = {
      {"nothing", ""},
      {"garbage", "hello\n"},
      {"half the request", "sto"},
      {"the request twice", "stop\nstop\n"},
      {"the request without its end", "stop"},
      {"a zero byte", std::string("stop\0", 5)},
      {"a megabyte", std::string(1 << 20, 'x')},
  };
  TestPlace at;
  StopListener::Opened opened = StopListener::Open(at.place, kPatience);
  ASSERT_TRUE(opened.listener) << opened.error;
  StopListener& listener = *opened.listener;
  const std::string path = SocketIn(at.dir);
  ASSERT_FALSE(path.empty());
  for (const Sender& sender : senders) {
    SCOPED_TRACE(sender.name);
    const int fd = ConnectTo(path);
    ASSERT_GE(fd, 0);
    // Written from a thread: a megabyte does not fit into the socket's buffer.
    std::thread writer([&] {
      std::size_t done = 0;
      while (done < sender.bytes.size()) {
        const ssize_t n =
            ::send(fd, sender.bytes.data() + done, sender.bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
    });
    auto answer = std::async(std::launch::async, [&] { return AnswerOf(fd, 3s); });
    EXPECT_EQ(
        TakeUntil(listener, [&] { return answer.wait_for(0ms) == std::future_status::ready; }), 0);
    EXPECT_EQ(answer.get(), "") << "it answered";
    ::shutdown(fd, SHUT_RDWR);
    writer.join();
    ::close(fd);
    EXPECT_TRUE(StopTaken(at.place, listener)) << "a real stop was not taken after it";
  }
}

// Connections that say nothing, more than the listener keeps: a real stop still gets through.
TEST(StopSocket, AFloodOfSilentConnectionsLetsARealStopThrough) {
  TestPlace at;
  StopListener::Opened opened = StopListener::Open(at.place, 2s);
  ASSERT_TRUE(opened.listener) << opened.error;
  std::vector<int> silent;
  for (int i = 0; i < 40; ++i) {
    if (const int fd = ConnectTo(SocketIn(at.dir)); fd >= 0) silent.push_back(fd);
    opened.listener->TakeStops();
  }
  EXPECT_GE(silent.size(), 20u);
  EXPECT_TRUE(StopTaken(at.place, *opened.listener));
  for (int fd : silent) ::close(fd);
}

// A socket left by a program that crashed: a new listener listens, the command does not count
// it, and whoever finds it removes it. A file of another kind under such a name is left alone.
TEST(StopSocket, ASocketLeftByACrashedProgramIsClearedAway) {
  for (bool listenerFirst : {true, false}) {
    SCOPED_TRACE(listenerFirst ? "a listener finds it" : "the command finds it");
    TestPlace at;
    const std::string stale = at.folder + "/stop-" + std::to_string(::getpid()) + "-0";
    {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::strncpy(addr.sun_path, stale.c_str(), sizeof addr.sun_path - 1);
      ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
      ASSERT_EQ(::listen(fd, 1), 0);
      ::close(fd);  // the program is gone, its socket file stays
    }
    testing::WriteText(at.folder + "/stop-notes", "not a socket");
    if (!listenerFirst) {
      const StopSent sent = SendStop(at.place);
      EXPECT_EQ(sent.listening, 0);
      EXPECT_EQ(at.dir.Names(), std::vector<std::string>{"stop-notes"});
    }
    StopListener::Opened opened = StopListener::Open(at.place);
    ASSERT_TRUE(opened.listener) << opened.error;
    EXPECT_EQ(at.dir.Names().size(), 2u) << "the stale socket is still there";
    EXPECT_TRUE(StopTaken(at.place, *opened.listener));
    opened.listener.reset();
    EXPECT_EQ(at.dir.Names(), std::vector<std::string>{"stop-notes"});
  }
}

TEST(StopSocket, TheSocketIsTheUsersAlone) {
  TestPlace at;
  StopListener::Opened opened = StopListener::Open(at.place);
  ASSERT_TRUE(opened.listener) << opened.error;
  struct stat st {};
  ASSERT_EQ(::lstat(SocketIn(at.dir).c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, ::getuid());
}

// Another user who reaches the socket (the test opens the folder and the socket to everyone):
// the listener closes the connection unheard, and that user's command does not ask a Kelvora
// that is not theirs.
TEST(StopSocket, AnotherUserIsNotHeard) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to be another user";
  TestPlace at;
  StopListener::Opened opened = StopListener::Open(at.place);
  ASSERT_TRUE(opened.listener) << opened.error;
  const std::string path = SocketIn(at.dir);
  ASSERT_EQ(::chmod(at.folder.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  const StopPlace place = at.place;
  struct Case {
    const char* name;
    std::function<bool()> asOtherUser;  // true when it was not heard
  };
  const Case cases[] = {
      {"a raw request",
       [&] {
         const int fd = ConnectTo(path);
         if (fd < 0) return false;  // it must reach the socket for the check to mean anything
         const bool sent = ::send(fd, "stop\n", 5, MSG_NOSIGNAL) == 5;
         const std::string answer = AnswerOf(fd, 2s);
         ::close(fd);
         return sent && answer.empty();
       }},
      {"the user's command",
       [&] {
         const StopSent sent = SendStop(place, 1s);
         return sent.listening == 0 && sent.taken == 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto other =
        std::async(std::launch::async, [&] { return testing::AsOrdinaryUser(c.asOtherUser); });
    EXPECT_EQ(TakeUntil(*opened.listener,
                        [&] { return other.wait_for(0ms) == std::future_status::ready; }),
              0);
    EXPECT_TRUE(other.get());
  }
}

// The user's folder: $XDG_RUNTIME_DIR/kelvora, made 0700; a runtime folder others may write is
// not used; a "kelvora" in it that others may enter, or that is not a folder, is refused.
TEST(StopSocket, TheUsersFolder) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string before = saved ? saved : "";
  testing::TempDir runtime{"kelvora-runtime"};
  const std::string base = runtime.Path().substr(0, runtime.Path().size() - 1);
  ::setenv("XDG_RUNTIME_DIR", base.c_str(), 1);

  StopPlace place = UserStopPlace();
  EXPECT_EQ(place.name, base + "/kelvora") << place.error;
  struct stat st {};
  ASSERT_EQ(::lstat(place.name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  ASSERT_EQ(::chmod(place.name.c_str(), 0755), 0);
  place = UserStopPlace();
  EXPECT_EQ(place.name, "");
  EXPECT_EQ(place.error, base + "/kelvora may be entered by other users");

  ASSERT_EQ(::rmdir((base + "/kelvora").c_str()), 0);
  ASSERT_EQ(::symlink("/tmp", (base + "/kelvora").c_str()), 0);
  place = UserStopPlace();
  EXPECT_EQ(place.name, "");
  EXPECT_EQ(place.error, base + "/kelvora is not a folder");

  // Others may write the runtime folder: the folder under /tmp is taken instead.
  ASSERT_EQ(::chmod(base.c_str(), 0777), 0);
  place = UserStopPlace();
  EXPECT_EQ(place.name, "/tmp/kelvora-" + std::to_string(::getuid())) << place.error;

  if (saved)
    ::setenv("XDG_RUNTIME_DIR", before.c_str(), 1);
  else
    ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace kelvora
