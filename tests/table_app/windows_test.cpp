// marivo-table.exe as a Windows program (under Wine on a display of the test's own in the
// build): render's picture, serve's answers on a loopback port and the Win32 window, whose
// client area is compared pixel for pixel with the renderer's frame and clicked with
// synthetic input.
// httplib.h first: it brings winsock2.h in before windows.h.
#include <httplib.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "image/DibImageBMP.h"
#include "table/Game.h"
#include "table/Render.h"
#include "table/app/Capture.h"
#include "table/app/GameHost.h"
#include "tests/support/Json.h"
#include "tests/support/TempDir.h"
#include "tests/support/WinProgram.h"

namespace {

using namespace std::chrono_literals;
using kelvora::testing::ParseJson;
using kelvora::testing::TempDir;
using kelvora::testing::WinProgram;

// Polls until done() holds or the deadline passes; done()'s last answer.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = 20s) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(50ms);
  }
}

// A loopback port no socket holds at this moment.
int FreePort() {
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  int port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::closesocket(s);
  return port;
}

struct Reply {
  int status = 0;
  std::string body;
};

Reply Request(int port, const std::string& method, const std::string& path,
              const std::string& body = {}, const httplib::Headers& headers = {}) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(5, 0);
  client.set_read_timeout(5, 0);
  const httplib::Result result = method == "POST"
                                     ? client.Post(path, headers, body, "application/json")
                                     : client.Get(path, headers);
  if (!result) return {};
  return {result->status, result->body};
}

// The game's state from /state, or nothing while the server does not answer.
std::optional<kelvora::testing::Json> State(int port) {
  const Reply reply = Request(port, "GET", "/state");
  if (reply.status != 200) return std::nullopt;
  return ParseJson(reply.body);
}

std::string PointBody(marivo::AreaPoint p) {
  return "{\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y) + "}";
}

marivo::AreaPoint Centre(const marivo::AreaRect& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST(TableAppWindows, RenderWritesTheSameCaptureAsTheRenderer) {
  struct Case {
    std::uint32_t seed;
    std::optional<std::pair<int, int>> window, offset;
    std::string name;  // of the file written, UTF-8
  };
  const Case cases[] = {
      {3, {}, {}, "3.bmp"},
      {42, {}, {}, "42.bmp"},
      {9, {{801, 641}}, {{-7, 13}}, "9.bmp"},
      // A name no ANSI code page holds whole (Greek, Cyrillic, CJK).
      {5, {}, {}, "\xCE\xA9-\xD0\x96-\xE7\x89\x8C.bmp"},
  };
  TempDir dir("table-render");
  ASSERT_TRUE(dir.Ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    const std::string out = dir.File(c.name);
    std::vector<std::string> args = {"render", "--seed", std::to_string(c.seed), "--out", out};
    if (c.window)
      args.insert(args.end(), {"--window", std::to_string(c.window->first) + "x" +
                                               std::to_string(c.window->second)});
    if (c.offset)
      args.insert(args.end(), {"--offset", std::to_string(c.offset->first) + "," +
                                               std::to_string(c.offset->second)});
    WinProgram render(MARIVO_TABLE_BIN, args);
    ASSERT_TRUE(render.Started());
    ASSERT_EQ(render.Wait(60s), 0);
    const kelvora::DibImagePtr written = kelvora::ReadBmpFile(out);
    ASSERT_TRUE(written);
    const marivo::app::Capture expected = marivo::app::MakeCapture(c.seed, c.window, c.offset);
    ASSERT_TRUE(expected.picture);
    EXPECT_TRUE(SamePixels(*written, *expected.picture))
        << written->Width() << " x " << written->Height() << ", expected " << expected.width
        << " x " << expected.height;
  }
}

TEST(TableAppWindows, ServeAnswersOnLoopbackAndKeepsItsPort) {
  const int port = FreePort();
  ASSERT_GT(port, 0);
  WinProgram serve(MARIVO_TABLE_BIN, {"serve", "--port", std::to_string(port), "--seed", "8"});
  ASSERT_TRUE(serve.Started());
  std::optional<kelvora::testing::Json> state;
  ASSERT_TRUE(WaitFor([&] { return (state = State(port)).has_value(); }));
  EXPECT_EQ(state->at("kind").get<int>(), marivo::kKindTitle);

  const Reply page = Request(port, "GET", "/");
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("<title>Marivo</title>"), std::string::npos);
  EXPECT_EQ(Request(port, "GET", "/state", {}, {{"Host", "example.com"}}).status, 403);
  EXPECT_EQ(Request(port, "GET", "/nothing-here").status, 404);

  // A second server cannot take the port in use: it ends with status 1.
  WinProgram second(MARIVO_TABLE_BIN, {"serve", "--port", std::to_string(port)});
  ASSERT_TRUE(second.Started());
  EXPECT_EQ(second.Wait(30s), 1);

  const marivo::Game fresh(8);
  const Reply click =
      Request(port, "POST", "/click", PointBody(Centre(marivo::ElementRect(fresh.GetView(), 0))));
  EXPECT_EQ(click.status, 200);
  state = State(port);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->at("kind").get<int>(), marivo::kKindLobby);
  EXPECT_EQ(state->at("clicks").get<int>(), 1);
  EXPECT_EQ(state->at("offRule").get<int>(), 0);
  EXPECT_TRUE(serve.Running());
}

// The screen's pixels of the window's client area, as a 24-bit picture.
kelvora::DibImagePtr CaptureClient(HWND window) {
  RECT client{};
  if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return nullptr;
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  kelvora::DibImagePtr picture = kelvora::MakePicture(client.right, client.bottom);
  if (!picture) return nullptr;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  const bool copied =
      BitBlt(memory, 0, 0, client.right, client.bottom, screen, origin.x, origin.y, SRCCOPY);
  SelectObject(memory, old);
  BITMAPINFO info{};
  std::memcpy(&info.bmiHeader, &picture->Header(), sizeof info.bmiHeader);
  const bool read =
      copied && GetDIBits(memory, bitmap, 0, static_cast<UINT>(client.bottom), picture->PixelRow(0),
                          &info, DIB_RGB_COLORS) == client.bottom;
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return read ? std::move(picture) : nullptr;
}

// Whether the window's client area shows the frame the window draws of view.
bool Shows(HWND window, const marivo::View& view) {
  const kelvora::DibImagePtr seen = CaptureClient(window);
  if (!seen) return false;
  const kelvora::DibImagePtr frame = marivo::app::RenderWindow(
      view, seen->Width(), seen->Height(), marivo::app::kWindowAreaX, marivo::app::kWindowAreaY);
  return frame && SamePixels(*seen, *frame);
}

// Synthetic left button press or release where the cursor is.
void SendButton(bool down) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  SendInput(1, &input, sizeof input);
}

TEST(TableAppWindows, TheWindowShowsTheFramesTakesClicksAndEndsWhenClosed) {
  const int port = FreePort();
  ASSERT_GT(port, 0);
  WinProgram table(MARIVO_TABLE_BIN, {"window", "--seed", "6", "--port", std::to_string(port)});
  ASSERT_TRUE(table.Started());
  HWND window = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    window = FindWindowW(L"MarivoTable", L"Marivo");
    return window && IsWindowVisible(window);
  })) << "no visible window of class MarivoTable titled Marivo";
  RECT client{};
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(client.right, marivo::app::kMinWindowWidth);
  EXPECT_EQ(client.bottom, marivo::app::kMinWindowHeight);
  // Wholly on the screen, in front.
  SetWindowPos(window, HWND_TOP, 10, 10, 0, 0, SWP_NOSIZE);
  SetForegroundWindow(window);

  const marivo::Game fresh(6);
  EXPECT_TRUE(WaitFor([&] { return Shows(window, fresh.GetView()); }))
      << "the client area is not the title's frame";
  ASSERT_TRUE(WaitFor([&] { return State(port).has_value(); }));
  // Only /state is served beside the window.
  EXPECT_EQ(Request(port, "GET", "/").status, 404);

  // The mouse over PLAY lights it, as the game draws a hovered element.
  const marivo::AreaPoint play = Centre(marivo::ElementRect(fresh.GetView(), 0));
  POINT at{marivo::app::kWindowAreaX + play.x, marivo::app::kWindowAreaY + play.y};
  ClientToScreen(window, &at);
  SetCursorPos(at.x, at.y);
  marivo::Game mirror = fresh;
  mirror.Hover(play);
  ASSERT_TRUE(mirror.GetView().highlighted[0]);
  EXPECT_TRUE(WaitFor([&] { return Shows(window, mirror.GetView()); }))
      << "PLAY is not lit under the mouse";

  SendButton(true);
  SendButton(false);
  std::optional<kelvora::testing::Json> state;
  EXPECT_TRUE(WaitFor([&] {
    state = State(port);
    return state && state->at("kind").get<int>() == marivo::kKindLobby;
  })) << "the click did not reach the game";
  ASSERT_TRUE(state);
  EXPECT_EQ(state->at("clicks").get<int>(), 1);
  EXPECT_EQ(state->at("misses").get<int>(), 0);
  EXPECT_EQ(state->at("offRule").get<int>(), 0);
  mirror.Click(play, 0);
  EXPECT_TRUE(WaitFor([&] { return Shows(window, mirror.GetView()); }))
      << "the window does not show the lobby";

  // A larger window shows a larger frame, the game area where it was.
  RECT outer{};
  GetWindowRect(window, &outer);
  SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + 100, outer.bottom - outer.top + 60,
               SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(WaitFor([&] {
    return GetClientRect(window, &client) && client.right == marivo::app::kMinWindowWidth + 100 &&
           client.bottom == marivo::app::kMinWindowHeight + 60 && Shows(window, mirror.GetView());
  })) << "the resized window shows "
      << client.right << " x " << client.bottom;

  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(table.Wait(30s), 0);
}

}  // namespace
