#include "app/dialog/BaseTemplateDlg.h"

#include <algorithm>
#include <cstdio>

#include <wx/menu.h>

#include "app/dialog/DpiLayout.h"
#include "app/dialog/MainMenu.h"
#include "app/dialog/StopCommandPoll.h"
#include "app/dialog/TrayIcon.h"
#include "app/dialog/Version.h"
#include "help/HelpCommands.h"
#include "platform/Platform.h"
#include "screen/GameScreen.h"
#include "screen/ScreenTypes.h"
#include "settings/Settings.h"
#include "settings/StartupSound.h"
#include "settings/dialog/ShowProgramOptions.h"
#include "ui/DibWx.h"
#include "ui/ScreenScale.h"

namespace kelvora {

namespace {
constexpr int kAppIcon = 128;
// The news ticker's placeholder: 71 x 14 pixels, 75 from the right and 17 from the bottom.
constexpr int kTickerWidth = 71;
constexpr int kTickerHeight = 14;
constexpr int kTickerRight = 75;
constexpr int kTickerBottom = 17;
static_assert(kTickerPlaceholderId == kIdTicker);

void Run(const std::function<void()>& f) {
  if (f) f();
}

// What the play controller shows: the status slots, the AutoPlay look and the display panel.
class DialogView : public ControllerView {
 public:
  explicit DialogView(CBaseTemplateDlg& dialog) : dialog_(dialog) {}
  void SetStatusText(int slot, const std::string& text, bool repaint) override {
    if (slot >= 0) dialog_.SetStatusText(static_cast<unsigned>(slot), text, repaint);
  }
  void SetAutoPlayLook(bool on) override { dialog_.SetAutoPlayLook(on); }
  void ShowReading(const ScreenReading& reading) override {
    TovakDisplay& display = dialog_.Display();
    for (int i = 0; i < kElementCount; ++i)
      display.SetElementPicture(i, reading.elementPictures[static_cast<std::size_t>(i)]);
    display.SetPickArea(reading.pickAreaPicture, reading.pickAreaRect);
    display.SetSignature(reading.signature);
  }
  void ShowHint(const ActionList& list, Point target) override {
    dialog_.Display().ShowHint(list, target);
  }
  bool IsAutoPlayButton(WindowId window) override { return dialog_.IsAutoPlayButton(window); }
  void HideToTray() override { dialog_.HideToTray(); }

 private:
  CBaseTemplateDlg& dialog_;
};
}  // namespace

CBaseTemplateDlg::CBaseTemplateDlg(wxWindow* parent, const wxPoint& pos)
    // Resizable for the toolkit (so that Collapse/Expand can change its size), pinned by its
    // size hints for the user.
    : CSkinDialog(parent, wxID_ANY, wxString::FromUTF8(kMainWindowTitle), kSkinBitmap, pos,
                  kSkinDialogStyle | wxRESIZE_BORDER),
      game_(MakeGameAccess()),
      display_(new TovakDisplay(this)),
      icon_(LoadResourceIcon(kAppIcon)),
      view_(std::make_unique<DialogView>(*this)),
      controller_(std::make_unique<PlayController>(*game_, *view_)) {
  hooks_.onAutoPlay = [this] { controller_->OnAutoPlay(); };
  hooks_.onShowHint = [this] { controller_->OnShowHint(); };
  hooks_.onPlayHint = [this] { controller_->OnPlayHint(); };
  hooks_.onStarted = [this] { controller_->Start(); };
  hooks_.onMinimizeToTray = [this] { controller_->StartHideToTray(); };
  hooks_.onStopCommand = [this] { controller_->StopAutoPlay(); };
  // Closing stops play; the controller's timers end with the window.
  hooks_.onClose = [this] {
    if (controller_->Flags().autoPlayOn) controller_->OnAutoPlay();
  };
  SetMenuBar(CreateMainMenuBar());
  SetClientSize(SkinSize());
  SetSizeHints(GetSize(), GetSize());
  auto* ticker =
      new wxWindow(this, kIdTicker, wxDefaultPosition, wxSize(kTickerWidth, kTickerHeight));
  ticker->Hide();

  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { Run(hooks_.onAutoPlay); }, kIdAutoPlay);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { Run(hooks_.onShowHint); }, kIdShowHint);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { Run(hooks_.onPlayHint); }, kIdPlayHint);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnCollapse(); }, kIdCollapse);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { OnProgramOptions(); }, MenuItemId(kCmdProgramOptions));
  // The room, help and support commands of menu 129 and command 32773.
  BindHelpCommands(*this, MenuItemId,
                   {.web = [this]() -> const WebAddresses& { return web_; },
                    .gameWindow = [this] { return game_->GameWindow(); }});
  Bind(wxEVT_ICONIZE, &CBaseTemplateDlg::OnIconize, this);
  Bind(wxEVT_CLOSE_WINDOW, &CBaseTemplateDlg::OnCloseWindow, this);

  // The rank badge the game screen loaded, and each one it reads later.
  ScreenState& screen = TheScreenState();
  SetRankPicture(screen.rankPicture.get());
  screen.rankPictureChanged = [this] { SetRankPicture(TheScreenState().rankPicture.get()); };
}

CBaseTemplateDlg::~CBaseTemplateDlg() {
  stopCommand_.reset();
  TheScreenState().rankPictureChanged = nullptr;
  if (EventService* events = ThePlatform().events) events->KillTimer(kTimerHideToTray);
  if (tray_) tray_->Remove();
}

bool CBaseTemplateDlg::OnInitDialog() {
  // Skin, buttons and the expanded state come with the skinned window; the panel with the
  // window.
  if (icon_.IsOk()) SetIcon(icon_);
  TheScreenState().lastSignature = kBaseSignature;
  display_->SetSignature(kBaseSignature);
  SeedRandomFromClock();
  LoadSettings();
  web_ = LoadWebAddresses();
  EnableHelpItems(*this, MenuItemId, web_);  // the maker's pages greyed without a maker's site
  display_->SetAlwaysHint(TheSettings().AlwaysHint);
  ApplyAlwaysOnTop(TheSettings().AlwaysOnTop);
  PlayStartupSound();
  SetStatusText(2, "Games: 0", true);
  PlaceControls();
  AdaptToDpi();
  StartNewsTicker(ticker_, this, web_.makerSite, [] {
    InputService* input = ThePlatform().input;
    return input && input->IsKeyDown(Key::Control);
  });
  Run(hooks_.onStarted);
  return true;
}

std::string CBaseTemplateDlg::ListenForStopCommand(const StopPlace& place) {
  StopListener::Opened opened = StopListener::Open(place);
  if (!opened.listener) return opened.error;
  stopCommand_ = std::make_unique<StopCommandPoll>(std::move(opened.listener),
                                                   [this] { Run(hooks_.onStopCommand); });
  return {};
}

void CBaseTemplateDlg::PlaceControls() {
  // On the skin's status line, also where the menu bar of large text makes the window wider.
  const wxSize skin = SkinArea();
  if (wxWindow* ticker = FindWindow(kIdTicker))
    ticker->SetSize(skin.x - kTickerRight, skin.y - kTickerBottom, kTickerWidth, kTickerHeight);
  for (const ButtonPlace& place : kButtonPlaces)
    if (wxWindow* button = FindWindow(place.id))
      button->SetSize(place.at.x, place.at.y, kButtonWidth, kButtonHeight);
}

void CBaseTemplateDlg::AdaptToDpi() {
  // The logical dpi is the text resolution of the window (on Windows its monitor's): a GDK scale
  // draws the whole window larger and needs no other sizes (the toolkit's screen context says
  // 96 x that scale), large text does. At 96 dpi the window keeps the size it was made with,
  // fitted around the skin once it is shown where the toolkit learns its frame only then (a
  // Wayland compositor's window, whose frame the toolkit draws itself).
  const double dpi = TextDpi(*this);
  const wxSize skin = SkinSize();
  if (ComputeDpiLayout(dpi, dpi, skin.x, skin.y).adapted)
    ApplyDpi(dpi);
  else if (!ownWindow_.frameKnownBeforeShown)
    KeepFittedToSkin();
  // Moved to a monitor of another scale (Windows tells a per-monitor aware window so with
  // WM_DPICHANGED), the window takes the sizes for that monitor's dpi. The toolkit first gives
  // it the place and size Windows suggests there (its old size scaled, on the new monitor); the
  // sizes for the new dpi follow once that is done.
  Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& event) {
    event.Skip();
    const double now = event.GetNewDPI().y;
    CallAfter([this, now] { ApplyDpi(now); });
  });
}

void CBaseTemplateDlg::ApplyDpi(double dpi) {
  const wxSize skin = SkinSize();
  const DpiLayout layout = ComputeDpiLayout(dpi, dpi, skin.x, skin.y);
  const Rect& r = layout.display;
  display_->SetSize(r.left, r.top, r.Width(), r.Height());
  KeepFittedToSkin();
  Refresh();
}

void CBaseTemplateDlg::KeepFittedToSkin() {
  fittedMenuHeight_ = -1;
  FitToSkin();
  if (fitsToSkin_) return;
  fitsToSkin_ = true;
  // The menu bar has its real height (taller with large text) only once the window is shown:
  // the window's height is fitted again when it changes.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    CallAfter([this] { FitToSkin(); });
  });
}

void CBaseTemplateDlg::FitToSkin() {
  const wxMenuBar* menu = GetMenuBar();
  const int menuHeight = menu ? menu->GetSize().y : 0;
  if (menuHeight == fittedMenuHeight_) return;
  fittedMenuHeight_ = menuHeight;
  // The client area is the skin's (from row 232 while collapsed) at every dpi, and the window
  // its frame, caption and menu bar around it (what the toolkit's window size counts beside the
  // client area). These grow with the dpi each by its own measure: a window manager's caption
  // not at all, Windows' per-monitor frame, caption and menu bar by the monitor's scale. The
  // adapted whole-window size (skin width x 1.03, height x 1.18 to 1.39) is what they took when
  // the whole desktop was scaled as one; taken as it is, it would show a band beyond the skin
  // where they take less, and cut the skin where they take more (at 150 % a resizable frame
  // takes more than the width's 3 %). The menu bar of large text may need more width; the
  // toolkit then keeps the window that wide.
  const int collapsed = IsExpanded() ? 0 : kCollapseOffset;
  const wxSize skin = SkinSize();
  const wxSize client(skin.x, skin.y - collapsed);
  ResizeWindow(GetSize() + (client - GetClientSize()));
}

void CBaseTemplateDlg::ResizeWindow(const wxSize& size) {
  // The size hints keep the user from resizing: move them along.
  SetSizeHints(size, size);
  SetSize(size);
}

void CBaseTemplateDlg::OnCollapse() {
  const bool collapse = IsExpanded();
  const int dy = collapse ? -kCollapseOffset : kCollapseOffset;
  display_->Show(!collapse);
  for (CBitmapBtn* button :
       {AutoPlayButton(), ShowHintButton(), PlayHintButton(), CollapseButton()})
    button->Move(button->GetPosition() + wxPoint(0, dy));
  ResizeWindow(GetSize() + wxSize(0, dy));
  ShowHintButton()->Enable(!collapse && !autoPlayLook_);
  CollapseButton()->SetLabel(collapse ? "Expand" : "Collapse");
  SetCollapseLook(!collapse);
}

void CBaseTemplateDlg::SetAutoPlayLook(bool on) {
  autoPlayLook_ = on;
  CSkinDialog::SetAutoPlayLook(on);
}

void CBaseTemplateDlg::ApplyAlwaysOnTop(bool on) {
  if (!ownWindow_.alwaysOnTop) {
    NoteSkipped();
    return;
  }
  kelvora::ApplyAlwaysOnTop(*this, on);
  if (on && IsShown()) Raise();
}

void CBaseTemplateDlg::NoteSkipped() {
  if (skipNoted_) return;
  skipNoted_ = true;
  std::fprintf(stderr,
               "kelvora: this desktop keeps no window above the others and shows no tray icon: "
               "AlwaysOnTop and MinimizeToTray are left out, the window minimises as usual\n");
}

CTrayIcon& CBaseTemplateDlg::Tray() {
  if (!tray_) {
    tray_ = std::make_unique<CTrayIcon>(
        icon_, CTrayIcon::Commands{.restore = [this] { RestoreFromTray(); },
                                   .options = [this] { OnProgramOptions(); },
                                   .exit = [this] { Close(true); }});
  }
  return *tray_;
}

void CBaseTemplateDlg::HideToTray() {
  if (!TheSettings().MinimizeToTray || !IsShown()) return;
  if (!ownWindow_.tray) {
    NoteSkipped();
    return;
  }
  if (!Tray().Add()) return;  // no tray on this desktop: stay an ordinary minimised window
  Hide();
}

void CBaseTemplateDlg::RestoreFromTray() {
  Iconize(false);
  Show();
  if (tray_) tray_->Remove();
  Raise();
}

bool CBaseTemplateDlg::IsInTray() const {
  return tray_ && tray_->IsShown();
}

void CBaseTemplateDlg::OnIconize(wxIconizeEvent& event) {
  event.Skip();
  if (!event.IsIconized() || !TheSettings().MinimizeToTray) return;
  if (hooks_.onMinimizeToTray) {
    hooks_.onMinimizeToTray();
    return;
  }
  EventService* events = ThePlatform().events;
  if (!events) return;
  events->SetTimer(kTimerHideToTray, kHideToTrayDelayMs, [this, events] {
    events->KillTimer(kTimerHideToTray);
    HideToTray();
  });
}

void CBaseTemplateDlg::OnCloseWindow(wxCloseEvent& event) {
  Run(hooks_.onClose);
  if (EventService* events = ThePlatform().events) events->KillTimer(kTimerHideToTray);
  if (tray_) tray_->Remove();
  event.Skip();  // the frame destroys itself
}

void CBaseTemplateDlg::OnProgramOptions() {
  ShowProgramOptions(this);
  display_->SetAlwaysHint(TheSettings().AlwaysHint);
  if (TheSettings().AlwaysOnTop && ownWindow_.alwaysOnTop && IsShown()) Raise();
}

bool CBaseTemplateDlg::IsOverAutoPlayButton(Point screen) const {
  const CBitmapBtn* button = AutoPlayButton();
  if (!button || !button->IsShownOnScreen()) return false;
  // The point is the platform's; the button's place the toolkit's: on Windows from another
  // corner of the screen where a monitor lies left of or above the main one, on Linux smaller
  // by the GDK scale.
  const Point at = PlatformToToolkit(screen, *this);
  return button->GetScreenRect().Contains(wxPoint(at.x, at.y));
}

bool CBaseTemplateDlg::IsAutoPlayButton(WindowId w) const {
  const Platform& platform = ThePlatform();
  if (!platform.windows || !platform.windows->IsOwnWindow(w)) return false;
  if (platform.input) return IsOverAutoPlayButton(platform.input->CursorPos());
  // The toolkit's own pointer is in its pixels already.
  const wxPoint mouse = wxGetMousePosition();
  const CBitmapBtn* button = AutoPlayButton();
  return button && button->IsShownOnScreen() && button->GetScreenRect().Contains(mouse);
}

}  // namespace kelvora
