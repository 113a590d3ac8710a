#pragma once
// The real program kelvora as a player runs it: a copy of the binary in a folder of its own
// (where it keeps "Orvanti.ini" and "rank.bmp"), started as a child process on a test's X
// server, found by its window title, closed by its close box or stopped; told to stop auto-play
// by `kelvora --stop` in a runtime folder of its own. Library
// `kelvora_program_support`, which also builds the binary first and names it.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/support/XTools.h"

namespace kelvora::testing {

class XvfbServer;

// The main window's title, as a regular expression for xdotool.
inline constexpr const char* kKelvoraTitle = "^Kelvora 3.2 - Zentro version$";
// A "[WEB]" section naming a maker's site on loopback where nothing listens: no news.
inline constexpr const char* kNoNewsIni = "[WEB]\nMakerSite:=http://127.0.0.1:9\n";

struct KelvoraStart {
  // Extra "NAME=value" entries of its environment.
  std::vector<std::string> env{};
  // Run as user and group 65534 (nobody) when the test runs as root, with the folder and the
  // copy readable by all: folders and files the test made read-only then bind the program too.
  bool asOrdinaryUser = false;
  // A runtime folder of its own ($XDG_RUNTIME_DIR), so that SendStop reaches this Kelvora and
  // no other test's. Off, it keeps the test's environment (GTK's input method, for one, then
  // behaves as before in a home it may not write).
  bool ownRuntimeFolder = false;
  // How long its window may take to show.
  std::chrono::milliseconds timeout{20000};
};

class KelvoraProcess {
 public:
  // Copies the binary into a fresh folder (Ok() says whether that worked).
  explicit KelvoraProcess(const std::string& binary = KELVORA_BIN);
  // Stops the program when it still runs.
  ~KelvoraProcess();
  KelvoraProcess(const KelvoraProcess&) = delete;
  KelvoraProcess& operator=(const KelvoraProcess&) = delete;

  bool Ok() const { return ok_; }
  // The program's folder, ending in '/', and a name inside it.
  const std::string& Folder() const { return dir_.Path(); }
  std::string File(const std::string& name) const { return dir_.File(name); }
  // The copy of the binary.
  const std::string& Binary() const { return binary_; }
  // Writes "Orvanti.ini" beside the copy.
  void WriteIni(const std::string& text) const;

  // Starts it on server; true once its main window is viewable. Whatever it prints goes to
  // Said(). Web proxies in its environment point at a loopback port where nothing listens
  // (loopback itself is reached directly), so that no default address leaves the machine.
  bool Start(const XvfbServer& server, const KelvoraStart& how = {});
  // Starts it with env ("NAME=value"; a bare "NAME" removes it) added to its environment and
  // the web proxies as Start sets them, without looking for its window: on a desktop where no
  // client sees another's windows (Wayland) the test finds it on a screenshot. True once it
  // runs.
  bool Launch(const std::vector<std::string>& env, const KelvoraStart& how = {});
  // The main window found by Start (0 before).
  unsigned long Window() const { return window_; }
  // The main window's place now (from xwininfo; empty when it has gone).
  std::optional<WindowBox> Geometry() const;
  pid_t Pid() const { return pid_; }
  // What it printed on stdout and stderr.
  std::string Said() const;

  // Whether it still runs (reaps it when it has ended).
  bool Running();
  // How it ended ("exit status N", "signal N"), empty while it runs.
  const std::string& Ending() const { return ending_; }
  // Waits for it to end by itself; its exit status, or -1 (still running, or ended by a signal).
  int Ended(std::chrono::milliseconds timeout);
  // Runs `kelvora --stop` (the copy, with this Kelvora's runtime folder and user) as a key
  // binding does; its exit status (-1 when it did not end within 10 s, or when the Kelvora was
  // started without a runtime folder of its own), what it said in said.
  int SendStop(std::string* said = nullptr) const;
  // Closes the main window as a user does (activates it and presses Alt+F4).
  void Close() const;
  // Ends it at once (SIGTERM, then SIGKILL).
  void Stop();

 private:
  TempDir dir_{"kelvora-program"};
  // What it prints, outside its folder.
  TempDir said_{"kelvora-said"};
  // Its $XDG_RUNTIME_DIR (mode 0700, owned by the user it runs as).
  TempDir runtime_{"kelvora-runtime"};
  bool ownRuntime_ = false;
  bool asOrdinaryUser_ = false;
  std::string binary_;
  std::string display_;
  bool ok_ = false;
  pid_t pid_ = -1;
  int status_ = -1;
  std::string ending_;
  unsigned long window_ = 0;
};

}  // namespace kelvora::testing
