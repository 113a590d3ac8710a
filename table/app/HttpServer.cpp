#include "table/app/HttpServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <limits>
#include <list>
#include <mutex>
#include <vector>

#include "table/app/HttpSocket.h"

namespace marivo::app {

// The connection slots, shared by the server and the task queue it makes on each listen.
struct HttpServer::Slots {
  std::mutex mutex;
  std::condition_variable changed;
  int open = 0;
  bool stopping = false;
};

namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

const std::string* Find(const Headers& headers, const std::string& name) {
  for (const auto& [key, value] : headers)
    if (key == name) return &value;
  return nullptr;
}

Headers LowerHeaders(const httplib::Headers& headers) {
  Headers out;
  for (const auto& [name, value] : headers) out.emplace_back(Lower(name), value);
  return out;
}

// Runs each connection on a worker of its own, at most slots.limit at once: while every slot is
// taken, the accepting thread waits here, and new connections wait in the listen queue.
class ConnectionQueue : public httplib::TaskQueue {
 public:
  ConnectionQueue(std::shared_ptr<HttpServer::Slots> slots, int limit)
      : slots_(std::move(slots)), limit_(limit) {}
  ~ConnectionQueue() override { shutdown(); }

  void enqueue(std::function<void()> fn) override {
    std::unique_lock lock(slots_->mutex);
    slots_->changed.wait(lock, [&] { return slots_->open < limit_ || slots_->stopping; });
    ++slots_->open;
    Prune();
    workers_.emplace_back();
    Worker& w = workers_.back();
    w.thread = std::thread([this, &w, fn = std::move(fn)] {
      fn();
      std::lock_guard done(slots_->mutex);
      --slots_->open;
      w.done = true;
      slots_->changed.notify_all();
    });
  }

  void shutdown() override {
    std::list<Worker> all;
    {
      std::lock_guard lock(slots_->mutex);
      all.splice(all.end(), workers_);
    }
    for (Worker& w : all)
      if (w.thread.joinable()) w.thread.join();
  }

 private:
  struct Worker {
    std::thread thread;
    bool done = false;
  };
  // Joins the workers that have finished (slots_->mutex held).
  void Prune() {
    for (auto it = workers_.begin(); it != workers_.end();) {
      if (it->done) {
        it->thread.join();
        it = workers_.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::shared_ptr<HttpServer::Slots> slots_;
  int limit_;
  std::list<Worker> workers_;
};

// Answers status and ends the connection after the answer: the content provider writes the
// body and then reports failure, which makes the server close the socket (the rest of a
// refused request, its body among it, is never read).
void RefuseAndClose(httplib::Response& res, int status) {
  const std::string body = std::string(ReasonPhrase(status)) + "\n";
  res.status = status;
  res.set_header("Connection", "close");
  res.set_content_provider(body.size(), "text/plain; charset=utf-8",
                           [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                             sink.write(body.data() + offset, body.size() - offset);
                             return false;
                           });
}

}  // namespace

int RefusalStatus(const std::string& method, const std::string& target, const Headers& headers,
                  int port) {
  // Only pages of this server itself may talk to it: the Host header must name the loopback
  // address (no foreign name resolved to it), and a cross-site Origin is refused.
  const std::string portText = ":" + std::to_string(port);
  const std::string* host = Find(headers, "host");
  if (!host || (*host != "127.0.0.1" + portText && *host != "localhost" + portText &&
                *host != "127.0.0.1" && *host != "localhost"))
    return 403;
  if (const std::string* origin = Find(headers, "origin")) {
    if (*origin != "http://127.0.0.1" + portText && *origin != "http://localhost" + portText)
      return 403;
  }
  std::size_t headBytes = method.size() + target.size() + sizeof(" HTTP/1.1\r\n\r\n");
  for (const auto& [name, value] : headers) headBytes += name.size() + value.size() + 4;
  if (headBytes > kMaxHeaderBytes) return 431;
  if (target.size() > kMaxTargetBytes) return 414;
  if (Find(headers, "transfer-encoding")) return 501;
  if (const std::string* value = Find(headers, "content-length")) {
    std::size_t length = 0;
    const char* end = value->data() + value->size();
    const auto [ptr, ec] = std::from_chars(value->data(), end, length);
    if (value->empty() || ec != std::errc() || ptr != end) return 400;
    if (length > kMaxBodyBytes) return 413;
  } else if (method == "POST") {
    return 411;
  }
  return 0;
}

HttpServer::HttpServer(HttpHandler handler, HttpServerOptions options)
    : handler_(std::move(handler)), options_(options) {}

HttpServer::~HttpServer() {
  Stop();
}

int HttpServer::OpenConnections() const {
  if (!slots_) return 0;
  std::lock_guard lock(slots_->mutex);
  return slots_->open;
}

bool HttpServer::Start(int port, std::string* error) {
  Stop();
  server_ = std::make_unique<httplib::Server>();
  slots_ = std::make_shared<Slots>();
  httplib::Server& s = *server_;
  SetSocketOptions(s);
  s.set_keep_alive_timeout(options_.idleTimeout.count());
  s.set_read_timeout(options_.readTimeout.count(), 0);
  s.set_write_timeout(5, 0);
  s.set_keep_alive_max_count(std::numeric_limits<int>::max());
  s.set_payload_max_length(kMaxBodyBytes);
  s.set_default_headers({{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}});
  s.new_task_queue = [slots = slots_, limit = options_.maxConnections] {
    return new ConnectionQueue(slots, limit);
  };
  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    const int status = RefusalStatus(req.method, req.target, LowerHeaders(req.headers), port_);
    if (status == 0) return httplib::Server::HandlerResponse::Unhandled;
    RefuseAndClose(res, status);
    return httplib::Server::HandlerResponse::Handled;
  });
  const auto serve = [this](const httplib::Request& req, httplib::Response& res) {
    HttpRequest request;
    request.method = req.method;
    request.path = req.path;
    for (const auto& [name, value] : req.params) request.query.emplace_back(name, value);
    request.headers = LowerHeaders(req.headers);
    request.body = req.body;
    const HttpResponse response = handler_(request);
    res.status = response.status;
    for (const auto& [name, value] : response.headers) res.set_header(name, value);
    res.set_content(response.body, response.contentType);
  };
  s.Get(".*", serve);
  s.Post(".*", serve);
  s.Put(".*", serve);
  s.Delete(".*", serve);
  s.Options(".*", serve);
  s.Patch(".*", serve);

  const bool bound =
      port == 0 ? (port_ = s.bind_to_any_port("127.0.0.1")) > 0 : s.bind_to_port("127.0.0.1", port);
  if (!bound) {
    if (error) *error = "cannot bind 127.0.0.1:" + std::to_string(port) + " (in use?)";
    server_.reset();
    port_ = 0;
    return false;
  }
  if (port != 0) port_ = port;
  auto ended = std::make_shared<std::atomic<bool>>(false);
  listenThread_ = std::thread([&s, ended] {
    s.listen_after_bind();
    *ended = true;
  });
  // stop() only takes effect once the server runs; wait for that, so that Stop() right after
  // Start() cannot be missed.
  while (!s.is_running() && !*ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void HttpServer::Stop() {
  if (!server_) return;
  {
    std::lock_guard lock(slots_->mutex);
    slots_->stopping = true;
  }
  slots_->changed.notify_all();
  server_->stop();
  if (listenThread_.joinable()) listenThread_.join();
  server_.reset();
}

}  // namespace marivo::app
