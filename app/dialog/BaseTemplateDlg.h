#pragma once
// The main window: the skinned window with the display panel over control 1009, menu bar 129,
// Collapse/Expand, always-on-top, the tray icon and the start-up sequence. The play controller
// plugs in through ControllerHooks and drives the window through its public calls.
#include <wx/icon.h>

#include <memory>

#include "app/ControllerView.h"
#include "app/GameAccess.h"
#include "app/PlayController.h"
#include "app/dialog/ControllerHooks.h"
#include "command/StopCommand.h"
#include "platform/Types.h"
#include "platform/native/NativeDesktop.h"
#include "settings/WebAddresses.h"
#include "ticker/strip/StatusBarTicker.h"
#include "ui/SkinDialog.h"
#include "ui/TovakDisplay.h"

namespace kelvora {

class CTrayIcon;
class StopCommandPoll;

// Timer 103 (kTimerHideToTray): hide the minimised window to the tray, 100 ms after minimise.
inline constexpr unsigned kHideToTrayDelayMs = 100;

class CBaseTemplateDlg : public CSkinDialog {
 public:
  // The window (not yet shown): skin, buttons, the panel, the menu bar and the icon, and the
  // play controller with the game it plays (whose screen reader loads "rank.bmp" here and writes
  // it back when the window is destroyed). The play buttons drive the controller unless
  // SetControllerHooks replaces them.
  explicit CBaseTemplateDlg(wxWindow* parent = nullptr, const wxPoint& pos = wxDefaultPosition);
  ~CBaseTemplateDlg() override;

  // Set before OnInitDialog; replaced hooks take effect at the next command.
  void SetControllerHooks(ControllerHooks hooks) { hooks_ = std::move(hooks); }
  // What the desktop lets this window do (set before OnInitDialog): where it keeps no window on
  // top or shows no tray (Wayland), AlwaysOnTop and hiding to the tray are skipped with a line in
  // the log, and the window minimises as usual.
  void SetOwnWindowRules(NativeDesktop::OwnWindowRules rules) { ownWindow_ = rules; }

  // The start-up sequence: signature reset, random seed, settings, always-on-top, start-up
  // sound, "Games: 0", the controls' places, the high-dpi sizes, the news ticker (when a maker's
  // site is configured) unless Ctrl is held, then hooks.onStarted. Call once before Show(). True.
  bool OnInitDialog();

  // Takes `kelvora --stop` from place from now on (each stop runs hooks.onStopCommand). The
  // reason when it cannot listen there (the window runs on without it), else empty.
  std::string ListenForStopCommand(const StopPlace& place);

  // Command 1006: collapsed <-> expanded by kCollapseOffset pixels.
  void OnCollapse();

  // The window's view of auto-play: the AutoPlay/Stop look, and Show Hint kept disabled while
  // it runs (also after Expand).
  void SetAutoPlayLook(bool on) override;
  bool AutoPlayLookOn() const { return autoPlayLook_; }

  // Hides the window into the tray (timer 103's work). Nothing when the desktop has no tray or
  // MinimizeToTray is off: the window then stays minimised as usual.
  void HideToTray();
  // Restore and the tray's double click: the window shown in its restored state, the icon
  // removed, the window brought to the front.
  void RestoreFromTray();
  bool IsInTray() const;

  // Applies AlwaysOnTop: on, the window comes to the front and stays above others; off, it is
  // an ordinary window. Position and size are kept.
  void ApplyAlwaysOnTop(bool on);

  // Whether window w (as the platform's window service names it, e.g. the window under the
  // pointer) is the AutoPlay button: one of this process's windows with the pointer over the
  // button.
  bool IsAutoPlayButton(WindowId w) const;
  // Whether a screen point of the platform's (as its input and window services give it: device
  // pixels, from the virtual screen's corner on Windows) lies on the AutoPlay button.
  bool IsOverAutoPlayButton(Point screen) const;

  // Gives the window the sizes for a dpi: the display panel's place (220 x 180 above 96 dpi,
  // else 212 x 177) and the client area the skin's, the window's frame, caption and menu bar as
  // they measure at that dpi around it. The start-up does it for the window's dpi, and again
  // whenever the window's dpi changes (moved to a monitor of another scale on Windows).
  void ApplyDpi(double dpi);

  // The web addresses read at start-up (section "WEB" of the settings file).
  const WebAddresses& Web() const { return web_; }

  TovakDisplay& Display() { return *display_; }
  const StatusBarTicker& Ticker() const { return ticker_; }
  PlayController& Controller() { return *controller_; }
  const wxIcon& AppIcon() const { return icon_; }

 private:
  void OnIconize(wxIconizeEvent& event);
  void OnCloseWindow(wxCloseEvent& event);
  void OnProgramOptions();
  void PlaceControls();
  void AdaptToDpi();
  // Gives the window the size around a client area of the skin for the menu bar's height now.
  void FitToSkin();
  // Sets the window's size (menu bar included, frame excluded), keeping its top-left corner.
  void ResizeWindow(const wxSize& size);
  CTrayIcon& Tray();
  void NoteSkipped();
  // Fits the window around the skin now and again whenever its size changes.
  void KeepFittedToSkin();

  // Owned for the whole run, made in this order and destroyed in reverse.
  std::unique_ptr<GameAccess> game_;  // the screen reader and the engine
  TovakDisplay* display_ = nullptr;   // a child window, destroyed with this window
  wxIcon icon_;
  std::unique_ptr<ControllerView> view_;
  std::unique_ptr<PlayController> controller_;
  std::unique_ptr<StopCommandPoll> stopCommand_;  // asked while the window lives

  std::unique_ptr<CTrayIcon> tray_;
  StatusBarTicker ticker_;  // its strip is a child window; its worker is never waited for
  ControllerHooks hooks_;
  WebAddresses web_ = DefaultWebAddresses();
  bool autoPlayLook_ = false;
  NativeDesktop::OwnWindowRules ownWindow_;
  bool skipNoted_ = false;  // the log says once what the desktop does not allow
  // Whether the window's size follows its menu bar (once sizes for a dpi were given), and the
  // menu bar's height it was last fitted for.
  bool fitsToSkin_ = false;
  int fittedMenuHeight_ = -1;
};

}  // namespace kelvora
