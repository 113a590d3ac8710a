#pragma once
// The grant kept between runs: a remote-desktop portal of version 2 or later hands, at Start,
// a restore token that lets the next run's session start without asking the user again
// (persist_mode 2: until the user revokes it). The token lives in one file in the user's folder,
// written whole or not at all (a new file renamed over the old one, readable by the user
// alone), and nowhere else: it is never logged. Includes no GLib header.
#include <cstdint>
#include <string>

namespace kelvora::portal {

class RestoreTokenStore {
 public:
  // The file in the user's folder, as the settings find it (UserFileToWrite).
  static std::string DefaultPath();
  explicit RestoreTokenStore(std::string path) : path_(std::move(path)) {}

  // The token kept; empty when none is (or the file cannot be read, or holds no token).
  std::string Load() const;
  // Keeps `token` in place of the one before; false when it could not be written (the old
  // file, if any, is then as it was).
  bool Save(const std::string& token) const;
  void Forget() const;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// What SelectDevices asks for to keep the grant.
struct GrantRequest {
  bool persist = false;      // persist_mode 2
  std::string restoreToken;  // restore_token; empty: none sent
};

// The grant's course over one session: what to ask for, and what to keep once Start answered.
class GrantKeeper {
 public:
  static constexpr std::uint32_t kFirstPersistingVersion = 2;
  GrantKeeper(const RestoreTokenStore& store, std::uint32_t remoteDesktopVersion)
      : store_(store), version_(remoteDesktopVersion) {}

  // Nothing to keep below version 2: the options are not sent at all there.
  GrantRequest Request() const;
  // Start succeeded: a token handed back replaces the kept one (each is good for one
  // restore); none handed back, the kept one is spent.
  void Started(const std::string& newToken) const;
  // Start was refused or failed: a kept token no longer holds.
  void Refused() const;

 private:
  const RestoreTokenStore& store_;
  std::uint32_t version_;
};

}  // namespace kelvora::portal
