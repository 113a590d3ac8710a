// The session's course on its own thread: the portal's offer, the steps up to Start (the
// desktop's dialog), the PipeWire stream, then a wait for the session to close or the stream to
// end. The state line says what the session waits for or why it ended; input goes out from the
// caller's thread on the same bus connection once the session runs.
#include "platform/wayland/portal/PortalBackend.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/wayland/pipewire/PipeWireStream.h"
#include "platform/wayland/portal/GLibPtr.h"
#include "platform/wayland/portal/PortalInput.h"
#include "platform/wayland/portal/PortalSession.h"
#include "platform/wayland/portal/RestoreToken.h"

namespace kelvora {

using namespace portal;

namespace {

// Status lines, short enough for the main window's status slot (some 23 characters): what is
// asked and why while the desktop's dialog is open, what to do once it was answered no.
constexpr const char* kConnecting = "Asking for the screen";
constexpr const char* kAsking = "Allow sharing to play";
constexpr const char* kRefused = "Not shared: restart";
constexpr const char* kNoInput = "Allow input: restart";
constexpr const char* kEnded = "Sharing ended: restart";
constexpr const char* kFailed = "Screen sharing failed";

void Log(const std::string& line) {
  std::fprintf(stderr, "kelvora: %s\n", line.c_str());
}

}  // namespace

struct PortalBackend::Impl {
  GObjectPtr<GDBusConnection> connection;
  PortalOffer offer;
  RestoreTokenStore store{RestoreTokenStore::DefaultPath()};
  std::atomic<bool> cancel{false};
  std::thread thread;

  std::mutex mutex;  // guards what follows
  GMainContext* context = nullptr;
  std::string stateLine = kConnecting;
  bool running = false;
  std::string session;
  std::uint32_t node = 0;
  std::uint32_t devices = 0;
  Point startSize;
  // Made by the session's thread once and kept until the backend goes.
  std::unique_ptr<PipeWireStream> stream;
  bool inputFailureLogged = false;

  ~Impl() {
    cancel = true;
    {
      std::lock_guard lock(mutex);
      if (context) g_main_context_wakeup(context);
    }
    if (thread.joinable()) thread.join();
    stream.reset();
  }

  void SetState(const std::string& line, bool isRunning) {
    std::lock_guard lock(mutex);
    stateLine = line;
    running = isRunning;
  }

  PipeWireStream* Stream() {
    std::lock_guard lock(mutex);
    return stream.get();
  }

  void Run();
  bool StartSession(PortalSession& portal);
  bool Input(const std::function<bool(const std::string&, std::uint32_t, std::string&)>& send,
             std::uint32_t device);
};

namespace {

void OnClosed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
              gpointer data) {
  *static_cast<bool*>(data) = true;
}

// The portal left the bus (it ended or was restarted): its session went with it.
void OnPortalVanished(GDBusConnection*, const gchar*, gpointer data) {
  *static_cast<bool*>(data) = true;
}

gboolean KeepWaking(gpointer) {
  return G_SOURCE_CONTINUE;
}

}  // namespace

bool PortalBackend::Impl::StartSession(PortalSession& portal) {
  PortalResponse response = portal.Create();
  if (!response.Succeeded()) {
    Log("the portal made no session: " +
        (response.error.empty() ? "response " + std::to_string(response.code) : response.error));
    SetState(kFailed, false);
    return false;
  }
  const GrantKeeper grant(store, offer.remoteDesktopVersion);
  const GrantRequest request = grant.Request();
  response = portal.SelectDevices(kDeviceKeyboard | kDevicePointer, request);
  if (!response.Succeeded()) {
    Log("the portal took no devices: " + response.error);
    SetState(kFailed, false);
    return false;
  }
  const std::uint32_t cursor =
      (offer.cursorModes & kCursorMetadata) ? kCursorMetadata : kCursorHidden;
  response = portal.SelectSources(cursor);
  if (!response.Succeeded()) {
    Log("the portal took no screen source: " + response.error);
    SetState(kFailed, false);
    return false;
  }
  if (request.restoreToken.empty()) {
    Log("the desktop asks the user to share the screen and to allow remote interaction: Kelvora "
        "reads the game from the screen and plays it with the mouse");
    SetState(kAsking, false);
  }
  response = portal.Start();
  if (!response.Succeeded()) {
    if (cancel) return false;
    grant.Refused();
    const bool refused = response.error.empty() && response.code == kResponseCancelled;
    Log(refused ? "the user did not share the screen; restart Kelvora to be asked again"
                : "the portal did not start the session: " +
                      (response.error.empty() ? "response " + std::to_string(response.code)
                                              : response.error));
    SetState(refused ? kRefused : kFailed, false);
    return false;
  }
  StartResult started;
  if (!ParseStartResults(response.results.get(), started)) {
    grant.Refused();
    Log("the portal shared no screen");
    SetState(kRefused, false);
    return false;
  }
  grant.Started(started.restoreToken);
  std::string error;
  const int fd = portal.OpenPipeWireRemote(error);
  if (fd < 0) {
    Log(error);
    SetState(kFailed, false);
    return false;
  }
  const PortalStream& shared = started.streams.front();
  auto opened = PipeWireStream::Open(fd, shared.node, error);
  if (!opened) {
    Log(error);
    SetState(kFailed, false);
    return false;
  }
  const bool pointer = (started.devices & kDevicePointer) != 0;
  if (!pointer) Log("remote interaction was not allowed: Kelvora can read the game but not play");
  std::lock_guard lock(mutex);
  stream = std::move(opened);
  session = portal.Handle();
  node = shared.node;
  devices = started.devices;
  startSize = shared.size;
  stateLine = pointer ? "" : kNoInput;
  running = true;
  return true;
}

void PortalBackend::Impl::Run() {
  GMainContextPtr own(g_main_context_new());
  g_main_context_push_thread_default(own.get());
  {
    std::lock_guard lock(mutex);
    context = own.get();
  }
  {
    PortalSession portal(connection.get(), cancel);
    if (StartSession(portal)) {
      bool closed = false;
      SignalSubscription subscription(
          connection.get(), g_dbus_connection_signal_subscribe(
                                connection.get(), kPortalBus, "org.freedesktop.portal.Session",
                                "Closed", portal.Handle().c_str(), nullptr,
                                G_DBUS_SIGNAL_FLAGS_NONE, OnClosed, &closed, nullptr));
      bool portalGone = false;
      const guint watch = g_bus_watch_name_on_connection(connection.get(), kPortalBus,
                                                         G_BUS_NAME_WATCHER_FLAGS_NONE, nullptr,
                                                         OnPortalVanished, &portalGone, nullptr);
      GSource* tick = g_timeout_source_new(250);
      g_source_set_callback(tick, KeepWaking, nullptr, nullptr);
      g_source_attach(tick, own.get());
      std::string reason;
      bool frameNoted = false;
      while (!cancel && !closed && !portalGone && !stream->Ended(&reason)) {
        g_main_context_iteration(own.get(), TRUE);
        WaylandFrame first;
        if (!frameNoted && stream->LatestFrame(first)) {
          frameNoted = true;
          Log("the desktop shares the screen: frames of " + std::to_string(first.width) + " x " +
              std::to_string(first.height) + " come through PipeWire");
        }
      }
      g_source_destroy(tick);
      g_source_unref(tick);
      g_bus_unwatch_name(watch);
      if (!cancel) {
        Log(closed       ? "the desktop ended the screen sharing"
            : portalGone ? "the desktop portal left the session bus: the screen sharing ended"
                         : reason);
        SetState(kEnded, false);
      }
    }
  }  // the session is closed here
  {
    std::lock_guard lock(mutex);
    context = nullptr;
  }
  g_main_context_pop_thread_default(own.get());
}

bool PortalBackend::Impl::Input(
    const std::function<bool(const std::string&, std::uint32_t, std::string&)>& send,
    std::uint32_t device) {
  std::string target;
  std::uint32_t onNode = 0;
  {
    std::lock_guard lock(mutex);
    if (!running || !(devices & device)) return false;
    target = session;
    onNode = node;
  }
  std::string error;
  if (send(target, onNode, error)) return true;
  std::lock_guard lock(mutex);
  if (!inputFailureLogged) Log(error);
  inputFailureLogged = true;
  return false;
}

PortalBackend::PortalBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PortalBackend::~PortalBackend() = default;

std::unique_ptr<PortalBackend> PortalBackend::Open(std::string& error,
                                                   const std::string& tokenPath) {
  auto impl = std::make_unique<Impl>();
  GError* rawError = nullptr;
  impl->connection.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &rawError));
  GErrorPtr failed(rawError);
  if (!impl->connection) {
    error = std::string("no session bus: ") + (failed ? failed->message : "not reachable");
    return nullptr;
  }
  if (!ReadPortalOffer(impl->connection.get(), impl->offer, error)) {
    error = "no desktop portal with a remote desktop: " + error;
    return nullptr;
  }
  if (!tokenPath.empty()) impl->store = RestoreTokenStore(tokenPath);
  Log("desktop portal: remote desktop version " + std::to_string(impl->offer.remoteDesktopVersion) +
      (impl->offer.remoteDesktopVersion >= GrantKeeper::kFirstPersistingVersion
           ? " (the grant is kept between runs)"
           : " (the grant cannot be kept: the desktop asks at every start)"));
  Impl* raw = impl.get();
  impl->thread = std::thread([raw] { raw->Run(); });
  return std::unique_ptr<PortalBackend>(new PortalBackend(std::move(impl)));
}

Point PortalBackend::MonitorSize() {
  PipeWireStream* stream = impl_->Stream();
  if (!stream) return {};
  const Point size = stream->Size();
  if (size.x > 0 && size.y > 0) return size;
  std::lock_guard lock(impl_->mutex);
  return impl_->startSize;
}

bool PortalBackend::LatestFrame(WaylandFrame& frame) {
  PipeWireStream* stream = impl_->Stream();
  return stream && !stream->Ended() && stream->LatestFrame(frame);
}

std::optional<Point> PortalBackend::PointerPosition() {
  PipeWireStream* stream = impl_->Stream();
  if (!stream) return std::nullopt;
  return stream->CursorPosition();
}

bool PortalBackend::MovePointer(std::int32_t x, std::int32_t y) {
  return impl_->Input(
      [&](const std::string& session, std::uint32_t node, std::string& error) {
        return NotifyPointerMotionAbsolute(impl_->connection.get(), session, node, x, y, error);
      },
      kDevicePointer);
}

bool PortalBackend::Button(MouseButton button, bool down) {
  return impl_->Input(
      [&](const std::string& session, std::uint32_t, std::string& error) {
        return NotifyPointerButton(impl_->connection.get(), session, EvdevButton(button), down,
                                   error);
      },
      kDevicePointer);
}

bool PortalBackend::KeyEvent(Key key, bool down) {
  return impl_->Input(
      [&](const std::string& session, std::uint32_t, std::string& error) {
        return NotifyKeyboardKeysym(impl_->connection.get(), session, Keysym(key), down, error);
      },
      kDeviceKeyboard);
}

std::string PortalBackend::StateLine() {
  std::lock_guard lock(impl_->mutex);
  return impl_->stateLine;
}

bool PortalBackend::Running() {
  PipeWireStream* stream = impl_->Stream();
  std::lock_guard lock(impl_->mutex);
  return impl_->running && stream && !stream->Ended();
}

}  // namespace kelvora
