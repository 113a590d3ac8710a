// What the table's server reads from a request, from arbitrary bytes: the guard on the request
// line and headers (RefusalStatus), then the site's handling of a request that passes it,
// with the click and hover bodies' JSON. Every answer is one of the statuses the site names,
// and a POST's body is refused exactly when it is not a point.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "table/app/GameHost.h"
#include "table/app/HttpServer.h"
#include "table/app/TableSite.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace marivo::app;
  constexpr int kPort = 8123;
  kelvora::fuzz::FuzzInput in(data, size);
  // "METHOD TARGET\n", then "name:value\n" lines up to an empty one, then the body.
  HttpRequest request;
  request.method = in.Until(' ');
  const std::string target = in.Until('\n');
  for (std::string line = in.Until('\n'); !line.empty(); line = in.Until('\n')) {
    const std::size_t colon = line.find(':');
    request.headers.emplace_back(line.substr(0, colon),
                                 colon == std::string::npos ? "" : line.substr(colon + 1));
  }
  request.body = std::string(in.Rest());

  const int refusal = RefusalStatus(request.method, target, request.headers, kPort);
  for (int allowed : {0, 400, 403, 411, 413, 414, 431, 501}) {
    if (refusal == allowed) break;
    if (allowed == 501) std::abort();
  }
  if (refusal != 0) return 0;
  request.path = target.substr(0, target.find('?'));
  // The frame is a picture of the game with nothing read from the request: not worth the time.
  if (request.path == "/frame") return 0;
  GameHost host(1);
  const HttpResponse response = HandleTableRequest(host, request, SiteScope::kFull);
  const bool post = request.path == "/click" || request.path == "/hover";
  switch (response.status) {
    case 200:
      if (post && !ParsePointJson(request.body)) std::abort();
      break;
    case 400:
      if (!post || ParsePointJson(request.body)) std::abort();
      break;
    case 404:
    case 405:
      break;
    default:
      std::abort();
  }
  return 0;
}
