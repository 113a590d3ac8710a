#include "tools/wlr/WlrTool.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <sstream>
#include <thread>

namespace kelvora::wlrtool {

DibImagePtr FramePicture(const WaylandFrame& frame, const Rect& rect) {
  const Rect r{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, frame.width),
               std::min(rect.bottom, frame.height)};
  if (!frame.pixels || r.Width() <= 0 || r.Height() <= 0) return nullptr;
  DibImagePtr picture = MakePicture(r.Width(), r.Height());
  for (std::int32_t y = 0; y < r.Height(); ++y) {
    const std::uint8_t* from =
        frame.pixels.get() + static_cast<std::ptrdiff_t>(r.top + y) * frame.stride + 4 * r.left;
    std::uint8_t* to = picture->TopRow(y);
    for (std::int32_t x = 0; x < r.Width(); ++x, from += 4, to += 3) std::memcpy(to, from, 3);
  }
  return picture;
}

DibImagePtr FramePicture(const WaylandFrame& frame) {
  return FramePicture(frame, {0, 0, frame.width, frame.height});
}

namespace {

void Gap(const WaylandBackend& backend) {
  std::this_thread::sleep_for(std::chrono::milliseconds(backend.InputGapMs()));
}

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

bool Click(WaylandBackend& backend, std::int32_t x, std::int32_t y, MouseButton button, int gapMs) {
  const auto gap = [&] {
    if (gapMs < 0) {
      Gap(backend);
    } else if (gapMs > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
    }
  };
  if (!backend.MovePointer(x, y)) return false;
  gap();
  if (!backend.Button(button, true)) return false;
  gap();
  return backend.Button(button, false);
}

bool PressKey(WaylandBackend& backend, Key key, bool control) {
  bool ok = true;
  if (control) {
    ok = backend.KeyEvent(Key::Control, true);
    Gap(backend);
  }
  ok = ok && backend.KeyEvent(key, true);
  Gap(backend);
  ok = backend.KeyEvent(key, false) && ok;
  if (control) {
    Gap(backend);
    ok = backend.KeyEvent(Key::Control, false) && ok;
  }
  return ok;
}

std::string RunCommand(WaylandBackend& backend, const std::string& line) {
  std::istringstream in(line);
  std::string command;
  in >> command;
  if (command == "shot") {
    std::string file;
    Rect r{0, 0, 1 << 30, 1 << 30};
    in >> file;
    if (std::int32_t x, y, w, h; in >> x >> y >> w >> h) r = {x, y, x + w, y + h};
    WaylandFrame frame;
    if (file.empty()) return "error: shot FILE.bmp [X Y W H]";
    if (!backend.LatestFrame(frame)) return "error: no frame: " + backend.StateLine();
    DibImagePtr picture = FramePicture(frame, r);
    if (!picture || !picture->SaveToFile(file)) return "error: " + file + " not written";
    return "ok " + std::to_string(picture->Width()) + "x" + std::to_string(picture->Height());
  }
  if (command == "move" || command == "click") {
    std::int32_t x = 0, y = 0;
    std::string which = "left";
    if (!(in >> x >> y)) return "error: " + command + " X Y";
    in >> which;
    const bool ok =
        command == "move"
            ? backend.MovePointer(x, y)
            : Click(backend, x, y, which == "right" ? MouseButton::Right : MouseButton::Left);
    return ok ? "ok" : "error: the compositor took no input: " + backend.StateLine();
  }
  if (command == "key") {
    std::string name;
    in >> name;
    const bool control = name.rfind("ctrl+", 0) == 0;
    if (control) name = name.substr(5);
    Key key;
    if (name == "minus") {
      key = Key::Minus;
    } else if (name == "0") {
      key = Key::Zero;
    } else if (name == "grave") {
      key = Key::Grave;
    } else {
      return "error: key ctrl+minus | ctrl+0 | ctrl+grave | minus | 0";
    }
    return PressKey(backend, key, control) ? "ok" : "error: the compositor took no key";
  }
  if (command == "front") {
    const std::optional<WaylandToplevel> front = backend.FrontWindow();
    if (!front) return "ok the compositor lists no windows";
    return "ok " + std::string(front->activated ? "" : "(none activated) ") + front->appId + " " +
           front->title;
  }
  if (command == "time") {
    int n = 10;
    in >> n;
    n = std::clamp(n, 1, 10000);
    WaylandFrame frame;
    const auto start = std::chrono::steady_clock::now();
    const double cpu = CpuMs();
    std::uint64_t last = 0;
    for (int i = 0; i < n; ++i) {
      // Frames within the backend's reuse span are shared; each look here waits that out.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!backend.LatestFrame(frame) || frame.sequence == last) return "error: no new frame";
      last = frame.sequence;
    }
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count() -
        10.0 * n;
    std::ostringstream out;
    out.precision(3);
    out << "ok " << n << " captures of " << frame.width << "x" << frame.height << ": " << wall / n
        << " ms each, " << (CpuMs() - cpu) / n << " ms CPU each";
    return out.str();
  }
  return "error: unknown command (shot, move, click, key, front, time)";
}

}  // namespace kelvora::wlrtool
