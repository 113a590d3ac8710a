// The stop command's exchange on this system, with listeners at a place of the test's own: a
// stop sent reaches every listener and each says it took it; none listening, or a listener that
// is never asked (a program that hangs), is told apart.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "command/StopCommand.h"
#include "tests/support/TempDir.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;

// A place no one else uses: a fresh folder (on Windows its name names the windows' class).
struct TestPlace {
  testing::TempDir dir{"kelvora-stop"};
  StopPlace place{dir.Path().substr(0, dir.Path().size() - 1), {}};
};

// Sends a stop on another thread while this one asks the listeners, as their program's
// timer does; what the send came to and the stops each listener took.
StopSent SendWhileListening(const StopPlace& place, const std::vector<StopListener*>& listeners,
                            std::vector<int>& taken) {
  taken.assign(listeners.size(), 0);
  auto sent = std::async(std::launch::async, [&] { return SendStop(place); });
  while (sent.wait_for(5ms) != std::future_status::ready)
    for (std::size_t i = 0; i < listeners.size(); ++i) taken[i] += listeners[i]->TakeStops();
  for (std::size_t i = 0; i < listeners.size(); ++i) taken[i] += listeners[i]->TakeStops();
  return sent.get();
}

TEST(StopCommand, EveryListenerTakesTheStopAndSaysSo) {
  TestPlace at;
  ASSERT_TRUE(at.dir.Ok());
  for (int count : {1, 2}) {
    SCOPED_TRACE(count);
    std::vector<std::unique_ptr<StopListener>> owned;
    std::vector<StopListener*> listeners;
    for (int i = 0; i < count; ++i) {
      StopListener::Opened opened = StopListener::Open(at.place);
      ASSERT_TRUE(opened.listener) << opened.error;
      listeners.push_back(opened.listener.get());
      owned.push_back(std::move(opened.listener));
    }
    std::vector<int> taken;
    const StopSent sent = SendWhileListening(at.place, listeners, taken);
    EXPECT_EQ(sent.listening, count);
    EXPECT_EQ(sent.taken, count);
    EXPECT_EQ(StopSentText(sent), "");
    for (int stops : taken) EXPECT_EQ(stops, 1);
    // Taken once: asked again, nothing more.
    for (StopListener* listener : listeners) EXPECT_EQ(listener->TakeStops(), 0);
  }
}

TEST(StopCommand, NoneListeningIsSaidAsSuch) {
  TestPlace at;
  ASSERT_TRUE(at.dir.Ok());
  const auto expectNone = [&] {
    const StopSent sent = SendStop(at.place);
    EXPECT_EQ(sent.listening, 0);
    EXPECT_EQ(sent.taken, 0);
    EXPECT_EQ(StopSentText(sent), "kelvora: no Kelvora is running, nothing to stop");
  };
  expectNone();
  // One that listened and has gone.
  ASSERT_TRUE(StopListener::Open(at.place).listener);
  expectNone();
  // No place at all: its reason is said.
  const StopSent sent = SendStop(StopPlace{{}, "the folder is not ours"});
  EXPECT_EQ(sent.taken, 0);
  EXPECT_EQ(StopSentText(sent), "kelvora: cannot reach a running Kelvora: the folder is not ours");
}

// A listener whose thread does not ask it (its program hangs): the command waits its patience,
// then says no one answered; the stop still lands once the program goes on.
TEST(StopCommand, AHangingListenerIsSaidNotToAnswerAndTakesTheStopWhenItWakes) {
  TestPlace at;
  ASSERT_TRUE(at.dir.Ok());
  std::promise<void> sendDone;
  std::promise<bool> opened;
  int takenLater = -1;
  std::thread hung([&] {
    StopListener::Opened listener = StopListener::Open(at.place);
    opened.set_value(listener.listener != nullptr);
    sendDone.get_future().wait();
    if (listener.listener) takenLater = listener.listener->TakeStops();
  });
  ASSERT_TRUE(opened.get_future().get());
  const auto start = std::chrono::steady_clock::now();
  const StopSent sent = SendStop(at.place, 300ms);
  const auto waited = std::chrono::steady_clock::now() - start;
  sendDone.set_value();
  hung.join();
  EXPECT_EQ(sent.listening, 1);
  EXPECT_EQ(sent.taken, 0);
  EXPECT_EQ(StopSentText(sent), "kelvora: the running Kelvora did not answer the stop");
  EXPECT_GE(waited, 250ms);
  EXPECT_LT(waited, 5s);
  EXPECT_GE(takenLater, 1) << "the stop did not land once the program went on";
}

}  // namespace
}  // namespace kelvora
