/*
 * Brings up the X server, then DISPLAY, then wx, and takes them down in reverse. The pump
 * functions drive the wx event loop by hand, because no main loop runs in these tests.
 */
#include "tests/support/WxOnXvfb.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdlib>

namespace kelvora::testing {

void WxOnXvfb::SetUp() {
  server_ = std::make_unique<XvfbServer>(options_);
  ASSERT_TRUE(server_->Ok()) << server_->Error();
  display_ = std::make_unique<ScopedDisplayEnv>(server_->DisplayName());
  setenv("GDK_BACKEND", "x11", 1);
  // wx keeps using argc and argv after wxEntryStart, so they must outlive this function.
  static int argc = 1;
  static char name[] = "kelvora-test";
  static char* argv[] = {name, nullptr};
  wxApp::SetInstance(new wxApp());
  ASSERT_TRUE(wxEntryStart(argc, argv));
  wxInitAllImageHandlers();
  wxSetAssertHandler([](const wxString& file, int line, const wxString&, const wxString& cond,
                        const wxString& msg) {
    ADD_FAILURE() << "wx assertion " << cond << " " << msg << " at " << file << ":" << line;
  });
  started_ = true;
}

void WxOnXvfb::TearDown() {
  // A failed ASSERT leaves SetUp early, and then there is no wx to clean up.
  if (started_) wxEntryCleanup();
  display_.reset();
  server_.reset();
}

void PumpWx() {
  // Handling one event can queue others, hence several rounds.
  for (int i = 0; i < 3; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
  }
}

bool PumpUntil(const std::function<bool()>& cond, std::chrono::milliseconds timeout) {
  return WaitFor(
      [&] {
        PumpWx();
        return cond();
      },
      timeout);
}

}  // namespace kelvora::testing
