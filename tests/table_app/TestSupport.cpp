#include "tests/table_app/TestSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace tableapp_test {

HttpReply HttpRaw(int port, const std::string& bytes) {
  HttpReply reply;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return reply;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  std::string raw;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) {
    char chunk[65536];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 15000) <= 0) break;
      const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      raw.append(chunk, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  const auto headEnd = raw.find("\r\n\r\n");
  if (raw.rfind("HTTP/1.1 ", 0) != 0 || headEnd == std::string::npos) return reply;
  reply.status = std::atoi(raw.c_str() + 9);
  reply.head = raw.substr(0, headEnd);
  reply.body = raw.substr(headEnd + 4);
  return reply;
}

HttpReply Http(int port, const std::string& method, const std::string& path,
               const std::string& body) {
  std::string request = method + " " + path +
                        " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                        "\r\nConnection: close\r\n";
  if (method == "POST")
    request +=
        "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  request += "\r\n" + body;
  return HttpRaw(port, request);
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
  for (const std::string& extra : env) {
    const std::string name = extra.substr(0, extra.find('=') + 1);
    std::erase_if(envStrings, [&](const std::string& s) { return s.rfind(name, 0) == 0; });
    envStrings.push_back(extra);
  }
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    // Chromium's stderr is noisy (D-Bus); the tests look at exit statuses and stdout only.
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) ::dup2(devNull, STDERR_FILENO);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  out_ = pipeFds[0];
}

Child::~Child() {
  Stop();
  if (out_ >= 0) ::close(out_);
}

std::optional<std::string> Child::ReadLine(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto nl = pending_.find('\n');
    if (nl != std::string::npos) {
      std::string line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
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
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string all = pending_;
  pending_.clear();
  char chunk[65536];
  while (out_ >= 0 && std::chrono::steady_clock::now() < deadline) {
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n <= 0) break;
    all.append(chunk, static_cast<std::size_t>(n));
  }
  if (output) *output = all;
  int status = 0;
  while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

void Child::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  for (int i = 0; i < 500; ++i) {
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, &status, 0);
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

namespace {

struct Reader {
  const std::string& s;
  std::size_t at = 0;
  void Space() {
    while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
  }
  bool Literal(const char* word) {
    const std::size_t n = std::strlen(word);
    if (s.compare(at, n, word) != 0) return false;
    at += n;
    return true;
  }
  std::optional<std::string> String() {
    if (at >= s.size() || s[at] != '"') return std::nullopt;
    std::string out;
    for (++at; at < s.size(); ++at) {
      if (s[at] == '"') {
        ++at;
        return out;
      }
      if (s[at] == '\\' && at + 1 < s.size()) ++at;
      out += s[at];
    }
    return std::nullopt;
  }
  std::optional<Json> Value(int depth) {
    if (depth > 32) return std::nullopt;
    Space();
    Json v;
    if (at >= s.size()) return std::nullopt;
    const char c = s[at];
    if (c == '{') {
      v.type = Json::Type::kObject;
      ++at;
      Space();
      if (at < s.size() && s[at] == '}') {
        ++at;
        return v;
      }
      for (;;) {
        Space();
        auto key = String();
        Space();
        if (!key || at >= s.size() || s[at++] != ':') return std::nullopt;
        auto item = Value(depth + 1);
        if (!item) return std::nullopt;
        v.fields[*key] = std::move(*item);
        Space();
        if (at < s.size() && s[at] == ',') {
          ++at;
          continue;
        }
        if (at < s.size() && s[at] == '}') {
          ++at;
          return v;
        }
        return std::nullopt;
      }
    }
    if (c == '[') {
      v.type = Json::Type::kArray;
      ++at;
      Space();
      if (at < s.size() && s[at] == ']') {
        ++at;
        return v;
      }
      for (;;) {
        auto item = Value(depth + 1);
        if (!item) return std::nullopt;
        v.items.push_back(std::move(*item));
        Space();
        if (at < s.size() && s[at] == ',') {
          ++at;
          continue;
        }
        if (at < s.size() && s[at] == ']') {
          ++at;
          return v;
        }
        return std::nullopt;
      }
    }
    if (c == '"') {
      auto text = String();
      if (!text) return std::nullopt;
      v.type = Json::Type::kString;
      v.text = *text;
      return v;
    }
    if (Literal("true") || Literal("false")) {
      v.type = Json::Type::kBool;
      v.boolean = s[at - 1] == 'e' && s[at - 2] == 'u';
      return v;
    }
    if (Literal("null")) return v;
    char* end = nullptr;
    v.number = std::strtod(s.c_str() + at, &end);
    if (end == s.c_str() + at) return std::nullopt;
    at = static_cast<std::size_t>(end - s.c_str());
    v.type = Json::Type::kNumber;
    return v;
  }
};

}  // namespace

std::optional<Json> Json::Parse(const std::string& text) {
  Reader r{text};
  auto v = r.Value(0);
  r.Space();
  if (!v || r.at != text.size()) return std::nullopt;
  return v;
}

const Json* Json::Get(const std::string& key) const {
  const auto it = fields.find(key);
  return it == fields.end() ? nullptr : &it->second;
}

}  // namespace tableapp_test
