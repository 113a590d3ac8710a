#include "app/dialog/BaseTemplateApp.h"

#include <wx/image.h>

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

  dialog_ = new CBaseTemplateDlg();
  SetTopWindow(dialog_);
  if (hooksFactory_) dialog_->SetControllerHooks(hooksFactory_(*dialog_));
  dialog_->OnInitDialog();
  if (const std::string why = dialog_->ListenForStopCommand(UserStopPlace()); !why.empty())
    std::fprintf(stderr, "kelvora: \"kelvora --stop\" cannot reach this Kelvora: %s\n",
                 why.c_str());
  dialog_->Show();
  if (TheSettings().AlwaysOnTop) dialog_->Raise();
  return true;
}

int CBaseTemplateApp::OnExit() {
  dialog_ = nullptr;
  SetPlatform(previous_);
  return wxApp::OnExit();
}

}  // namespace kelvora
