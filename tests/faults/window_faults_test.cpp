// The game window's faults while the controller plays the reference table on the simulated
// desktop: the window destroyed, moved, resized, covered or put behind another at the moment
// Kelvora captures the screen or is about to press the button; the user's own button pressed
// then; a window partly off the screen or larger than it; and a long soak of random faults.
// What must hold: no click lands outside the game window's game area, the table finds every
// click it sees right, and play goes on once the fault is over.
#include <functional>
#include <random>
#include <set>
#include <string>

#include "table/Layout.h"
#include "tests/support/ControllerFixture.h"

namespace kelvora {
namespace {

// The desktop's screen and input with a hook at the moments a fault hurts most: just before a
// capture, just after it, and when the cursor arrives for a synthetic click (before the press).
// Each hook fires once and is then cleared.
class FaultHooks : public ScreenService, public InputService {
 public:
  explicit FaultHooks(SimDesktop& desk) : desk_(desk) {}
  std::function<void()> beforeCapture, afterCapture, cursorArrived;

  std::int32_t ScreenWidth() override { return desk_.ScreenWidth(); }
  std::int32_t ScreenHeight() override { return desk_.ScreenHeight(); }
  bool CaptureScreenInto(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                         DibImagePtr& into) override {
    Fire(beforeCapture);
    const bool shot = desk_.CaptureScreenInto(x1, y1, x2, y2, into);
    Fire(afterCapture);
    return shot;
  }
  void MoveCursor(std::int32_t x, std::int32_t y) override {
    desk_.MoveCursor(x, y);
    Fire(cursorArrived);
  }
  void SendButton(MouseButton button, bool down) override {
    if (down && (desk_.IsButtonDown(MouseButton::Left) || desk_.IsButtonDown(MouseButton::Right)))
      ADD_FAILURE() << "a click went out while the user held a button";
    desk_.SendButton(button, down);
  }
  void SendKey(Key key, bool down) override { desk_.SendKey(key, down); }
  Point CursorPos() override { return desk_.CursorPos(); }
  bool IsButtonDown(MouseButton physical) override { return desk_.IsButtonDown(physical); }
  bool IsKeyDown(Key key) override { return desk_.IsKeyDown(key); }
  bool ButtonsSwapped() override { return desk_.ButtonsSwapped(); }

 private:
  static void Fire(std::function<void()>& hook) {
    if (!hook) return;
    std::function<void()> once = std::move(hook);
    hook = nullptr;
    once();
  }
  SimDesktop& desk_;
};

class WindowFaults : public ControllerFixture {
 protected:
  void SetUp() override {
    ControllerFixture::SetUp();
    Platform p = desk_.AsPlatform();
    p.screen = &hooks_;
    p.input = &hooks_;
    platform_.reset();
    platform_ = std::make_unique<ScopedPlatform>(p);
    TheSettings().AlwaysPlayAgain = true;
  }
  void TearDown() override {
    CheckClicks();
    ControllerFixture::TearDown();
  }

  // Opens a table and watches every click it gets: each must fall in its game area.
  void OpenWatched(std::uint32_t seed, Rect rect) {
    if (table_) CloseTable();
    OpenTable(seed, rect);
    Watch();
  }
  void Watch() {
    tableIds_.insert(table_->Id());
    SimWindow* w = desk_.Find(table_->Id());
    const Point offset = table_->Offset();
    SimClickReceiver inner = w->onClick;
    w->onClick = [this, inner, offset](Point p, MouseButton button, bool down) {
      if (p.x < offset.x || p.y < offset.y || p.x >= offset.x + marivo::kAreaWidth ||
          p.y >= offset.y + marivo::kAreaHeight)
        ADD_FAILURE() << "a click at " << p.x << "," << p.y << " outside the game area";
      inner(p, button, down);
    };
  }
  // The table window goes (its judgement is kept); the next OpenWatched brings a new one.
  void CloseTable() {
    const marivo::GameStats& s = table_->Game().Stats();
    offRule_ += s.offRule;
    misses_ += s.misses;
    moves_ += s.moves;
    table_.reset();
  }
  int Moves() const { return moves_ + (table_ ? table_->Game().Stats().moves : 0); }
  // Every press Kelvora sent went to a table window.
  void CheckClicks() {
    for (const SimInputEvent& e : desk_.InputLog())
      if (e.kind == SimInputEvent::ButtonDown && !tableIds_.count(e.target))
        ADD_FAILURE() << "a click at " << e.at.x << "," << e.at.y << " went to window " << e.target
                      << ", not the game";
    desk_.ClearInputLog();
    if (table_) {
      EXPECT_EQ(table_->Game().Stats().offRule, 0);
      EXPECT_EQ(table_->Game().Stats().misses, 0);
    }
    EXPECT_EQ(offRule_, 0);
    EXPECT_EQ(misses_, 0);
  }
  // Runs auto-play for ms of the desktop's clock, switching it on again as a player would
  // when something switched it off.
  void Play(std::uint64_t ms) {
    const std::uint64_t end = desk_.ElapsedMs() + ms;
    while (desk_.ElapsedMs() < end) {
      if (!AutoPlayOn() && table_ && !desk_.IsButtonDown(MouseButton::Left))
        controller_->OnAutoPlay();
      RunUntil([] { return false; }, 301);
    }
  }
  WindowId AddCover(Rect rect) {
    SimWindow cover;
    cover.title = "Notes";
    cover.className = "notes";
    cover.rect = rect;
    return desk_.AddWindow(std::move(cover));
  }

  FaultHooks hooks_{desk_};
  std::set<WindowId> tableIds_;
  int offRule_ = 0, misses_ = 0, moves_ = 0;
};

const Rect kPlace{100, 50, 1100, 800};

// One fault at one moment, then the fault is over: play must go on.
struct FaultCase {
  const char* name;
  std::function<void()> FaultHooks::*moment;
  // Does the harm; returns what ends it (may be empty).
  std::function<std::function<void()>(WindowFaults&)> harm;
};

class OneFault : public WindowFaults, public ::testing::WithParamInterface<FaultCase> {
 public:
  std::function<void()> Vanish() {
    CloseTable();
    return [this] { OpenWatched(77, kPlace); };
  }
  std::function<void()> Move(Rect to) {
    desk_.Find(table_->Id())->rect = to;
    return [this] { desk_.Find(table_->Id())->rect = kPlace; };
  }
  std::function<void()> Cover(Rect over) {
    const WindowId cover = AddCover(over);
    return [this, cover] { desk_.RemoveWindow(cover); };
  }
  std::function<void()> StealFocus() {
    const WindowId other = AddCover({1500, 700, 1800, 900});
    desk_.SetForeground(other);
    return [this, other] {
      desk_.RemoveWindow(other);
      desk_.SetForeground(table_->Id());
    };
  }
  std::function<void()> PressButton() {
    desk_.SetButtonDown(MouseButton::Left, true);
    return [this] { desk_.SetButtonDown(MouseButton::Left, false); };
  }
};

const FaultCase kFaultCases[] = {
    {"DestroyedBeforeCapture", &FaultHooks::beforeCapture,
     [](auto& t) { return static_cast<OneFault&>(t).Vanish(); }},
    {"DestroyedBetweenCaptureAndClick", &FaultHooks::afterCapture,
     [](auto& t) { return static_cast<OneFault&>(t).Vanish(); }},
    {"DestroyedBeforeThePress", &FaultHooks::cursorArrived,
     [](auto& t) { return static_cast<OneFault&>(t).Vanish(); }},
    {"MovedBetweenCaptureAndClick", &FaultHooks::afterCapture,
     [](auto& t) {
       return static_cast<OneFault&>(t).Move({237, 111, 1237, 861});
     }},
    {"MovedBeforeThePress", &FaultHooks::cursorArrived,
     [](auto& t) {
       return static_cast<OneFault&>(t).Move({237, 111, 1237, 861});
     }},
    {"ShrunkBeforeThePress", &FaultHooks::cursorArrived,
     [](auto& t) {
       return static_cast<OneFault&>(t).Move({100, 50, 400, 300});
     }},
    {"GrownBeforeThePress", &FaultHooks::cursorArrived,
     [](auto& t) {
       return static_cast<OneFault&>(t).Move({100, 50, 1600, 1000});
     }},
    {"CoveredBetweenCaptureAndClick", &FaultHooks::afterCapture,
     [](auto& t) {
       return static_cast<OneFault&>(t).Cover({0, 0, 1900, 1000});
     }},
    {"CoveredBeforeThePress", &FaultHooks::cursorArrived,
     [](auto& t) {
       return static_cast<OneFault&>(t).Cover({0, 0, 1900, 1000});
     }},
    // Over the row's newest cards when the game is captured: a move read from there is wrong.
    {"NewestCardsCoveredAtTheCapture", &FaultHooks::beforeCapture,
     [](auto& t) {
       return static_cast<OneFault&>(t).Cover({640, 430, 700, 470});
     }},
    {"PartlyCoveredBeforeThePress", &FaultHooks::cursorArrived,
     [](auto& t) {
       return static_cast<OneFault&>(t).Cover({400, 300, 900, 700});
     }},
    {"FocusStolenBeforeThePress", &FaultHooks::cursorArrived,
     [](auto& t) { return static_cast<OneFault&>(t).StealFocus(); }},
    {"UsersButtonPressedDuringTheMove", &FaultHooks::cursorArrived,
     [](auto& t) { return static_cast<OneFault&>(t).PressButton(); }},
};

TEST_P(OneFault, NoStrayClickAndPlayGoesOn) {
  const FaultCase& c = GetParam();
  Open(61, kPlace);
  Watch();
  ASSERT_TRUE(WaitMonitoring());
  controller_->OnAutoPlay();
  ASSERT_TRUE(AutoPlayOn());
  Play(5000);
  ASSERT_GT(Moves(), 0);
  // The fault strikes at the next such moment; it lasts 4 s of the desktop's clock.
  std::function<void()> end;
  hooks_.*c.moment = [&] { end = c.harm(*this); };
  ASSERT_TRUE(RunUntil([&] { return !(hooks_.*c.moment); }, 30000)) << "the moment never came";
  Play(4000);
  CheckClicks();
  if (end) end();
  const int before = Moves();
  Play(60000);
  EXPECT_GT(Moves(), before + 10) << "play did not go on after the fault";
}

INSTANTIATE_TEST_SUITE_P(Cases, OneFault, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Windows that do not fit the screen: the part of the game on the screen is never clicked
// wrongly, and a game wholly on the screen in a window larger than it is played.
struct PlaceCase {
  const char* name;
  Rect rect;
  bool plays;
};
const PlaceCase kPlaceCases[] = {
    {"HalfOffTheLeft", {-600, 50, 400, 800}, false},
    {"OffTheBottom", {100, 500, 1100, 1250}, false},
    {"LargerThanTheScreen", {0, 0, 2000, 1200}, true},
};

class OffScreen : public WindowFaults, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(OffScreen, NoStrayClick) {
  Open(62, GetParam().rect);
  Watch();
  RunUntil([] { return false; }, 5000);
  controller_->OnAutoPlay();
  Play(30000);
  if (GetParam().plays) {
    EXPECT_GT(Moves(), 10);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, OffScreen, ::testing::ValuesIn(kPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A long run: 10,000 auto-play ticks (PlaySpeed 1, 301 ms each on the fake clock) with a fault
// from a seeded random source about every eighth tick, struck at once or at the next capture
// or click, and lasting 0.3 to 6 s: the table vanishing (a new one opens elsewhere), moving
// (also partly off the screen), resized, covered in part or whole, focus stolen, the user's
// button held. Every click the table sees must follow its rules: no move is played from a look
// at a game partly covered, beyond the screen's edge or moved meanwhile, and no press lands at
// the screen's edge in place of a point beyond it.
TEST_F(WindowFaults, SoakOfTenThousandTicksWithRandomFaults) {
  std::mt19937 random(20240613);
  const auto Pick = [&](int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(random);
  };
  Open(63, kPlace);
  Watch();
  ASSERT_TRUE(WaitMonitoring());
  controller_->OnAutoPlay();
  ASSERT_TRUE(AutoPlayOn());

  enum Kind { kVanish, kMove, kResize, kCover, kFocus, kButton, kKinds };
  int struck[kKinds] = {};
  std::function<void()> end;               // ends the fault in force
  std::uint64_t endsAt = 0;                // desktop time it ends
  std::function<void()>* armed = nullptr;  // a hook waiting for its moment
  std::uint64_t armedAt = 0;
  int lastKind = -1, lastMoment = -1;  // the latest fault, for the report of a finding
  const auto Harm = [&](int kind) -> std::function<void()> {
    ++struck[kind];
    SimWindow* w = desk_.Find(table_->Id());
    switch (kind) {
      case kVanish:
        CloseTable();
        return [&] {
          const int left = Pick(-200, 1100), top = Pick(-100, 500);
          OpenWatched(static_cast<std::uint32_t>(Pick(1, 1 << 20)),
                      {left, top, left + 1000, top + 750});
        };
      case kMove: {
        const Rect was = w->rect;
        const int left = Pick(-400, 1300), top = Pick(-300, 700);
        w->rect = {left, top, left + was.Width(), top + (was.bottom - was.top)};
        return [this, was] {
          if (table_) desk_.Find(table_->Id())->rect = was;
        };
      }
      case kResize: {
        const Rect was = w->rect;
        w->rect.right = was.left + Pick(200, 1700);
        w->rect.bottom = was.top + Pick(150, 1100);
        return [this, was] {
          if (table_) desk_.Find(table_->Id())->rect = was;
        };
      }
      case kCover: {
        const Rect t = w->rect;
        const int x = Pick(t.left, t.right - 50), y = Pick(t.top, t.bottom - 50);
        const WindowId cover = AddCover({x, y, x + Pick(50, 1200), y + Pick(50, 900)});
        return [this, cover] { desk_.RemoveWindow(cover); };
      }
      case kFocus: {
        const WindowId other = AddCover({1600, 800, 1900, 1000});
        desk_.SetForeground(other);
        return [this, other] {
          desk_.RemoveWindow(other);
          if (table_) desk_.SetForeground(table_->Id());
        };
      }
      default:
        desk_.SetButtonDown(MouseButton::Left, true);
        return [this] { desk_.SetButtonDown(MouseButton::Left, false); };
    }
  };

  for (int tick = 0; tick < 10000; ++tick) {
    const std::uint64_t now = desk_.ElapsedMs();
    if (end && now >= endsAt) {
      std::function<void()> over = std::move(end);
      end = nullptr;
      over();
    }
    if (armed && *armed && now - armedAt > 20000) *armed = nullptr;  // its moment never came
    if (armed && !*armed) armed = nullptr;
    if (!end && !armed && table_ && Pick(0, 7) == 0) {
      const int kind = Pick(0, kKinds - 1);
      const std::uint64_t lasts = static_cast<std::uint64_t>(Pick(300, 6000));
      const auto strike = [&, kind, lasts] {
        if (!table_) return;
        end = Harm(kind);
        endsAt = desk_.ElapsedMs() + lasts;
      };
      std::function<void()>* const moments[] = {nullptr, &hooks_.beforeCapture,
                                                &hooks_.afterCapture, &hooks_.cursorArrived};
      lastMoment = Pick(0, 3);
      lastKind = kind;
      armed = moments[lastMoment];
      if (armed) {
        *armed = strike;
        armedAt = now;
      } else {
        strike();
      }
    }
    if (!AutoPlayOn() && table_ && !desk_.IsButtonDown(MouseButton::Left))
      controller_->OnAutoPlay();
    const int offBefore =
        table_ ? table_->Game().Stats().offRule + table_->Game().Stats().misses : 0;
    RunUntil([] { return false; }, 301);
    if (table_ && table_->Game().Stats().offRule + table_->Game().Stats().misses != offBefore)
      ADD_FAILURE() << "a click off the rules at tick " << tick << " with fault " << lastKind
                    << (end ? " in force" : " over") << ", struck at moment " << lastMoment;
    if (tick % 500 == 499) CheckClicks();
    if (HasFailure()) break;
  }
  if (end) end();
  for (int kind = 0; kind < kKinds; ++kind) EXPECT_GT(struck[kind], 20) << "fault " << kind;
  EXPECT_GT(Moves(), 3000);
  EXPECT_GT(controller_->Stats().gamesPlayed, 20);
}

}  // namespace
}  // namespace kelvora
