// kelvora-options: opens the options dialog over a stand-in main window, as the main window's
// "Program options" command does, and ends when the dialog closes.
#include <wx/app.h>
#include <wx/frame.h>

#include "platform/Platform.h"
#include "platform/sound/LinuxSystem.h"
#include "settings/Settings.h"
#include "settings/dialog/ShowProgramOptions.h"

namespace {

class OptionsApp : public wxApp {
 public:
  bool OnInit() override {
    kelvora::Platform platform = kelvora::ThePlatform();
    platform.system = &system_;
    kelvora::SetPlatform(platform);
    kelvora::LoadSettings();

    // The stand-in main window: the main dialog's size at 96 dpi.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Kelvora", wxDefaultPosition, wxSize(227, 328),
                              wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX));
    kelvora::ApplyAlwaysOnTop(*frame, kelvora::TheSettings().AlwaysOnTop);
    frame->Show();
    CallAfter([frame] {
      kelvora::ShowProgramOptions(frame);
      frame->Close(true);
    });
    return true;
  }

 private:
  kelvora::LinuxSystem system_;
};

}  // namespace

wxIMPLEMENT_APP(OptionsApp);
