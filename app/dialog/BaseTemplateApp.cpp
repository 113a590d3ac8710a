#include "app/dialog/BaseTemplateApp.h"

#include <wx/image.h>
#include <wx/utils.h>

#include <cstdio>
#include <utility>

#include "app/dialog/BaseTemplateDlg.h"
#include "settings/Settings.h"

namespace kelvora {

CBaseTemplateApp::CBaseTemplateApp(std::unique_ptr<NativeDesktop> desktop, HooksFactory hooks)
    : desktop_(std::move(desktop)), hooksFactory_(std::move(hooks)) {}

CBaseTemplateApp::~CBaseTemplateApp() = default;

bool CBaseTemplateApp::OnInit() {
  if (!desktop_) return false;
  previous_ = ThePlatform();
  Platform platform = desktop_->AsPlatform();
  platform.events = &events_;
  system_.emplace(*platform.system);
  platform.system = &*system_;
  SetPlatform(platform);
  wxInitAllImageHandlers();
  // Where the desktop tells of no button held outside this program's windows, the toolkit's
  // view of them over its own.
  desktop_->UseToolkitButtons([](MouseButton button) {
    const wxMouseState state = wxGetMouseState();
    return button == MouseButton::Left ? state.LeftIsDown() : state.RightIsDown();
  });

  dialog_ = new CBaseTemplateDlg();
  dialog_->SetOwnWindowRules(desktop_->OwnWindow());
  SetTopWindow(dialog_);
  if (hooksFactory_) dialog_->SetControllerHooks(hooksFactory_(*dialog_));
  dialog_->OnInitDialog();
  if (const std::string why = dialog_->ListenForStopCommand(UserStopPlace()); !why.empty())
    std::fprintf(stderr, "kelvora: \"kelvora --stop\" cannot reach this Kelvora: %s\n",
                 why.c_str());
  dialog_->Show();
  if (TheSettings().AlwaysOnTop && desktop_->OwnWindow().alwaysOnTop) dialog_->Raise();
  return true;
}

int CBaseTemplateApp::OnExit() {
  dialog_ = nullptr;
  SetPlatform(previous_);
  return wxApp::OnExit();
}

}  // namespace kelvora
