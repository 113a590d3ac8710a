// A small program with a main window and its news ticker, for the test that closes a program
// while the ticker's download hangs. "ticker_exit_probe <maker site>": it starts the ticker
// (with a ten-minute time-out), prints "started", and closes its window when SIGUSR1 arrives.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>

#include "ticker/strip/StatusBarTicker.h"

namespace {

std::atomic<bool> closeAsked{false};

extern "C" void OnCloseSignal(int) {
  closeAsked = true;
}

class ProbeWindow : public wxFrame {
 public:
  explicit ProbeWindow(const std::string& site)
      : wxFrame(nullptr, wxID_ANY, "ticker probe", wxPoint(20, 20), wxSize(227, 328)), poll_(this) {
    auto* place =
        new wxWindow(this, kelvora::kTickerPlaceholderId, wxPoint(150, 290), wxSize(71, 14));
    place->Hide();
    ticker_.SetDownloadOptions({.timeout = std::chrono::minutes(10)});
    kelvora::StartNewsTicker(ticker_, this, site, [] { return false; });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (!closeAsked) return;
      poll_.Stop();
      Close(true);
    });
    poll_.Start(20);
  }

 private:
  kelvora::StatusBarTicker ticker_;
  wxTimer poll_;
};

class ProbeApp : public wxApp {
 public:
  bool OnInit() override {
    if (argc != 2) return false;
    auto* window = new ProbeWindow(argv[1].ToStdString());
    window->Show();
    std::printf("started\n");
    std::fflush(stdout);
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGUSR1, &OnCloseSignal);
  wxApp::SetInstance(new ProbeApp());
  return wxEntry(argc, argv);
}
