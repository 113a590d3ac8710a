#pragma once
// One remote-desktop session of the desktop portal, step by step: CreateSession,
// SelectDevices (keyboard and pointer, the grant kept where the portal can), SelectSources (one
// monitor, the cursor as metadata), Start (the desktop's own dialog asks the user), then
// OpenPipeWireRemote for the stream's fd. Each step waits for the portal's answer on the calling
// thread (PortalRequest.h); the session is closed when the object goes.
#include <gio/gio.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "platform/wayland/portal/PortalRequest.h"
#include "platform/wayland/portal/RestoreToken.h"

namespace kelvora::portal {

inline constexpr std::uint32_t kDeviceKeyboard = 1;
inline constexpr std::uint32_t kDevicePointer = 2;
inline constexpr std::uint32_t kSourceMonitor = 1;
inline constexpr std::uint32_t kCursorHidden = 1;
inline constexpr std::uint32_t kCursorMetadata = 4;

// What the portal offers, from its properties.
struct PortalOffer {
  std::uint32_t remoteDesktopVersion = 0;
  std::uint32_t devices = 0;      // AvailableDeviceTypes
  std::uint32_t sources = 0;      // ScreenCast's AvailableSourceTypes
  std::uint32_t cursorModes = 0;  // ScreenCast's AvailableCursorModes
};
// False, with the reason, when no portal with a remote desktop answers on the bus.
bool ReadPortalOffer(GDBusConnection* connection, PortalOffer& offer, std::string& error);

struct PortalStream {
  std::uint32_t node = 0;
  Point position;  // in the desktop's layout; (0, 0) when not told
  Point size;      // {0, 0} when not told
};
struct StartResult {
  std::vector<PortalStream> streams;
  std::uint32_t devices = 0;  // the device types the user allowed
  std::string restoreToken;
};
// Start's results (a{sv}: streams a(ua{sv}), devices u, restore_token s); false when no stream
// was shared.
bool ParseStartResults(GVariant* results, StartResult& out);

class PortalSession {
 public:
  PortalSession(GDBusConnection* connection, const std::atomic<bool>& cancel)
      : connection_(connection), cancel_(cancel) {}
  ~PortalSession() { Close(); }
  PortalSession(const PortalSession&) = delete;
  PortalSession& operator=(const PortalSession&) = delete;

  PortalResponse Create();
  PortalResponse SelectDevices(std::uint32_t types, const GrantRequest& grant);
  PortalResponse SelectSources(std::uint32_t cursorMode);
  PortalResponse Start();
  // The PipeWire remote's fd (the caller's to close), -1 with the reason on failure.
  int OpenPipeWireRemote(std::string& error);
  // The session's object path once created; empty before.
  const std::string& Handle() const { return handle_; }
  void Close();

 private:
  GDBusConnection* connection_;
  const std::atomic<bool>& cancel_;
  std::string handle_;
};

}  // namespace kelvora::portal
