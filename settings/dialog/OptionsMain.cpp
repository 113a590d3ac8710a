// kelvora-options: opens the options dialog over a stand-in main window, as the main window's
// "Program options" command does, and ends when the dialog closes.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <memory>

#include "platform/Platform.h"
#include "platform/native/NativeDesktop.h"
#include "settings/Settings.h"
#include "settings/dialog/ShowProgramOptions.h"

namespace {

class OptionsApp : public wxApp {
 public:
  bool OnInit() override {
    kelvora::Platform platform = kelvora::ThePlatform();
    platform.system = system_.get();
    kelvora::SetPlatform(platform);
    kelvora::LoadSettings();

    // The stand-in main window: the main dialog's size at 96 dpi.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Kelvora", wxDefaultPosition, wxSize(227, 328),
                              wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX));
    kelvora::ApplyAlwaysOnTop(*frame, kelvora::TheSettings().AlwaysOnTop);
    frame->Show();
    // Open the dialog once the main window is up (a window manager would otherwise stack the
    // late-mapped main window over it); half a second at most without a window manager.
    frame->Bind(wxEVT_ACTIVATE, [this, frame](wxActivateEvent& e) {
      e.Skip();
      if (e.GetActive()) OpenOnce(frame);
    });
    timer_.Bind(wxEVT_TIMER, [this, frame](wxTimerEvent&) { OpenOnce(frame); });
    timer_.StartOnce(500);
    return true;
  }

 private:
  void OpenOnce(wxFrame* frame) {
    if (opened_) return;
    opened_ = true;
    timer_.Stop();
    CallAfter([frame] {
      kelvora::ShowProgramOptions(frame);
      frame->Close(true);
      wxWakeUpIdle();  // the frame goes at the next idle time; the program ends with it
    });
  }

  std::unique_ptr<kelvora::SystemService> system_ = kelvora::MakeNativeSystem();
  wxTimer timer_;
  bool opened_ = false;
};

}  // namespace

wxIMPLEMENT_APP(OptionsApp);
