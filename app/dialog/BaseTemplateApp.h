#pragma once
// The application object: installs the platform (the system's desktop, the wx event service,
// the system service with pages opened by wx), runs the main window for the life of the process and ends with it.
#include <wx/app.h>

#include <functional>
#include <memory>
#include <optional>

#include "app/dialog/ControllerHooks.h"
#include "app/dialog/WxEventService.h"
#include "app/dialog/WxSystemService.h"
#include "platform/Platform.h"
#include "platform/native/NativeDesktop.h"

namespace kelvora {

class CBaseTemplateDlg;

class CBaseTemplateApp : public wxApp {
 public:
  // Makes the hooks for the main window once it exists (the play controller's seam); called
  // before the window's start-up sequence. Without a factory the window runs without one.
  using HooksFactory = std::function<ControllerHooks(CBaseTemplateDlg&)>;

  // desktop: the open desktop the program works on (it must outlive every window).
  explicit CBaseTemplateApp(std::unique_ptr<NativeDesktop> desktop, HooksFactory hooks = {});
  ~CBaseTemplateApp() override;

  // Installs the platform, makes the main window, runs its start-up and shows it.
  bool OnInit() override;
  int OnExit() override;

  CBaseTemplateDlg* MainDialog() const { return dialog_; }

 private:
  std::unique_ptr<NativeDesktop> desktop_;
  HooksFactory hooksFactory_;
  WxEventService events_;
  std::optional<WxSystemService> system_;  // made with the platform, in OnInit
  Platform previous_;
  CBaseTemplateDlg* dialog_ = nullptr;  // a top-level window: wx destroys it when it closes
};

}  // namespace kelvora
