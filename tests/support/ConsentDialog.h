#pragma once
// The GNOME desktop portal's consent dialog for a remote desktop ("Remote desktop": Cancel and
// Share in its header, the monitor to share, an "Allow remote interaction" switch, off at
// first) as a screenshot shows it, found by the colours of GNOME's default theme (Adwaita as
// Debian 12's xdg-desktop-portal-gnome 43 draws it): the blue Share button, the grey Cancel
// button level with it, and the switch below them, grey when off and blue when on (paler
// where the dialog has no focus).
#include <chrono>
#include <optional>
#include <string>

#include "image/DibImage.h"
#include "platform/Types.h"

namespace kelvora::testing {

struct ConsentDialog {
  Rect share;
  Rect cancel;
  Rect interaction;  // the switch
  bool interactionOn = false;
  // Drawn as the window with the keyboard focus (an unfocused one shows paler colours).
  bool focused = false;
};

// The dialog on a screenshot of the monitor; nothing while it does not show.
std::optional<ConsentDialog> FindConsentDialog(const DibImage& screen);
class MutterRemote;
class MutterScreen;

// Answers the dialog as a user does, with the test's own pointer: waits for it to show (up to
// timeout), then either turns "Allow remote interaction" on (clicked until a screenshot shows
// it on) and clicks Share, or clicks Cancel; true once the dialog has gone. Where it fails, why
// says what was seen.
bool AnswerConsentDialog(MutterRemote& remote, MutterScreen& screen, bool allow,
                         std::chrono::milliseconds timeout, std::string* why);

// A rectangle's middle.
inline Point Middle(const Rect& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace kelvora::testing
