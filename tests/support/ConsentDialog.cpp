#include "tests/support/ConsentDialog.h"

#include <thread>

#include "tests/support/MutterRemote.h"
#include "tests/support/MutterScreen.h"
#include "tests/support/ScreenBlobs.h"
#include "tests/support/XvfbServer.h"

namespace kelvora::testing {

namespace {

// Adwaita's accent (a suggested action, a switch that is on) and a flat header button, each as
// a focused and an unfocused window draws it, and a switch's track when off (either way).
constexpr std::uint32_t kAccent[] = {0x3584E4, 0x98BFEF};
constexpr std::uint32_t kButton[] = {0xD9D9D9, 0xF0F0F0};
constexpr std::uint32_t kSwitchOff = 0xE1E1E1;

bool ButtonSized(const Rect& r) {
  return r.Width() >= 40 && r.Width() <= 200 && r.Height() >= 20 && r.Height() <= 48;
}
bool SwitchSized(const Rect& r) {
  return r.Width() >= 36 && r.Width() <= 70 && r.Height() >= 18 && r.Height() <= 36;
}
bool Level(const Rect& a, const Rect& b) {
  const int middle = (b.top + b.bottom) / 2;
  return middle > a.top && middle < a.bottom;
}

}  // namespace

std::optional<ConsentDialog> FindConsentDialog(const DibImage& screen) {
  // The accent patches of both looks: the dialog may lack the focus while its switch, once
  // on, shows the focused accent all the same.
  std::vector<Rect> accent[2];
  for (int look = 0; look < 2; ++look) accent[look] = ColourBlobs(screen, kAccent[look], 6);
  // Share: the highest accent patch of a button's size.
  const Rect* share = nullptr;
  int shareLook = 0;
  for (int look = 0; look < 2; ++look)
    for (const Rect& r : accent[look])
      if (ButtonSized(r) && (!share || r.top < share->top)) share = &r, shareLook = look;
  if (!share) return std::nullopt;
  ConsentDialog dialog;
  dialog.share = *share;
  dialog.focused = shareLook == 0;
  // The switch lies below it, at the dialog's right, within the dialog's width.
  const auto below = [&](const Rect& r) {
    return SwitchSized(r) && r.top > share->bottom && r.top < share->bottom + 400 &&
           r.right > share->left - 100 && r.right < share->right + 20;
  };
  bool found = false;
  for (const Rect& r : ColourBlobs(screen, kSwitchOff, 2))
    if (below(r)) dialog.interaction = r, found = true;
  for (int look = 0; look < 2 && !found; ++look)
    for (const Rect& r : accent[look])
      if (below(r)) dialog.interaction = r, dialog.interactionOn = found = true;
  if (!found) return std::nullopt;
  for (const std::uint32_t colour : kButton)
    for (const Rect& r : ColourBlobs(screen, colour, 2))
      if (ButtonSized(r) && Level(*share, r) && r.right < share->left) dialog.cancel = r;
  return dialog;
}

bool AnswerConsentDialog(MutterRemote& remote, MutterScreen& screen, bool allow,
                         std::chrono::milliseconds timeout, std::string* why) {
  using namespace std::chrono_literals;
  std::optional<ConsentDialog> dialog;
  const auto look = [&] {
    const DibImagePtr shot = screen.Shot();
    dialog = shot ? FindConsentDialog(*shot) : std::nullopt;
    return dialog.has_value();
  };
  const auto fail = [&](const std::string& what) {
    if (why) *why = what;
    return false;
  };
  if (!WaitFor(look, timeout)) return fail("no consent dialog showed");
  // Right of the dialog, below its header.
  const Point away{dialog->share.right + 100, dialog->share.bottom + 300};
  if (allow) {
    // The first click may only give the dialog the focus; the switch is clicked until it
    // shows on (GTK animates it: the look waits for it to settle).
    for (int attempt = 0; attempt < 4 && !dialog->interactionOn; ++attempt) {
      const Point at = Middle(dialog->interaction);
      if (!remote.Click(at.x, at.y)) return fail("the test's click failed: " + remote.Error());
      // The pointer off the dialog, whose hovered controls show other colours.
      remote.MoveTo(away.x, away.y);
      WaitFor([&] { return look() && dialog->interactionOn; }, 2s);
      // Its colours pass through others while the focus comes to it and the switch moves.
      if (!dialog) WaitFor(look, 3s);
      if (!dialog) return fail("the dialog went when its switch was clicked");
    }
    if (!dialog->interactionOn) return fail("\"Allow remote interaction\" did not turn on");
  }
  const Rect button = allow ? dialog->share : dialog->cancel;
  if (button.Width() == 0) return fail("the dialog shows no Cancel button");
  const Point at = Middle(button);
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!remote.Click(at.x, at.y)) return fail("the test's click failed: " + remote.Error());
    remote.MoveTo(away.x, away.y);
    if (WaitFor([&] { return !look(); }, 2s)) return true;
  }
  return fail(allow ? "the dialog stayed after Share" : "the dialog stayed after Cancel");
}

}  // namespace kelvora::testing
