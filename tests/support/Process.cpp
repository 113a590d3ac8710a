#include "tests/support/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace kelvora::testing {

namespace {

using Clock = std::chrono::steady_clock;

// argv and envp prepared before fork, so the child only calls async-signal-safe functions.
struct Command {
  std::vector<std::string> args;
  std::vector<std::string> env;
  std::vector<char*> argv;
  std::vector<char*> envp;

  Command(const std::vector<std::string>& a, const std::vector<std::string>& extraEnv) : args(a) {
    // "NAME=value" replaces NAME; a bare "NAME" removes it.
    auto overridden = [&](const char* entry) {
      for (const auto& e : extraEnv) {
        const auto eq = e.find('=');
        const std::size_t name = eq == std::string::npos ? e.size() : eq;
        if (std::strncmp(entry, e.c_str(), name) == 0 && entry[name] == '=') return true;
      }
      return false;
    };
    for (char** e = environ; e && *e; ++e) {
      if (!overridden(*e)) env.emplace_back(*e);
    }
    for (const auto& e : extraEnv)
      if (e.find('=') != std::string::npos) env.push_back(e);
    for (auto& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
  }
};

bool Reap(pid_t pid, std::chrono::milliseconds timeout, int* status) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    const pid_t r = waitpid(pid, status, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

pid_t SpawnProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   int keepFd, int outputFd) {
  if (argv.empty()) return -1;
  Command cmd(argv, env);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // Child: die with the test process, whatever way it ends.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  setpgid(0, 0);
  if (outputFd >= 0) {
    dup2(outputFd, STDOUT_FILENO);
    dup2(outputFd, STDERR_FILENO);
  }
  if (keepFd >= 0) {
    const int flags = fcntl(keepFd, F_GETFD);
    if (flags >= 0) fcntl(keepFd, F_SETFD, flags & ~FD_CLOEXEC);
  }
  execvpe(cmd.argv[0], cmd.argv.data(), cmd.envp.data());
  _exit(127);
}

void StopProcess(pid_t pid, std::chrono::milliseconds timeout) {
  if (pid <= 0) return;
  int status = 0;
  kill(pid, SIGTERM);
  if (Reap(pid, timeout, &status)) return;
  kill(pid, SIGKILL);
  Reap(pid, timeout, &status);
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
  // Standard output into the pipe; standard error (Chromium's is noisy) nowhere unless asked.
  const int errFd = std::getenv("KELVORA_TEST_VERBOSE") ? -1 : ::open("/dev/null", O_WRONLY);
  Command cmd(argv, env);
  const pid_t parent = getpid();
  pid_ = ::fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    ::dup2(pipeFds[1], STDOUT_FILENO);
    if (errFd >= 0) ::dup2(errFd, STDERR_FILENO);
    execvpe(cmd.argv[0], cmd.argv.data(), cmd.envp.data());
    ::_exit(127);
  }
  if (errFd >= 0) ::close(errFd);
  ::close(pipeFds[1]);
  out_ = pipeFds[0];
}

Child::~Child() {
  Stop();
  if (out_ >= 0) ::close(out_);
}

std::optional<std::string> Child::ReadLine(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const auto nl = pending_.find('\n');
    if (nl != std::string::npos) {
      std::string line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || out_ < 0) return std::nullopt;
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[4096];
    const ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n <= 0) return std::nullopt;
    pending_.append(chunk, static_cast<std::size_t>(n));
  }
}

int Child::Finish(std::string* output, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  std::string all = pending_;
  pending_.clear();
  char chunk[65536];
  while (out_ >= 0 && Clock::now() < deadline) {
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n <= 0) break;
    all.append(chunk, static_cast<std::size_t>(n));
  }
  if (output) *output = all;
  int status = 0;
  while (pid_ > 0 && Clock::now() < deadline) {
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

void Child::Stop() {
  StopProcess(pid_);
  pid_ = -1;
}

int ReadServedPort(Child& child) {
  const auto line = child.ReadLine(std::chrono::seconds(10));
  if (!line) return 0;
  const std::string marker = "http://127.0.0.1:";
  const auto at = line->find(marker);
  if (at == std::string::npos) return 0;
  return std::atoi(line->c_str() + at + marker.size());
}

}  // namespace kelvora::testing
