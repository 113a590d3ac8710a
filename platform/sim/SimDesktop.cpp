#include "platform/sim/SimDesktop.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <set>
#include <utility>

#include "platform/CaptureTarget.h"
#include "platform/UtcTime.h"

namespace kelvora {

namespace {

// Deepest chain of parents followed; a longer one can only be a loop made by hand.
constexpr int kMaxDepth = 64;

bool Contains(const Rect& r, Point p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// Writes count pixels of source row sy (counted from the top), starting at column sx, to dst
// as blue-green-red bytes; what lies outside the source is black.
void CopySpan(const DibImage* src, std::int32_t sx, std::int32_t sy, std::int32_t count,
              std::uint8_t* dst) {
  std::int32_t n = 0;
  if (src && !src->Empty() && sy >= 0 && sy < src->Height() && sx >= 0 && sx < src->Width()) {
    n = std::min(count, src->Width() - sx);
    if (src->BitsPerPixel() == 24) {
      const std::uint8_t* row = src->TopRow(sy);
      std::memcpy(dst, row + 3 * static_cast<std::size_t>(sx), 3 * static_cast<std::size_t>(n));
    } else {
      const std::int32_t fromBottom = src->Height() - 1 - sy;
      for (std::int32_t i = 0; i < n; ++i) {
        const DibQuad q = src->ReadPixel(sx + i, fromBottom);
        dst[3 * i] = q.blue;
        dst[3 * i + 1] = q.green;
        dst[3 * i + 2] = q.red;
      }
    }
  }
  if (n < count) std::memset(dst + 3 * static_cast<std::size_t>(n), 0, 3 * (count - n));
}

std::int64_t DefaultLocalBase() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 9;
  return static_cast<std::time_t>(UtcSeconds(t));
}

}  // namespace

SimDesktop::SimDesktop(std::int32_t screenWidth, std::int32_t screenHeight)
    : width_(std::max(1, screenWidth)),
      height_(std::max(1, screenHeight)),
      localBase_(DefaultLocalBase()) {}

SimDesktop::~SimDesktop() = default;

Platform SimDesktop::AsPlatform() {
  Platform p;
  p.windows = this;
  p.screen = this;
  p.input = this;
  p.clock = this;
  p.random = &random_;
  p.events = this;
  p.system = this;
  return p;
}

// ---- windows ----

SimDesktop::WindowList::iterator SimDesktop::FindIt(WindowId id) {
  return std::find_if(windows_.begin(), windows_.end(),
                      [id](const std::unique_ptr<SimWindow>& w) { return w->id == id; });
}

SimWindow* SimDesktop::Find(WindowId id) {
  if (id == kNoWindow) return nullptr;
  auto it = FindIt(id);
  return it == windows_.end() ? nullptr : it->get();
}

std::vector<SimWindow*> SimDesktop::ChildrenOf(WindowId parent) {
  std::vector<SimWindow*> out;
  for (auto& w : windows_)
    if (w->parent == parent) out.push_back(w.get());
  return out;
}

WindowId SimDesktop::AddWindow(SimWindow window) {
  if (window.id == kNoWindow || window.id == kRoot || Find(window.id)) {
    while (nextId_ == kRoot || Find(nextId_)) ++nextId_;
    window.id = nextId_++;
  } else {
    nextId_ = std::max(nextId_, window.id + 1);
  }
  if (window.parent == kRoot || !Find(window.parent)) window.parent = kNoWindow;
  const WindowId id = window.id;
  windows_.insert(windows_.begin(), std::make_unique<SimWindow>(std::move(window)));
  return id;
}

void SimDesktop::RemoveWindow(WindowId id) {
  if (!Find(id)) return;
  std::set<WindowId> doomed{id};
  // Parents may have been edited through Find; repeat until no more descendants turn up.
  for (bool grew = true; grew;) {
    grew = false;
    for (auto& w : windows_)
      if (doomed.count(w->parent) && doomed.insert(w->id).second) grew = true;
  }
  std::erase_if(windows_, [&](const std::unique_ptr<SimWindow>& w) { return doomed.count(w->id); });
  if (doomed.count(foreground_)) foreground_ = kNoWindow;
  for (WindowId& t : pressTarget_)
    if (doomed.count(t)) t = kNoWindow;
}

void SimDesktop::BringToFront(WindowId id) {
  auto it = FindIt(id);
  if (it != windows_.end()) std::rotate(windows_.begin(), it, it + 1);
}

void SimDesktop::SendToBack(WindowId id) {
  auto it = FindIt(id);
  if (it != windows_.end()) std::rotate(it, it + 1, windows_.end());
}

std::vector<WindowId> SimDesktop::TopLevelWindows() {
  std::vector<WindowId> out;
  for (auto& w : windows_)
    if (w->parent == kNoWindow) out.push_back(w->id);
  return out;
}

std::vector<WindowId> SimDesktop::Descendants(WindowId parent) {
  std::vector<WindowId> out;
  if (parent != kRoot && !Find(parent)) return out;
  std::set<WindowId> seen;
  auto walk = [&](auto& self, WindowId p, int depth) -> void {
    if (depth > kMaxDepth) return;
    for (SimWindow* c : ChildrenOf(p == kRoot ? kNoWindow : p)) {
      if (!seen.insert(c->id).second) continue;
      out.push_back(c->id);
      self(self, c->id, depth + 1);
    }
  };
  walk(walk, parent, 0);
  return out;
}

bool SimDesktop::Exists(WindowId w) {
  return w == kRoot || Find(w) != nullptr;
}

bool SimDesktop::IsVisible(WindowId w) {
  if (w == kRoot) return true;
  SimWindow* win = Find(w);
  for (int depth = 0; win && depth <= kMaxDepth; ++depth) {
    if (!win->visible || win->cloaked) return false;
    if (win->parent == kNoWindow) return true;
    win = Find(win->parent);
  }
  return false;
}

bool SimDesktop::IsMinimised(WindowId w) {
  SimWindow* win = Find(w);
  return win && win->minimised;
}

bool SimDesktop::IsNormalType(WindowId w) {
  SimWindow* win = Find(w);
  return win && win->normalType;
}

std::string SimDesktop::Title(WindowId w) {
  SimWindow* win = Find(w);
  return win ? win->title : std::string();
}

std::string SimDesktop::ClassName(WindowId w) {
  SimWindow* win = Find(w);
  return win ? win->className : std::string();
}

bool SimDesktop::GetRect(WindowId w, Rect& rect) {
  if (w == kRoot) {
    rect = Rect{0, 0, width_, height_};
    return true;
  }
  SimWindow* win = Find(w);
  if (!win) return false;
  rect = win->rect;
  return true;
}

bool SimDesktop::VisibleFrame(WindowId w, Rect& frame) {
  if (!GetRect(w, frame)) return false;
  if (const SimWindow* win = Find(w)) {
    const SimBorders& b = win->invisibleBorder;
    frame.left += b.left;
    frame.top += b.top;
    frame.right = std::max(frame.left, frame.right - b.right);
    frame.bottom = std::max(frame.top, frame.bottom - b.bottom);
  }
  return true;
}

bool SimDesktop::IsClickThrough(WindowId w) {
  SimWindow* win = Find(w);
  return win && win->clickThrough;
}

WindowId SimDesktop::Parent(WindowId w) {
  SimWindow* win = Find(w);
  return win ? win->parent : kNoWindow;
}

WindowId SimDesktop::HitTest(SimWindow& w, Point p) {
  if (w.clickThrough) return kNoWindow;
  // Children paint over their parent, so they are hit first, front-most first.
  for (SimWindow* c : ChildrenOf(w.id)) {
    if (!Shown(*c)) continue;
    if (WindowId hit = HitTest(*c, p)) return hit;
  }
  return Contains(w.rect, p) ? w.id : kNoWindow;
}

WindowId SimDesktop::WindowAtPoint(Point screen) {
  for (SimWindow* w : ChildrenOf(kNoWindow)) {
    if (!Shown(*w)) continue;
    if (WindowId hit = HitTest(*w, screen)) return hit;
  }
  return kNoWindow;
}

SimWindow* SimDesktop::TopOf(WindowId w) {
  SimWindow* win = Find(w);
  for (int depth = 0; win && win->parent != kNoWindow && depth < kMaxDepth; ++depth)
    win = Find(win->parent);
  return win && win->parent == kNoWindow ? win : nullptr;
}

void SimDesktop::Activate(WindowId w) {
  SimWindow* win = TopOf(w);
  if (!win) return;
  const SimWindow* front = Find(foreground_);
  if (front && front->elevated && front != win) return;
  foreground_ = win->id;
  BringToFront(win->id);
}

bool SimDesktop::ActivateChecked(WindowId w) {
  Activate(w);
  const SimWindow* win = TopOf(w);
  return win && win->id == foreground_;
}

bool SimDesktop::TakesOurInput(WindowId w) {
  const SimWindow* win = TopOf(w);
  return !win || !win->elevated;
}

bool SimDesktop::IsOwnWindow(WindowId w) {
  SimWindow* win = Find(w);
  return win && win->own;
}

std::uint32_t SimDesktop::ProcessOf(WindowId w) {
  SimWindow* win = Find(w);
  return win ? win->process : 0;
}

std::string SimDesktop::ProgramName(WindowId w) {
  SimWindow* win = Find(w);
  return win ? win->program : std::string();
}

// ---- screen ----

void SimDesktop::PaintWindow(const SimWindow& w, DibImage& target, std::int32_t ox, std::int32_t oy,
                             const Rect& clip) {
  if (w.clickThrough && !w.painter && !w.picture) return;  // an overlay showing nothing
  const Rect rect = w.rect;  // w is not used after its painter has run
  Rect frame;
  VisibleFrame(w.id, frame);
  const Rect area = Intersect(Intersect(rect, clip), frame);
  if (area.Width() <= 0 || area.Height() <= 0) return;
  DibImagePtr canvas;
  const DibImage* src = w.picture.get();
  if (w.painter) {
    // Reuse the last canvas when it fits; it is taken out while in use, so a painter that
    // captures the screen itself gets a canvas of its own.
    canvas = std::move(canvas_);
    if (FitPicture(canvas, rect.Width(), rect.Height())) ClearPicture(*canvas);
    if (canvas) {
      SimPainter paint = w.painter;  // the painter may outlive a change to the window
      paint(*canvas);
    }
    src = canvas.get();
  }
  for (std::int32_t y = area.top; y < area.bottom; ++y) {
    std::uint8_t* row = target.TopRow(y - oy);
    if (!row) continue;
    CopySpan(src, area.left - rect.left, y - rect.top, area.Width(),
             row + 3 * static_cast<std::size_t>(area.left - ox));
  }
  if (canvas && !canvas_) canvas_ = std::move(canvas);
}

bool SimDesktop::CaptureScreenInto(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                   std::int32_t y2, DibImagePtr& into) {
  bool reused = false;
  if (!FitCaptureTarget(x1, y1, x2, y2, into, reused)) return false;
  if (reused) ClearPicture(*into);  // what no window covers reads black
  DibImage& pic = *into;
  // The visible part of the capture: the screen and the rectangle, right/bottom exclusive.
  Rect clip{std::max(0, x1), std::max(0, y1),
            static_cast<std::int32_t>(std::min<std::int64_t>(width_, std::int64_t{x2} + 1)),
            static_cast<std::int32_t>(std::min<std::int64_t>(height_, std::int64_t{y2} + 1))};
  if (clip.right <= clip.left || clip.bottom <= clip.top) return true;

  // Paint order first (back to front, each window before its children), then paint by id, so
  // that a painter that changes the desktop cannot pull a window from under the loop.
  std::vector<WindowId> order;
  auto collect = [&](auto& self, SimWindow* win, int depth) -> void {
    if (depth > kMaxDepth) return;
    order.push_back(win->id);
    std::vector<SimWindow*> children = ChildrenOf(win->id);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (Shown(**it)) self(self, *it, depth + 1);
  };
  std::vector<SimWindow*> tops = ChildrenOf(kNoWindow);
  for (auto it = tops.rbegin(); it != tops.rend(); ++it)
    if (Shown(**it)) collect(collect, *it, 0);
  for (WindowId id : order)
    if (SimWindow* win = Find(id)) PaintWindow(*win, pic, x1, y1, clip);
  BlankOffMonitors(pic, x1, y1, clip);
  return true;
}

std::vector<Rect> SimDesktop::Monitors() {
  if (monitors_.empty()) return {Rect{0, 0, width_, height_}};
  return monitors_;
}

void SimDesktop::BlankOffMonitors(DibImage& target, std::int32_t ox, std::int32_t oy,
                                  const Rect& clip) {
  if (monitors_.empty()) return;
  std::vector<std::pair<std::int32_t, std::int32_t>> shown;  // columns shown in a row
  for (std::int32_t y = clip.top; y < clip.bottom; ++y) {
    std::uint8_t* row = target.TopRow(y - oy);
    if (!row) continue;
    shown.clear();
    for (const Rect& m : monitors_)
      if (y >= m.top && y < m.bottom) shown.emplace_back(m.left, m.right);
    std::sort(shown.begin(), shown.end());
    auto blank = [&](std::int32_t from, std::int32_t to) {
      from = std::max(from, clip.left);
      to = std::min(to, clip.right);
      if (to > from)
        std::memset(row + 3 * static_cast<std::size_t>(from - ox), 0,
                    3 * static_cast<std::size_t>(to - from));
    };
    std::int32_t x = clip.left;
    for (const auto& [left, right] : shown) {
      blank(x, left);
      x = std::max(x, right);
    }
    blank(x, clip.right);
  }
}

DibImagePtr SimDesktop::ComposeScreen() {
  return CaptureScreen(0, 0, width_ - 1, height_ - 1);
}

// ---- input ----

void SimDesktop::Log(SimInputEvent::Kind kind, MouseButton b, Key k, WindowId target) {
  SimInputEvent e;
  e.kind = kind;
  e.at = cursor_;
  e.button = b;
  e.key = k;
  e.tick = tick_;
  e.target = target;
  inputLog_.push_back(e);
}

void SimDesktop::MoveCursor(std::int32_t x, std::int32_t y) {
  cursor_ = Point{std::clamp(x, 0, width_ - 1), std::clamp(y, 0, height_ - 1)};
  if (confine_.right > confine_.left && confine_.bottom > confine_.top)
    cursor_ = Point{std::clamp(cursor_.x, confine_.left, confine_.right - 1),
                    std::clamp(cursor_.y, confine_.top, confine_.bottom - 1)};
  Log(SimInputEvent::Move, MouseButton::Left, Key::Control, WindowAtPoint(cursor_));
}

void SimDesktop::SendButton(MouseButton button, bool down) {
  const int i = button == MouseButton::Left ? 0 : 1;
  buttons_[i] = down;
  WindowId target = kNoWindow;
  if (down) {
    target = WindowAtPoint(cursor_);
    if (!TakesOurInput(target)) target = kNoWindow;  // dropped on the way to an elevated window
    pressTarget_[i] = target;
  } else {
    target = pressTarget_[i];
    pressTarget_[i] = kNoWindow;
  }
  Log(down ? SimInputEvent::ButtonDown : SimInputEvent::ButtonUp, button, Key::Control, target);
  SimWindow* win = Find(target);
  if (!win || !win->onClick) return;
  SimClickReceiver receiver = win->onClick;  // the receiver may remove its window
  receiver(Point{cursor_.x - win->rect.left, cursor_.y - win->rect.top}, button, down);
}

void SimDesktop::SendKey(Key key, bool down) {
  keys_[key] = down;
  const WindowId target = Find(foreground_) ? foreground_ : kNoWindow;
  Log(down ? SimInputEvent::KeyDown : SimInputEvent::KeyUp, MouseButton::Left, key, target);
  SimWindow* win = Find(target);
  if (!win || !win->onKey) return;
  SimKeyReceiver receiver = win->onKey;
  receiver(key, down);
}

void SimDesktop::SetButtonDown(MouseButton physical, bool down) {
  buttons_[physical == MouseButton::Left ? 0 : 1] = down;
}

void SimDesktop::SetKeyDown(Key key, bool down) {
  keys_[key] = down;
}

bool SimDesktop::IsButtonDown(MouseButton physical) {
  return buttons_[physical == MouseButton::Left ? 0 : 1];
}

bool SimDesktop::IsKeyDown(Key key) {
  auto it = keys_.find(key);
  return it != keys_.end() && it->second;
}

// ---- clock ----

void SimDesktop::Advance(std::uint32_t ms) {
  tick_ += ms;  // wraps at 2^32 like the real tick count
  time_ += ms;
}

void SimDesktop::RunFor(std::uint32_t ms) {
  for (std::uint32_t i = 0; i < ms; ++i) {
    Advance(1);
    PumpMessages();
  }
}

void SimDesktop::SetLocalTime(const std::tm& now) {
  localBase_ = UtcSeconds(now);
  localBaseMs_ = time_;
}

std::tm SimDesktop::LocalTime() {
  const std::time_t secs = static_cast<std::time_t>(
      localBase_ + static_cast<std::int64_t>((time_ - localBaseMs_) / 1000));
  return UtcFields(secs);
}

// ---- timers ----

void SimDesktop::SetTimer(int id, std::uint32_t periodMs, std::function<void()> handler) {
  Timer t;
  t.period = std::max<std::uint32_t>(1, periodMs);
  t.due = time_ + t.period;
  t.serial = ++timerSerial_;
  t.handler = std::move(handler);
  timers_[id] = std::move(t);
}

void SimDesktop::KillTimer(int id) {
  timers_.erase(id);
}

std::uint32_t SimDesktop::TimerPeriod(int id) const {
  auto it = timers_.find(id);
  return it == timers_.end() ? 0 : it->second.period;
}

void SimDesktop::PumpMessages() {
  ++pumps_;
  FireDueTimers();
}

void SimDesktop::FireDueTimers() {
  std::vector<int> fired;  // each timer fires at most once per pump
  for (;;) {
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      const Timer& t = it->second;
      if (t.running || t.due > time_) continue;
      if (std::find(fired.begin(), fired.end(), it->first) != fired.end()) continue;
      if (next == timers_.end() || t.due < next->second.due ||
          (t.due == next->second.due && t.serial < next->second.serial))
        next = it;
    }
    if (next == timers_.end()) return;
    const int id = next->first;
    Timer& t = next->second;
    fired.push_back(id);
    const std::uint64_t serial = t.serial;
    t.running = true;
    t.due = time_ + t.period;
    // A copy: the handler may kill or replace its own timer while it runs.
    std::function<void()> handler = t.handler;
    if (handler) handler();
    auto again = timers_.find(id);
    if (again != timers_.end() && again->second.serial == serial) again->second.running = false;
  }
}

}  // namespace kelvora
