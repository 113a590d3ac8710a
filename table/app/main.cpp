// marivo-table: the Marivo reference table as a program (window, server or one capture).
#include <cstdio>
#include <string>
#include <vector>

#include "table/app/Args.h"
#include "table/app/Capture.h"
#include "table/app/CommandLine.h"
#include "table/app/GameHost.h"
#include "table/app/HttpServer.h"
#include "table/app/NativeWindow.h"
#include "table/app/StopSignal.h"
#include "table/app/TableSite.h"

namespace {

using namespace marivo::app;

int Render(const Args& args) {
  const Capture capture = MakeCapture(args.seed, args.window, args.offset);
  if (!capture.picture || !capture.picture->SaveToFile(args.out)) {
    std::fprintf(stderr, "marivo-table: cannot write %s\n", args.out.c_str());
    return 1;
  }
  std::printf("%s\n", capture.truthJson.c_str());
  return 0;
}

// Starts the server for host; prints the address so that a caller asking for port 0 learns it.
bool StartServer(HttpServer& server, int port) {
  std::string error;
  if (!server.Start(port, &error)) {
    std::fprintf(stderr, "marivo-table: cannot serve on 127.0.0.1:%d: %s\n", port, error.c_str());
    return false;
  }
  std::printf("marivo-table: serving on http://127.0.0.1:%d/\n", server.Port());
  std::fflush(stdout);
  return true;
}

int Serve(const Args& args) {
  // The requests that end the server are taken over before any thread exists.
  CatchStopRequests();
  GameHost host(args.seed, args.options);
  HttpServer server(
      [&host](const HttpRequest& r) { return HandleTableRequest(host, r, SiteScope::kFull); });
  if (!StartServer(server, *args.port)) return 1;
  WaitForStopRequest();
  server.Stop();
  StopRequestHandled();
  return 0;
}

int Window(const Args& args) {
  GameHost host(args.seed, args.options);
  HttpServer server(
      [&host](const HttpRequest& r) { return HandleTableRequest(host, r, SiteScope::kStateOnly); });
  if (args.port && !StartServer(server, *args.port)) return 1;
  return RunWindow(host, {args.browser, args.smooth});
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words = CommandLineWords(argc, argv);
  std::string error;
  const auto args = ParseArgs(words, &error);
  if (!args) {
    std::fprintf(stderr, "marivo-table: %s; %s\n", error.c_str(), UsageLine());
    return 2;
  }
  switch (args->mode) {
    case Mode::kRender:
      return Render(*args);
    case Mode::kServe:
      return Serve(*args);
    case Mode::kWindow:
      return Window(*args);
  }
  return 2;
}
