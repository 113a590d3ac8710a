// The options dialog on a real X server (Xvfb with openbox), driven through its controls the
// way a user's clicks reach it: each control gets its new state and sends its command event.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/EngineState.h"
#include "platform/sim/SimDesktop.h"
#include "settings/Settings.h"
#include "settings/dialog/ProgramOptions.h"
#include "settings/dialog/ShowProgramOptions.h"
#include "tests/settings/TestFolder.h"
#include "tests/support/DialogPlacement.h"
#include "tests/support/WxOnXvfb.h"
#include "tests/support/XDesktop.h"
#include "tests/support/XvfbServer.h"

namespace kelvora {
namespace {

using settings_test::Slurp;
using settings_test::TempFolder;
using settings_test::WriteText;
using testing::PumpUntil;
using testing::ScopedDisplayEnv;
using testing::WaitFor;
using testing::XvfbOptions;
using testing::XvfbServer;

::testing::Environment* const kEnvironment =
    testing::AddWxOnXvfb(XvfbOptions{.width = 1280, .height = 1024, .windowManager = true});

template <class T>
T* Control(wxWindow* dialog, int id) {
  T* control = dynamic_cast<T*>(dialog->FindWindow(id));
  EXPECT_NE(control, nullptr) << "no control " << id;
  return control;
}

void Send(wxWindow* control, wxEventType type, int value) {
  wxCommandEvent event(type, control->GetId());
  event.SetEventObject(control);
  event.SetInt(value);
  control->ProcessWindowEvent(event);
  testing::PumpWx();
}

void Click(wxWindow* dialog, int id) {
  wxWindow* button = Control<wxButton>(dialog, id);
  ASSERT_TRUE(button->IsEnabled()) << "button " << id << " is disabled";
  Send(button, wxEVT_BUTTON, 0);
}

void SetCheck(wxWindow* dialog, int id, bool on) {
  auto* box = Control<wxCheckBox>(dialog, id);
  ASSERT_TRUE(box->IsEnabled());
  box->SetValue(on);
  Send(box, wxEVT_CHECKBOX, on ? 1 : 0);
}

void Choose(wxWindow* dialog, int index) {
  auto* list = Control<wxChoice>(dialog, kIdPlayTime);
  ASSERT_TRUE(list->IsEnabled());
  list->SetSelection(index);
  Send(list, wxEVT_CHOICE, index);
}

void Slide(wxWindow* dialog, int position) {
  auto* slider = Control<wxSlider>(dialog, kIdPlaySpeed);
  slider->SetValue(position);
  Send(slider, wxEVT_SLIDER, position);
}

void TypeText(wxWindow* dialog, const wxString& text) {
  auto* box = Control<wxTextCtrl>(dialog, kIdSoundFile);
  ASSERT_TRUE(box->IsEnabled());
  box->SetValue(text);
  testing::PumpWx();
}

bool Checked(wxWindow* dialog, int id) {
  return Control<wxCheckBox>(dialog, id)->GetValue();
}
bool Enabled(wxWindow* dialog, int id) {
  return dialog->FindWindow(id)->IsEnabled();
}

class OptionsDialog : public ::testing::Test {
 protected:
  OptionsDialog() {
    // The simulated desktop stands for the system (executable folder, sound); windows are real.
    desktop_.SetExecutableDir(dir_.Path());
    Platform p = ThePlatform();
    p.system = &desktop_;
    platform_.emplace(p);
    saved_ = TheSettings();
    TheEngineState().optionsChanged = false;
  }
  ~OptionsDialog() override {
    if (dialog_) dialog_->Destroy();
    testing::XDesktop x;
    EXPECT_TRUE(PumpUntil([&] { return x.FindClient("Program options") == 0; }));
    TheSettings() = saved_;
  }

  std::string Ini() const { return dir_.File("Orvanti.ini"); }

  // Loads the settings as at start-up and opens the dialog.
  CProgramOptions* Open() {
    LoadSettings();
    dialog_ = new CProgramOptions(nullptr);
    dialog_->Show();
    // Wait until the window manager manages it: the toolkit finishes showing a window only
    // then, and a user sees it only then.
    testing::XDesktop x;
    EXPECT_TRUE(PumpUntil([&] { return x.FindClient("Program options") != 0; }));
    return dialog_;
  }

  wxString SpeedGroupCaption() { return Control<wxStaticBox>(dialog_, kIdSpeedGroup)->GetLabel(); }

  TempFolder dir_;
  SimDesktop desktop_;
  std::optional<ScopedPlatform> platform_;
  SettingsValues saved_;
  CProgramOptions* dialog_ = nullptr;
};

TEST_F(OptionsDialog, OpensWithoutAFileShowingTheDefaults) {
  CProgramOptions* d = Open();
  EXPECT_EQ(d->GetTitle(), "Program options");
  EXPECT_TRUE(Checked(d, kIdAlwaysOnTop));
  EXPECT_TRUE(Checked(d, kIdAlwaysHint));
  EXPECT_FALSE(Checked(d, kIdMinimizeToTray));
  EXPECT_TRUE(Checked(d, kIdAlwaysPlayAgain));
  auto* list = Control<wxChoice>(d, kIdPlayTime);
  ASSERT_EQ(list->GetCount(), 7u);
  EXPECT_EQ(list->GetString(0), "1 hour");
  EXPECT_EQ(list->GetString(2), "4 hour");
  EXPECT_EQ(list->GetStringSelection(), "Never Stop");
  EXPECT_TRUE(list->IsEnabled());
  EXPECT_FALSE(Checked(d, kIdPlaySound));
  EXPECT_EQ(Control<wxTextCtrl>(d, kIdSoundFile)->GetValue(), "Orvanti.wav");
  EXPECT_FALSE(Enabled(d, kIdSoundFile));
  EXPECT_FALSE(Enabled(d, kIdTestSound));
  EXPECT_FALSE(Enabled(d, kIdBrowseSound));
  auto* slider = Control<wxSlider>(d, kIdPlaySpeed);
  EXPECT_EQ(slider->GetMin(), 1);
  EXPECT_EQ(slider->GetMax(), 10);
  EXPECT_EQ(slider->GetValue(), 3);
  EXPECT_EQ(SpeedGroupCaption(), "Play Speed        3  ");
  EXPECT_FALSE(Checked(d, kIdAlwaysSplit));
  EXPECT_TRUE(Checked(d, kIdUsePowerups));
  EXPECT_EQ(Slurp(Ini()), "<none>");
}

TEST_F(OptionsDialog, UntickingPlayAgainSelectsNeverStopAndDisablesTheList) {
  CProgramOptions* d = Open();
  Choose(d, 2);
  auto* list = Control<wxChoice>(d, kIdPlayTime);
  EXPECT_EQ(list->GetStringSelection(), "4 hour");
  SetCheck(d, kIdAlwaysPlayAgain, false);
  EXPECT_EQ(list->GetStringSelection(), "Never Stop");
  EXPECT_FALSE(list->IsEnabled());
  SetCheck(d, kIdAlwaysPlayAgain, true);
  EXPECT_TRUE(list->IsEnabled());
  EXPECT_EQ(list->GetStringSelection(), "Never Stop");
}

TEST_F(OptionsDialog, SliderAtTheRightEndShowsTenAndOkWritesIt) {
  CProgramOptions* d = Open();
  Slide(d, 10);
  EXPECT_EQ(SpeedGroupCaption(), "Play Speed        10  ");
  Click(d, wxID_OK);
  EXPECT_TRUE(PumpUntil([&] { return !d->IsShown(); }));
  EXPECT_EQ(d->GetReturnCode(), wxID_OK);
  EXPECT_TRUE(TheEngineState().optionsChanged);
  EXPECT_EQ(Slurp(Ini()),
            "[SPEED]\nPlaySpeed:=10\n"
            "[GENERAL]\nAlwaysHint:=1\nMinimizeToTray:=0\nAlwaysOnTop:=1\n"
            "[AUTO-PLAY]\nAlwaysPlayAgain:=1\nPlayTime:=6\n"
            "[SOUND]\nPlaySoundOnStart:=0\nPlaySoundOnStart2:=0\nSoundFile:=Orvanti.wav\n"
            "[GAME]\nalwayssplit=0\nusepowerups=1\n");
  // The dialog writes the file only; the settings change when they are reloaded.
  EXPECT_EQ(TheSettings().PlaySpeed, 3);
}

TEST_F(OptionsDialog, DefaultThenCancelChangesNothing) {
  const std::string file =
      "; mine\n[SPEED]\nPlaySpeed:=8\n[GENERAL]\nAlwaysHint:=0\nMinimizeToTray:=1\n"
      "AlwaysOnTop:=0\n[AUTO-PLAY]\nPlayTime:=1\n[SOUND]\nPlaySoundOnStart2:=1\n"
      "SoundFile:=a.wav\n[GAME]\nalwayssplit=1\nusepowerups=0\n";
  WriteText(Ini(), file);
  CProgramOptions* d = Open();
  const SettingsValues before = TheSettings();
  EXPECT_EQ(Control<wxSlider>(d, kIdPlaySpeed)->GetValue(), 8);
  EXPECT_EQ(Control<wxChoice>(d, kIdPlayTime)->GetSelection(), 1);
  EXPECT_TRUE(Checked(d, kIdPlaySound));
  EXPECT_TRUE(Enabled(d, kIdTestSound));

  Click(d, kIdDefault);
  EXPECT_TRUE(Checked(d, kIdAlwaysOnTop));
  EXPECT_FALSE(Checked(d, kIdMinimizeToTray));
  EXPECT_FALSE(Checked(d, kIdPlaySound));
  EXPECT_FALSE(Enabled(d, kIdTestSound));
  EXPECT_EQ(Control<wxTextCtrl>(d, kIdSoundFile)->GetValue(), "Orvanti.wav");
  EXPECT_EQ(Control<wxChoice>(d, kIdPlayTime)->GetSelection(), kPlayTimeNeverStop);
  EXPECT_EQ(SpeedGroupCaption(), "Play Speed        3  ");
  EXPECT_TRUE(Checked(d, kIdUsePowerups));

  Click(d, wxID_CANCEL);
  EXPECT_TRUE(PumpUntil([&] { return !d->IsShown(); }));
  EXPECT_EQ(Slurp(Ini()), file);
  EXPECT_EQ(TheSettings(), before);
  EXPECT_FALSE(TheEngineState().optionsChanged);
}

TEST_F(OptionsDialog, SoundControlsTestAndBrowse) {
  CProgramOptions* d = Open();
  SetCheck(d, kIdPlaySound, true);
  EXPECT_TRUE(Enabled(d, kIdSoundFile));
  EXPECT_TRUE(Enabled(d, kIdBrowseSound));

  TypeText(d, "sounds\\ding.wav");
  Click(d, kIdTestSound);
  EXPECT_EQ(desktop_.SoundsPlayed(), std::vector<std::string>{dir_.Path() + "sounds/ding.wav"});
  TypeText(d, "");
  Click(d, kIdTestSound);
  EXPECT_EQ(desktop_.SoundsPlayed().size(), 1u) << "an empty box plays nothing";

  TypeText(d, "old.wav");
  d->SetFileChooser([](wxWindow*) { return std::optional<wxString>(); });
  Click(d, kIdBrowseSound);
  EXPECT_EQ(Control<wxTextCtrl>(d, kIdSoundFile)->GetValue(), "old.wav");
  d->SetFileChooser([](wxWindow*) { return std::optional<wxString>("/media/chime.wav"); });
  Click(d, kIdBrowseSound);
  EXPECT_EQ(Control<wxTextCtrl>(d, kIdSoundFile)->GetValue(), "/media/chime.wav");

  Click(d, wxID_OK);
  EXPECT_NE(Slurp(Ini()).find("[SOUND]\nPlaySoundOnStart:=1\nPlaySoundOnStart2:=1\n"
                              "SoundFile:=/media/chime.wav\n"),
            std::string::npos);
  // The switch sticks: the reload reads it back, and the dialog shows it next time.
  LoadSettings();
  EXPECT_TRUE(TheSettings().PlaySoundOnStart);
  EXPECT_EQ(TheSettings().SoundFile, "/media/chime.wav");
}

// A sound-file name that is not UTF-8 (Latin-1 here, with a Windows-1252 euro sign) is shown
// one character per byte; OK without touching the box writes the same bytes back, and an edited
// name keeps the bytes of what was not edited, also for the test button.
TEST_F(OptionsDialog, ASoundFileNameThatIsNotUtf8KeepsItsBytes) {
  const std::string name = "d\xE9j\xE0 vu \x80.wav";
  WriteText(Ini(), "[SOUND]\nPlaySoundOnStart2:=1\nSoundFile:=" + name + "\n");
  CProgramOptions* d = Open();
  const wxString shown = Control<wxTextCtrl>(d, kIdSoundFile)->GetValue();
  EXPECT_TRUE(shown.StartsWith(wxString::FromUTF8("d\u00e9j\u00e0 vu "))) << shown;
  SetCheck(d, kIdAlwaysSplit, true);  // another control changes; the box does not
  Click(d, wxID_OK);
  EXPECT_TRUE(PumpUntil([&] { return !d->IsShown(); }));
  EXPECT_NE(Slurp(Ini()).find("\nSoundFile:=" + name + "\n"), std::string::npos) << Slurp(Ini());
  d->Destroy();
  dialog_ = nullptr;
  testing::XDesktop x;
  ASSERT_TRUE(PumpUntil([&] { return x.FindClient("Program options") == 0; }));

  d = Open();
  TypeText(d, "sounds\\" + Control<wxTextCtrl>(d, kIdSoundFile)->GetValue());
  Click(d, kIdTestSound);
  EXPECT_EQ(desktop_.SoundsPlayed(), std::vector<std::string>{dir_.Path() + "sounds/" + name});
  Click(d, wxID_OK);
  EXPECT_NE(Slurp(Ini()).find("\nSoundFile:=sounds\\" + name + "\n"), std::string::npos)
      << Slurp(Ini());
  LoadSettings();
  EXPECT_EQ(TheSettings().SoundFile, "sounds\\" + name);
}

TEST_F(OptionsDialog, PlayTimeOutsideTheListSelectsNothingAndOkWritesMinusOne) {
  WriteText(Ini(), "[AUTO-PLAY]\r\nPlayTime:=9\r\nAlwaysPlayAgain:=1\r\n");
  CProgramOptions* d = Open();
  EXPECT_EQ(Control<wxChoice>(d, kIdPlayTime)->GetSelection(), wxNOT_FOUND);
  Click(d, wxID_OK);
  EXPECT_NE(Slurp(Ini()).find("PlayTime:=-1\r\n"), std::string::npos);
}

// Nothing is clipped: every control gets at least the size its caption needs, lies inside
// the dialog and overlaps no other control; the icons show on the sound buttons.
TEST_F(OptionsDialog, LayoutIsTidyAndTheIconsShow) {
  CProgramOptions* d = Open();
  SetCheck(d, kIdPlaySound, true);
  const wxRect client(wxPoint(0, 0), d->GetClientSize());
  std::vector<wxWindow*> controls;
  for (wxWindow* w : d->GetChildren()) {
    const wxRect r = w->GetRect();
    EXPECT_TRUE(client.Contains(r)) << w->GetLabel() << " leaves the dialog";
    if (dynamic_cast<wxStaticBox*>(w)) continue;
    controls.push_back(w);
    if (dynamic_cast<wxCheckBox*>(w) || dynamic_cast<wxButton*>(w) ||
        dynamic_cast<wxStaticText*>(w)) {
      const wxSize best = w->GetBestSize();
      EXPECT_GE(r.width, best.x) << w->GetLabel() << " is clipped";
      EXPECT_GE(r.height, best.y) << w->GetLabel() << " is clipped";
    }
  }
  for (std::size_t i = 0; i < controls.size(); ++i)
    for (std::size_t j = i + 1; j < controls.size(); ++j)
      EXPECT_FALSE(controls[i]->GetRect().Intersects(controls[j]->GetRect()))
          << controls[i]->GetLabel() << " overlaps " << controls[j]->GetLabel();

  // Red in the play icon, yellow in the folder icon, as the screen shows them.
  testing::XDesktop x;
  ASSERT_TRUE(x.Ok());
  auto anyPixel = [&](int id, auto&& test) {
    const wxRect r = d->FindWindow(id)->GetScreenRect();
    for (int y = r.y; y < r.GetBottom(); ++y)
      for (int xx = r.x; xx < r.GetRight(); ++xx)
        if (test(x.Pixel(xx, y))) return true;
    return false;
  };
  auto red = [](std::uint32_t p) {
    return (p >> 16) > 180 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90;
  };
  auto yellow = [](std::uint32_t p) {
    return (p >> 16) > 180 && ((p >> 8) & 0xFF) > 150 && (p & 0xFF) < 90;
  };
  EXPECT_TRUE(PumpUntil([&] { return anyPixel(kIdTestSound, red); }));
  EXPECT_TRUE(PumpUntil([&] { return anyPixel(kIdBrowseSound, yellow); }));
  testing::WxOnXvfb::Server().Screenshot("settings_dialog.png");
}

// The dialog opens over the main window: centred on it as far as the screen allows, and
// mid-screen while the main window is hidden in the tray (opened from the tray's menu).
TEST_F(OptionsDialog, OpensCentredOnTheMainWindowOrMidScreenWhileThatIsInTheTray) {
  LoadSettings();
  testing::ExpectOpensCentredOnOwner("Program options",
                                     [](wxWindow* owner) { return new CProgramOptions(owner); });
}

// Real pointer clicks (XTest) reach the controls through the window manager and the toolkit:
// nothing of the layout covers them.
TEST_F(OptionsDialog, RealClicksTickABoxAndPressOk) {
  CProgramOptions* d = Open();
  wxUIActionSimulator mouse;
  auto clickCentre = [&](int id) {
    const wxRect r = d->FindWindow(id)->GetScreenRect();
    mouse.MouseMove(r.x + std::min(r.width / 2, 8), r.y + r.height / 2);
    testing::PumpWx();
    mouse.MouseClick();
  };
  clickCentre(kIdAlwaysSplit);
  EXPECT_TRUE(PumpUntil([&] { return Checked(d, kIdAlwaysSplit); }));
  clickCentre(kIdPlaySound);
  EXPECT_TRUE(PumpUntil([&] { return Enabled(d, kIdTestSound); }));
  clickCentre(wxID_OK);
  EXPECT_TRUE(PumpUntil([&] { return !d->IsShown(); }));
  const std::string file = Slurp(Ini());
  EXPECT_NE(file.find("alwayssplit=1\n"), std::string::npos) << file;
  EXPECT_NE(file.find("PlaySoundOnStart:=1\n"), std::string::npos) << file;
}

TEST_F(OptionsDialog, OkWithAlwaysOnTopClearedLowersTheMainWindowInPlace) {
  LoadSettings();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Kelvora stand-in", wxPoint(40, 60),
                            wxSize(227, 328), wxDEFAULT_FRAME_STYLE | wxSTAY_ON_TOP);
  frame->Show();
  testing::XDesktop x;
  ASSERT_TRUE(x.Ok());
  Window xw = 0;
  ASSERT_TRUE(PumpUntil([&] { return (xw = x.FindClient("Kelvora stand-in")) != 0; }));
  ASSERT_TRUE(PumpUntil([&] { return x.IsAbove(xw); }));
  // Placed by the window manager at its full size.
  testing::XDesktop::Box before;
  ASSERT_TRUE(PumpUntil([&] {
    const testing::XDesktop::Box previous = before;
    before = x.Geometry(xw);
    return before.width > 200 && before.height > 250 && before == previous;
  }));

  bool driven = false;
  std::function<void()> drive = [&] {
    for (wxWindow* w : wxTopLevelWindows) {
      if (auto* d = dynamic_cast<CProgramOptions*>(w); d && d->IsShown()) {
        driven = true;
        SetCheck(d, kIdAlwaysOnTop, false);
        Click(d, wxID_OK);
        return;
      }
    }
    wxTheApp->CallAfter(drive);
  };
  wxTheApp->CallAfter(drive);
  EXPECT_TRUE(ShowProgramOptions(frame));
  EXPECT_TRUE(driven);

  EXPECT_FALSE(TheSettings().AlwaysOnTop);
  EXPECT_NE(Slurp(Ini()).find("AlwaysOnTop:=0\n"), std::string::npos);
  EXPECT_FALSE(frame->HasFlag(wxSTAY_ON_TOP));
  EXPECT_TRUE(PumpUntil([&] { return !x.IsAbove(xw); })) << "still above other windows";
  testing::PumpWx();
  const testing::XDesktop::Box after = x.Geometry(xw);
  EXPECT_EQ(after, before) << "moved or resized: " << before.x << "," << before.y << " "
                           << before.width << "x" << before.height << " -> " << after.x << ","
                           << after.y << " " << after.width << "x" << after.height;
  frame->Destroy();
}

}  // namespace
}  // namespace kelvora
