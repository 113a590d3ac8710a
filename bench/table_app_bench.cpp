// marivo-table: the cost of one frame for the page, one `render` capture and one /state
// request through the loopback server.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "table/app/Capture.h"
#include "table/app/GameHost.h"
#include "table/app/HttpServer.h"
#include "table/app/TableSite.h"

namespace {

using namespace marivo::app;

void BM_TableFrameRgba(benchmark::State& state) {
  // Built once outside the timed loop, so the figure covers FrameRgba alone and not the host's
  // construction.
  GameHost host(7);
  for (auto _ : state) benchmark::DoNotOptimize(host.FrameRgba());
}
BENCHMARK(BM_TableFrameRgba)->Unit(benchmark::kMillisecond);

void BM_TableRenderCapture1080p(benchmark::State& state) {
  // Goes up by one per iteration (1, 2, 3, ...), so the time is an average over many seeds instead
  // of the cost of a single one.
  std::uint32_t seed = 1;
  for (auto _ : state)
    benchmark::DoNotOptimize(MakeCapture(seed++, std::pair{1920, 1080}, std::nullopt));
}
BENCHMARK(BM_TableRenderCapture1080p)->Unit(benchmark::kMillisecond);

void BM_TableStateOverLoopback(benchmark::State& state) {
  GameHost host(7);
  // The handler holds host by reference, so host must be declared first: locals are destroyed in
  // reverse order, and the server goes before it.
  HttpServer server(
      [&](const HttpRequest& r) { return HandleTableRequest(host, r, SiteScope::kFull); });
  std::string error;
  if (!server.Start(0, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string request =
      "GET /state HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n\r\n";
  // One connection serves every iteration, which keeps the connect out of the measured time.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(server.Port()));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    state.SkipWithError("connect");
    return;
  }
  char buffer[8192];
  for (auto _ : state) {
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    // One answer on the kept-alive connection: headers and a short JSON body.
    std::string answer;
    // TCP may deliver the answer in pieces, so reading goes on until the text holds "lastClicks"
    // and ends in a brace. The find comes first because back() on a still empty string is
    // undefined.
    while (answer.find("\"lastClicks\"") == std::string::npos || answer.back() != '}') {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(n));
    }
    benchmark::DoNotOptimize(answer);
  }
  ::close(fd);
}
BENCHMARK(BM_TableStateOverLoopback)->Unit(benchmark::kMicrosecond);

}  // namespace
