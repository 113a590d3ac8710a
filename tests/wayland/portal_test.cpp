// The portal's side without a bus: request paths, answers and Start's results parsed from
// GVariants as the portal sends them (and malformed), and the kept grant's course and file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "platform/wayland/portal/PortalInput.h"
#include "platform/wayland/portal/PortalSession.h"
#include "platform/wayland/portal/RestoreToken.h"

namespace kelvora::portal {
namespace {

GVariantPtr Parse(const char* text) {
  GError* error = nullptr;
  GVariant* v = g_variant_parse(nullptr, text, nullptr, nullptr, &error);
  EXPECT_NE(v, nullptr) << (error ? error->message : "");
  if (error) g_error_free(error);
  return GVariantPtr(v);
}

TEST(PortalAnswers, RequestPathsFollowTheSendersName) {
  EXPECT_EQ(RequestPath(":1.42", "kelvora7"),
            "/org/freedesktop/portal/desktop/request/1_42/kelvora7");
  EXPECT_NE(NewToken(), NewToken());
}

TEST(PortalAnswers, ResponsesAndOptionsAreReadByTypeAndForm) {
  GVariantPtr ok =
      Parse("(uint32 0, {'session_handle': <'/org/freedesktop/portal/desktop/session/1_42/k1'>})");
  PortalResponse response = ParseResponse(ok.get());
  EXPECT_TRUE(response.Succeeded());
  EXPECT_EQ(StringOption(response.results.get(), "session_handle"),
            "/org/freedesktop/portal/desktop/session/1_42/k1");
  EXPECT_EQ(UintOption(response.results.get(), "session_handle", 9), 9u);  // not a number
  EXPECT_EQ(StringOption(response.results.get(), "absent", "none"), "none");

  GVariantPtr refused = Parse("(uint32 1, @a{sv} {})");
  response = ParseResponse(refused.get());
  EXPECT_FALSE(response.Succeeded());
  EXPECT_EQ(response.code, kResponseCancelled);

  GVariantPtr odd = Parse("('not', 'a response')");
  response = ParseResponse(odd.get());
  EXPECT_FALSE(response.Succeeded());
  EXPECT_NE(response.results, nullptr);
  EXPECT_FALSE(ParseResponse(nullptr).Succeeded());
}

TEST(PortalAnswers, StartResultsGiveTheStreamsDevicesAndToken) {
  GVariantPtr results = Parse(
      "{'devices': <uint32 3>, 'restore_token': <'3c5e-token'>, 'streams': <[(uint32 57, "
      "{'position': <(0, 0)>, 'size': <(1600, 1200)>, 'source_type': <uint32 1>})]>}");
  StartResult started;
  ASSERT_TRUE(ParseStartResults(results.get(), started));
  ASSERT_EQ(started.streams.size(), 1u);
  EXPECT_EQ(started.streams[0].node, 57u);
  EXPECT_EQ(started.streams[0].size, (Point{1600, 1200}));
  EXPECT_EQ(started.devices, kDeviceKeyboard | kDevicePointer);
  EXPECT_EQ(started.restoreToken, "3c5e-token");

  // Shared without remote interaction (the dialog's switch left off): no devices.
  GVariantPtr screenOnly = Parse("{'streams': <[(uint32 9, @a{sv} {})]>}");
  ASSERT_TRUE(ParseStartResults(screenOnly.get(), started));
  EXPECT_EQ(started.devices, 0u);
  EXPECT_EQ(started.streams[0].size, (Point{0, 0}));

  for (const char* broken : {"@a{sv} {}", "{'streams': <'no streams'>}",
                             "{'streams': <@a(ua{sv}) []>}", "('not', 'a dict')"}) {
    SCOPED_TRACE(broken);
    GVariantPtr v = Parse(broken);
    EXPECT_FALSE(ParseStartResults(v.get(), started));
  }
}

TEST(PortalAnswers, InputCodesAreEvdevButtonsAndKeysyms) {
  EXPECT_EQ(EvdevButton(MouseButton::Left), 0x110);
  EXPECT_EQ(EvdevButton(MouseButton::Right), 0x111);
  EXPECT_EQ(Keysym(Key::Control), 0xffe3);
  EXPECT_EQ(Keysym(Key::Zero), '0');
  EXPECT_EQ(Keysym(Key::Minus), '-');
  EXPECT_EQ(Keysym(Key::Grave), '`');
}

class KeptGrant : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ::testing::TempDir() + "portal-grant-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::remove(path_.c_str());
  }
  void TearDown() override { std::remove(path_.c_str()); }
  std::string path_;
};

TEST_F(KeptGrant, TheStoreWritesWholeFilesTheUserAloneReads) {
  const RestoreTokenStore store(path_);
  EXPECT_EQ(store.Load(), "");
  ASSERT_TRUE(store.Save("first-token"));
  ASSERT_TRUE(store.Save("second-token"));
  EXPECT_EQ(store.Load(), "second-token");
  struct stat info {};
  ASSERT_EQ(stat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_NE(stat((path_ + ".new").c_str(), &info), 0);  // no leftover
  // Nothing that is not a token is written or taken: an empty one, a line break, a huge one.
  EXPECT_FALSE(store.Save(""));
  EXPECT_FALSE(store.Save("two\nlines"));
  EXPECT_FALSE(store.Save(std::string(600, 'x')));
  EXPECT_EQ(store.Load(), "second-token");
  for (const std::string& garbage :
       {std::string("\x01\x02 binary"), std::string(5000, 'y'), std::string("")}) {
    std::ofstream(path_, std::ios::binary) << garbage;
    EXPECT_EQ(store.Load(), "");
  }
  store.Forget();
  EXPECT_NE(stat(path_.c_str(), &info), 0);
  store.Forget();  // quiet when gone

  // A file that cannot be written leaves the kept one as it was.
  const RestoreTokenStore nowhere(::testing::TempDir() + "no-such-folder/portal-grant");
  EXPECT_FALSE(nowhere.Save("token"));
}

TEST_F(KeptGrant, VersionTwoKeepsTheGrantAndVersionOneNeverAsks) {
  const RestoreTokenStore store(path_);
  ASSERT_TRUE(store.Save("from-last-run"));

  const GrantKeeper old(store, 1);  // Debian 12's xdg-desktop-portal 1.16
  EXPECT_FALSE(old.Request().persist);
  EXPECT_EQ(old.Request().restoreToken, "");
  old.Started("unexpected");
  old.Refused();
  EXPECT_EQ(store.Load(), "from-last-run");  // left alone

  const GrantKeeper keeper(store, 2);
  GrantRequest request = keeper.Request();
  EXPECT_TRUE(request.persist);
  EXPECT_EQ(request.restoreToken, "from-last-run");
  keeper.Started("for-next-run");  // each token restores once: the new one replaces it
  EXPECT_EQ(keeper.Request().restoreToken, "for-next-run");
  keeper.Started("");  // none handed back: the kept one is spent
  EXPECT_EQ(keeper.Request().restoreToken, "");
  EXPECT_TRUE(keeper.Request().persist);
  keeper.Started("again");
  keeper.Refused();  // the user said no, or the restore failed: ask afresh next time
  EXPECT_EQ(keeper.Request().restoreToken, "");
}

}  // namespace
}  // namespace kelvora::portal
