#pragma once
// CProgramOptions: the modal options dialog (template 130, caption "Program options"). It keeps
// its own copy of the settings while open; OK writes them to the settings file (SaveSettings)
// and sets the engine's optionsChanged; Cancel discards them.
#include <wx/dialog.h>
#include <wx/string.h>

#include <functional>
#include <optional>
#include <string>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxCommandEvent;
class wxInitDialogEvent;
class wxSlider;
class wxStaticBox;
class wxTextCtrl;

namespace kelvora {

// Control ids of template 130 (OK and Cancel are wxID_OK and wxID_CANCEL).
enum OptionsControlId : int {
  kIdUsePowerups = 1012,
  kIdAlwaysSplit = 1013,
  kIdTestSound = 1036,
  kIdBrowseSound = 1037,
  kIdSoundFile = 1040,
  kIdPlayTime = 1041,
  kIdAlwaysPlayAgain = 1042,
  kIdAlwaysOnTop = 1043,
  kIdAlwaysHint = 1044,
  kIdPlaySpeed = 1045,
  kIdPlaySound = 1047,
  kIdDefault = 1161,
  kIdMinimizeToTray = 1263,
  kIdSpeedGroup = 1001,
};

// The Play Time list's "Never Stop" entry.
inline constexpr int kPlayTimeNeverStop = 6;

// The speed group's caption for a slider position.
wxString SpeedCaption(int position);

class CProgramOptions : public wxDialog {
 public:
  // Picks a sound file; nullopt when the user cancels.
  using FileChooser = std::function<std::optional<wxString>(wxWindow* parent)>;

  explicit CProgramOptions(wxWindow* parent);
  ~CProgramOptions() override;

  // Replaces the file-open dialog of the browse button.
  void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

  // Reads the controls into the members and writes the ten settings to the file.
  void SaveSettings();

 private:
  void CreateControls();
  // Moves the members into the controls (save false) or the controls into the members.
  void DataExchange(bool save);
  // Sets the sound-file member to bytes and the text that shows them (not yet the box).
  void SetSoundFile(const std::string& bytes);
  void OnInitDialog(wxInitDialogEvent& event);
  void UpdateSpeedCaption();
  void UpdateSoundControls();
  void UpdatePlayAgain();
  void OnSpeedMoved(wxCommandEvent& event);
  void OnPlaySoundClicked(wxCommandEvent& event);
  void OnPlayAgainClicked(wxCommandEvent& event);
  void OnPlayTimeChosen(wxCommandEvent& event);
  void OnTestSound(wxCommandEvent& event);
  void OnBrowse(wxCommandEvent& event);
  void OnDefault(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);

  // Controls.
  wxButton* browseButton_ = nullptr;
  wxButton* testButton_ = nullptr;
  wxSlider* speedSlider_ = nullptr;
  wxChoice* playTimeList_ = nullptr;
  wxStaticBox* speedGroup_ = nullptr;

  // The dialog's copy of the settings.
  bool alwaysOnTop_ = false;
  bool alwaysHint_ = false;
  bool minimizeToTray_ = false;
  bool alwaysPlayAgain_ = false;
  bool playSoundOnStart_ = false;
  std::string soundFile_;  // the setting's bytes
  wxString soundText_;     // the text the box shows for them
  bool soundEightBit_ = false;
  bool usePowerups_ = false;
  bool alwaysSplit_ = false;

  FileChooser chooser_;
};

}  // namespace kelvora
