#include "settings/dialog/ProgramOptions.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "engine/EngineState.h"
#include "platform/Platform.h"
#include "settings/SaveSettings.h"
#include "settings/Settings.h"
#include "settings/SoundPath.h"
#include "settings/dialog/OptionIcons.h"
#include "settings/dialog/SoundFileText.h"
#include "ui/DialogPlace.h"

namespace kelvora {

namespace {

// Template 130: 214 x 206 dialog units.
constexpr int kTemplateWidth = 214;
constexpr int kTemplateHeight = 206;

// The index of an entry is the PlayTime value itself: 0 is "1 hour", 2 is "4 hour". Reordering
// would change the meaning of saved values, and "Never Stop" must stay at kPlayTimeNeverStop (6).
const char* const kPlayTimeEntries[] = {"1 hour",  "2 hour",  "4 hour",    "8 hour",
                                        "16 hour", "24 hour", "Never Stop"};

// A rectangle of the template in dialog units.
struct Dlu {
  int x, y, w, h;
};

// A caption and no close box. Over a main window that stays on top, the dialog stays on top
// too, or the window manager would keep it beneath its owner.
long DialogStyle(wxWindow* parent) {
  long style = wxCAPTION;
  if (parent && parent->HasFlag(wxSTAY_ON_TOP)) style |= wxSTAY_ON_TOP;
  return style;
}

}  // namespace

wxString SpeedCaption(int position) {
  return wxString::Format("Play Speed        %d  ", position);
}

// Only builds the controls and binds the handlers; the settings are loaded later, when showing the
// dialog sends wxEVT_INIT_DIALOG. Button, check box, choice and slider events travel up from the
// child controls, so they can be bound here by id. Cancel has no handler because wxDialog itself
// ends the dialog with wxID_CANCEL.
CProgramOptions::CProgramOptions(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Program options", wxDefaultPosition, wxDefaultSize,
               DialogStyle(parent)) {
  CreateControls();
  Bind(wxEVT_INIT_DIALOG, &CProgramOptions::OnInitDialog, this);
  Bind(wxEVT_SLIDER, &CProgramOptions::OnSpeedMoved, this, kIdPlaySpeed);
  Bind(wxEVT_CHECKBOX, &CProgramOptions::OnPlaySoundClicked, this, kIdPlaySound);
  Bind(wxEVT_CHECKBOX, &CProgramOptions::OnPlayAgainClicked, this, kIdAlwaysPlayAgain);
  Bind(wxEVT_CHOICE, &CProgramOptions::OnPlayTimeChosen, this, kIdPlayTime);
  Bind(wxEVT_BUTTON, &CProgramOptions::OnTestSound, this, kIdTestSound);
  Bind(wxEVT_BUTTON, &CProgramOptions::OnBrowse, this, kIdBrowseSound);
  Bind(wxEVT_BUTTON, &CProgramOptions::OnDefault, this, kIdDefault);
  Bind(wxEVT_BUTTON, &CProgramOptions::OnOK, this, wxID_OK);
}

// The controls are children of the dialog, and wxWidgets destroys them with it; the raw pointers
// own nothing.
CProgramOptions::~CProgramOptions() = default;

void CProgramOptions::CreateControls() {
  // Places a control on its template rectangle. A control that the toolkit cannot draw in
  // that rectangle (its padding is larger than the template's font allowed for) grows to its
  // natural size, centred on the rectangle (texts grow to the right), so nothing is clipped.
  enum class Fit { Exact, Centre, Right };
  auto place = [this](wxWindow* w, Dlu r, Fit fit) {
    wxPoint pos = ConvertDialogToPixels(wxPoint(r.x, r.y));
    wxSize size = ConvertDialogToPixels(wxSize(r.w, r.h));
    if (fit != Fit::Exact) {
      const wxSize natural = w->GetBestSize();
      // Height grows evenly both ways: a control 26 pixels high by nature in a 20 pixel rectangle
      // moves up 3 and becomes 26 high. Width does the same for Centre, while Right keeps the left
      // edge so that captions stay aligned in their column.
      if (natural.y > size.y) {
        pos.y -= (natural.y - size.y) / 2;
        size.y = natural.y;
      }
      if (natural.x > size.x) {
        if (fit == Fit::Centre) pos.x -= (natural.x - size.x) / 2;
        size.x = natural.x;
      }
    }
    w->SetSize(wxRect(pos, size));
  };
  auto group = [&](int id, const char* caption, Dlu r) {
    auto* box = new wxStaticBox(this, id, caption);
    place(box, r, Fit::Exact);
    return box;
  };
  auto check = [&](int id, const char* caption, Dlu r) {
    place(new wxCheckBox(this, id, caption), r, Fit::Right);
  };
  auto label = [&](const char* caption, Dlu r, long style) {
    place(new wxStaticText(this, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
                           style | wxST_NO_AUTORESIZE),
          r, Fit::Right);
  };
  // A missing or undecodable icon gives a text button with the fallback caption, so the command
  // stays reachable. Callers need only the wxButton base and treat both kinds alike.
  auto iconButton = [&](int id, int iconId, const char* fallback, Dlu r) {
    wxBitmap icon = LoadOptionIcon(iconId);
    wxButton* b = icon.IsOk() ? new wxBitmapButton(this, id, icon)
                              : new wxButton(this, id, wxString::FromUTF8(fallback),
                                             wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    place(b, r, Fit::Centre);
    return b;
  };

  // Group boxes first, so that the controls they frame lie above them.
  group(wxID_ANY, "General", {7, 7, 83, 43});
  group(wxID_ANY, "Auto play", {93, 7, 112, 43});
  group(wxID_ANY, "Sound", {7, 52, 198, 39});
  // Kept in a member because its caption shows the slider position and is rewritten as the slider
  // moves.
  speedGroup_ = group(kIdSpeedGroup, "Play Speed", {7, 95, 198, 28});
  group(wxID_ANY, "Game play options", {7, 130, 198, 46});

  check(kIdAlwaysOnTop, "Always on top", {13, 16, 66, 10});
  check(kIdAlwaysHint, "Always hint", {13, 27, 66, 10});
  check(kIdMinimizeToTray, "Minimize to tray", {13, 38, 71, 8});

  check(kIdAlwaysPlayAgain, "Always play again", {99, 18, 79, 10});
  label("Play Time", {100, 33, 33, 10}, wxALIGN_LEFT);
  playTimeList_ = new wxChoice(this, kIdPlayTime);
  for (const char* entry : kPlayTimeEntries) playTimeList_->Append(entry);
  place(playTimeList_, {139, 31, 57, 12}, Fit::Centre);

  check(kIdPlaySound, "Play sound on startup", {18, 61, 88, 10});
  auto* soundBox = new wxTextCtrl(this, kIdSoundFile);
  place(soundBox, {17, 74, 138, 12}, Fit::Centre);
  testButton_ = iconButton(kIdTestSound, 133, "\u25B6", {162, 74, 15, 13});
  browseButton_ = iconButton(kIdBrowseSound, 134, "...", {182, 74, 15, 13});
  testButton_->SetToolTip("Play the sound");
  browseButton_->SetToolTip("Choose a sound file");

  // Position 1 is the "fast" end and 10 the "slow" end, so a larger PlaySpeed means slower play.
  // The starting value 3 is replaced when the dialog is initialised.
  speedSlider_ = new wxSlider(this, kIdPlaySpeed, 3, 1, 10, wxDefaultPosition, wxDefaultSize,
                              wxSL_HORIZONTAL | wxSL_AUTOTICKS | wxSL_BOTH);
  place(speedSlider_, {37, 104, 140, 14}, Fit::Centre);
  label("fast", {21, 108, 14, 8}, wxALIGN_LEFT);
  label("slow", {177, 108, 14, 8}, wxALIGN_RIGHT);

  check(kIdAlwaysSplit, "Always split", {21, 143, 126, 10});
  check(kIdUsePowerups, "Use powerups", {21, 158, 141, 10});

  auto* ok = new wxButton(this, wxID_OK, "OK");
  place(ok, {23, 185, 50, 14}, Fit::Centre);
  place(new wxButton(this, kIdDefault, "Default"), {83, 185, 50, 14}, Fit::Centre);
  place(new wxButton(this, wxID_CANCEL, "Cancel"), {143, 185, 50, 14}, Fit::Centre);
  ok->SetDefault();

  // Sets the client area, so the caption bar adds to the template's height instead of covering
  // part of it. The size must be final before the dialog is centred.
  SetClientSize(ConvertDialogToPixels(wxSize(kTemplateWidth, kTemplateHeight)));
  // Centred on the main window, on the screen while that is in the tray, never beyond the
  // edges of the screen.
  CentreOnOwner(*this);
}

// Looks controls up by id and casts them unchecked, so it may run only after CreateControls and
// each id must belong to a control of the expected type. Both directions move the whole set at
// once: loading overwrites edits not yet read, and saving overwrites members not yet shown.
void CProgramOptions::DataExchange(bool save) {
  auto exchangeCheck = [&](int id, bool& member) {
    auto* box = static_cast<wxCheckBox*>(FindWindow(id));
    if (save)
      member = box->GetValue();
    else
      box->SetValue(member);
  };
  exchangeCheck(kIdAlwaysOnTop, alwaysOnTop_);
  exchangeCheck(kIdAlwaysHint, alwaysHint_);
  exchangeCheck(kIdMinimizeToTray, minimizeToTray_);
  exchangeCheck(kIdAlwaysPlayAgain, alwaysPlayAgain_);
  exchangeCheck(kIdPlaySound, playSoundOnStart_);
  auto* soundBox = static_cast<wxTextCtrl*>(FindWindow(kIdSoundFile));
  if (save) {
    // The bytes change only when the box was edited; an untouched name keeps every byte.
    const wxString text = soundBox->GetValue();
    if (text != soundText_) {
      soundFile_ = SoundFileBytes(text, soundEightBit_);
      soundText_ = text;
    }
  } else {
    // ChangeValue sends no text event, unlike SetValue. Reading the text back makes the comparison
    // on saving see a difference only after a real edit, even if the toolkit altered the text it
    // was given.
    soundBox->ChangeValue(soundText_);
    soundText_ = soundBox->GetValue();  // as the toolkit holds it
  }
  exchangeCheck(kIdUsePowerups, usePowerups_);
  exchangeCheck(kIdAlwaysSplit, alwaysSplit_);
}

void CProgramOptions::OnInitDialog(wxInitDialogEvent&) {
  speedSlider_->SetRange(1, 10);
  speedSlider_->SetTickFreq(1);

  SettingsValues& s = TheSettings();
  alwaysHint_ = s.AlwaysHint;
  minimizeToTray_ = s.MinimizeToTray;
  alwaysOnTop_ = s.AlwaysOnTop;
  alwaysPlayAgain_ = s.AlwaysPlayAgain;
  playSoundOnStart_ = s.PlaySoundOnStart;
  alwaysSplit_ = s.alwayssplit;
  usePowerups_ = s.usepowerups;
  SetSoundFile(s.SoundFile);
  // A PlayTime outside 0..6 selects nothing instead of passing an invalid index to the list.
  const bool listed = s.PlayTime >= 0 && s.PlayTime <= kPlayTimeNeverStop;
  playTimeList_->SetSelection(listed ? s.PlayTime : wxNOT_FOUND);

  // s refers to the shared settings, so this correction also holds there, even if the dialog is
  // then cancelled.
  if (!PlaySpeedInRange(s.PlaySpeed)) s.PlaySpeed = 3;
  speedSlider_->SetValue(s.PlaySpeed);
  UpdateSpeedCaption();

  // The controls must be filled first: both update methods begin by reading them back, and would
  // otherwise replace the loaded members with the controls' initial values.
  DataExchange(false);
  UpdateSoundControls();
  UpdatePlayAgain();
}

// Keeps the bytes, their displayed text and the eight-bit flag in step; SoundFileBytes needs that
// flag to turn an edited text back into bytes.
void CProgramOptions::SetSoundFile(const std::string& bytes) {
  const SoundFileText shown = ShowSoundFile(bytes);
  soundFile_ = bytes;
  soundText_ = shown.text;
  soundEightBit_ = shown.eightBit;
}

void CProgramOptions::UpdateSpeedCaption() {
  speedGroup_->SetLabel(SpeedCaption(speedSlider_->GetValue()));
}

// Disabling the box only blocks editing; its text is still read and saved, so the file name
// survives switching the sound off.
void CProgramOptions::UpdateSoundControls() {
  DataExchange(true);
  FindWindow(kIdSoundFile)->Enable(playSoundOnStart_);
  testButton_->Enable(playSoundOnStart_);
  browseButton_->Enable(playSoundOnStart_);
}

void CProgramOptions::UpdatePlayAgain() {
  // Taken before the exchange, while the member still holds the state from before the click. Only
  // a change from set to clear selects "Never Stop"; a box that was already clear when the dialog
  // opened leaves the loaded PlayTime selected.
  const bool wasSet = alwaysPlayAgain_;
  DataExchange(true);
  playTimeList_->Enable(alwaysPlayAgain_);
  if (wasSet && !alwaysPlayAgain_) playTimeList_->SetSelection(kPlayTimeNeverStop);
}

void CProgramOptions::OnSpeedMoved(wxCommandEvent&) {
  UpdateSpeedCaption();
}
void CProgramOptions::OnPlaySoundClicked(wxCommandEvent&) {
  UpdateSoundControls();
}
void CProgramOptions::OnPlayAgainClicked(wxCommandEvent&) {
  UpdatePlayAgain();
}

void CProgramOptions::OnPlayTimeChosen(wxCommandEvent&) {
  // Reads all the controls first, because the exchange back rewrites every one of them and would
  // lose a sound name typed since the last read.
  DataExchange(true);
  alwaysPlayAgain_ = true;
  DataExchange(false);
}

void CProgramOptions::OnTestSound(wxCommandEvent&) {
  // Plays what the box shows now, saved or not, through the same path rules as the start-up sound.
  DataExchange(true);
  if (soundFile_.empty()) return;
  ThePlatform().system->PlaySoundFile(ResolveSoundPath(soundFile_));
}

void CProgramOptions::OnBrowse(wxCommandEvent&) {
  std::optional<wxString> picked;
  if (chooser_) {
    picked = chooser_(this);
  } else {
    DataExchange(true);
    wxString startDir;
    if (!soundFile_.empty())
      startDir = wxFileName(FileSystemText(ResolveSoundPath(soundFile_))).GetPath();
    wxFileDialog dialog(this, "Open", startDir, wxEmptyString,
                        "WAV sounds (*.wav)|*.wav;*.WAV;*.Wav|All files|*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK) picked = dialog.GetPath();
  }
  if (!picked) return;
  SetSoundFile(PickedFileBytes(*picked));
  auto* soundBox = static_cast<wxTextCtrl*>(FindWindow(kIdSoundFile));
  soundBox->ChangeValue(soundText_);
  soundText_ = soundBox->GetValue();
}

// Changes only the members and controls; nothing reaches the file until OK, and Cancel still drops
// it.
void CProgramOptions::OnDefault(wxCommandEvent&) {
  alwaysOnTop_ = true;
  alwaysHint_ = true;
  minimizeToTray_ = false;
  alwaysPlayAgain_ = true;
  playSoundOnStart_ = false;
  SetSoundFile("Orvanti.wav");
  usePowerups_ = true;
  alwaysSplit_ = false;
  playTimeList_->SetSelection(kPlayTimeNeverStop);
  speedSlider_->SetValue(3);
  UpdateSpeedCaption();
  // Must come before the two updates, which read the controls back into the members and would undo
  // the defaults just set.
  DataExchange(false);
  UpdateSoundControls();
  UpdatePlayAgain();
}

// Reads the controls as they stand, so the dialog must have been initialised; before that they
// hold only their creation values.
void CProgramOptions::SaveSettings() {
  DataExchange(true);
  SettingsValues v;
  v.PlaySpeed = speedSlider_->GetValue();
  v.AlwaysHint = alwaysHint_;
  v.MinimizeToTray = minimizeToTray_;
  v.AlwaysOnTop = alwaysOnTop_;
  v.AlwaysPlayAgain = alwaysPlayAgain_;
  v.PlayTime = playTimeList_->GetSelection();  // wxNOT_FOUND (-1) when nothing is selected
  v.PlaySoundOnStart = playSoundOnStart_;
  v.SoundFile = soundFile_;
  v.alwayssplit = alwaysSplit_;
  v.usepowerups = usePowerups_;
  WriteSettingsFile(v);  // failures are not reported; the reload shows what the file holds
}

// The event is not skipped, so wxDialog's own OK handling does not run and the dialog has to be
// ended here. The wxID_OK result is what makes ShowProgramOptions reload the settings.
void CProgramOptions::OnOK(wxCommandEvent&) {
  SaveSettings();
  TheEngineState().optionsChanged = true;
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
}

}  // namespace kelvora
