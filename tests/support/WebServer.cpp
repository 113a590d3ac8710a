// The loopback web server on cpp-httplib (the silent one is SilentServerPosix.cpp and
// SilentServerWin32.cpp). HTTPS only where cpp-httplib was built with OpenSSL: not in the
// Windows test build.
#include "tests/support/WebServer.h"

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace kelvora::testing {

// State shared by the owning test and the server's threads. The mutex guards answers, requests and
// cacheControl; server, scheme and thread are set up by the constructor and belong to the owning
// thread. The handler keeps a plain reference to this struct, so it must outlive the server
// thread.
struct WebServer::Impl {
  std::unique_ptr<httplib::Server> server;
  std::string scheme = "http";
  std::thread thread;
  mutable std::mutex mutex;
  std::map<std::string, Served> answers;
  std::map<std::string, int> requests;
  std::string cacheControl;
};

WebServer::WebServer() : impl_(std::make_unique<Impl>()) {
  impl_->server = std::make_unique<httplib::Server>();
  Listen();
}

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
WebServer::WebServer(const TestCertificate& tls) : impl_(std::make_unique<Impl>()) {
  auto server = std::make_unique<httplib::SSLServer>(
      [&tls](SSL_CTX& context) { return UseTestCertificate(context, tls); });
  impl_->scheme = "https";
  if (!server->is_valid()) return;  // never listens: Ok() is false
  // Until this line impl_->server is null, which is why the destructor checks it.
  impl_->server = std::move(server);
  Listen();
}
#endif

void WebServer::Listen() {
  Impl& impl = *impl_;
  // The pattern matches every path, so unset paths reach this handler too and are counted before
  // they get the 404.
  impl.server->Get(".*", [&impl](const httplib::Request& req, httplib::Response& res) {
    Served answer{.status = 404, .body = "not here"};
    {
      // The lock covers only the counters and the copying of the answer. Serve() can therefore
      // replace an answer while an earlier copy is still being sent.
      std::lock_guard lock(impl.mutex);
      ++impl.requests[req.path];
      impl.cacheControl = req.get_header_value("Cache-Control");
      if (auto it = impl.answers.find(req.path); it != impl.answers.end()) answer = it->second;
    }
    res.status = answer.status;
    if (!answer.location.empty()) res.set_header("Location", answer.location);
    if (!answer.chunked) {
      res.set_content(answer.body, "text/plain");
      return;
    }
    // The provider runs after this handler has returned, so the body is moved to the heap and
    // shared with the lambda.
    auto body = std::make_shared<std::string>(std::move(answer.body));
    res.set_chunked_content_provider("text/plain", [body](size_t offset, httplib::DataSink& sink) {
      if (offset < body->size()) {
        // A body of 150000 bytes goes out as 65536, 65536 and 18928 bytes, and the call at offset
        // 150000 ends it. An empty body ends on the first call.
        const size_t n = std::min<size_t>(64 * 1024, body->size() - offset);
        sink.write(body->data() + offset, n);
      } else {
        sink.done();
      }
      return true;
    });
  });
  port_ = impl.server->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) return;
  // Binding came first, so the port is known before the thread starts. The constructor then waits
  // for the server to run, so a test can connect at once.
  impl.thread = std::thread([&impl] { impl.server->listen_after_bind(); });
  while (!impl.server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

WebServer::~WebServer() {
  // The thread sits in listen_after_bind() until stop(), so joining first would hang. Both happen
  // before impl_ is freed, as the handler uses it.
  if (impl_->server) impl_->server->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::string WebServer::Site() const {
  return impl_->scheme + "://127.0.0.1:" + std::to_string(port_);
}

void WebServer::Serve(const std::string& path, Served answer) {
  std::lock_guard lock(impl_->mutex);
  impl_->answers[path] = std::move(answer);
}

int WebServer::Requests(const std::string& path) const {
  std::lock_guard lock(impl_->mutex);
  // find() keeps a query for an unrequested path from adding an entry.
  auto it = impl_->requests.find(path);
  return it == impl_->requests.end() ? 0 : it->second;
}

std::string WebServer::LastCacheControl() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->cacheControl;
}
}  // namespace kelvora::testing
