#include "tests/support/KelvoraProcess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/Process.h"
#include "tests/support/XvfbServer.h"

namespace kelvora::testing {

namespace fs = std::filesystem;

namespace {
std::string WithoutSlash(const std::string& dir) {
  return dir.size() > 1 && dir.back() == '/' ? dir.substr(0, dir.size() - 1) : dir;
}
// setpriv's words that make the rest run as user and group 65534 (nobody).
const std::vector<std::string> kAsNobody{"setpriv", "--reuid=65534", "--regid=65534",
                                         "--clear-groups", "--"};

// What the program's environment always has here: no accessibility bus; web proxies on a
// loopback port where nothing listens (loopback itself reached directly); and GTK's own simple
// input method, so that an input-method framework installed on the machine (IBus, which GNOME's
// packages bring) writes nothing of its own into what the program says.
const std::vector<std::string> kProgramEnv{
    "NO_AT_BRIDGE=1", "http_proxy=http://127.0.0.1:9", "https_proxy=http://127.0.0.1:9",
    "no_proxy=127.0.0.1,localhost", "GTK_IM_MODULE=gtk-im-context-simple"};

}  // namespace

KelvoraProcess::KelvoraProcess(const std::string& binary) {
  if (!dir_.Ok()) return;
  binary_ = dir_.File("kelvora");
  std::error_code error;
  fs::copy_file(binary, binary_, error);
  ok_ = !error && ::chmod(binary_.c_str(), 0700) == 0;
}

KelvoraProcess::~KelvoraProcess() {
  Stop();
}

void KelvoraProcess::WriteIni(const std::string& text) const {
  WriteText(File("Orvanti.ini"), text);
}

bool KelvoraProcess::Start(const XvfbServer& server, const KelvoraStart& how) {
  if (!ok_ || pid_ > 0) return false;
  display_ = server.DisplayName();
  std::vector<std::string> argv{binary_};
  if (how.asOrdinaryUser && ::geteuid() == 0) {
    // The folder and the copy readable by everyone (the folder's other bits as the test left
    // them); what the test wrote stays root's.
    struct stat st {};
    if (::stat(Folder().c_str(), &st) == 0) ::chmod(Folder().c_str(), (st.st_mode & 07777) | 0055);
    ::chmod(binary_.c_str(), 0755);
    argv.insert(argv.begin(), kAsNobody.begin(), kAsNobody.end());
    asOrdinaryUser_ = true;
    if (how.ownRuntimeFolder) ::chown(runtime_.Path().c_str(), 65534, 65534);
  }
  std::vector<std::string> env = kProgramEnv;
  ownRuntime_ = how.ownRuntimeFolder;
  if (ownRuntime_) env.push_back("XDG_RUNTIME_DIR=" + WithoutSlash(runtime_.Path()));
  env.insert(env.end(), how.env.begin(), how.env.end());
  pid_ = server.Spawn(argv, env, said_.File("said.txt"));
  if (pid_ <= 0) return false;
  ScopedDisplayEnv display(display_);
  return WaitFor(
             [&] {
               for (unsigned long id : FindWindowsByTitle(kKelvoraTitle)) {
                 const auto g = WindowGeometry(id);
                 if (g && g->viewable) {
                   window_ = id;
                   return true;
                 }
               }
               return !Running();
             },
             how.timeout) &&
         window_ != 0;
}

bool KelvoraProcess::Launch(const std::vector<std::string>& env, const KelvoraStart& how) {
  if (!ok_ || pid_ > 0) return false;
  std::vector<std::string> all = kProgramEnv;
  all.insert(all.end(), env.begin(), env.end());
  all.insert(all.end(), how.env.begin(), how.env.end());
  const int out =
      ::open(said_.File("said.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  pid_ = SpawnProcess({binary_}, all, -1, out);
  if (out >= 0) ::close(out);
  return pid_ > 0 && Running();
}

std::optional<WindowBox> KelvoraProcess::Geometry() const {
  if (window_ == 0) return std::nullopt;
  ScopedDisplayEnv display(display_);
  return WindowGeometry(window_);
}

std::string KelvoraProcess::Said() const {
  return Slurp(said_.File("said.txt"));
}

bool KelvoraProcess::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ending_ = WIFEXITED(status)     ? "exit status " + std::to_string(WEXITSTATUS(status))
            : WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                  : "status " + std::to_string(status);
  pid_ = -1;
  return false;
}

int KelvoraProcess::Ended(std::chrono::milliseconds timeout) {
  if (WaitFor([&] { return !Running(); }, timeout)) return status_;
  return -1;
}

int KelvoraProcess::SendStop(std::string* said) const {
  if (!ownRuntime_) return -1;  // it would reach every Kelvora of the user
  // Its stderr is where it speaks: into the pipe with its stdout.
  std::vector<std::string> argv{"sh", "-c", "exec \"$0\" --stop 2>&1", binary_};
  if (asOrdinaryUser_) argv.insert(argv.begin(), kAsNobody.begin(), kAsNobody.end());
  Child command(argv, {"XDG_RUNTIME_DIR=" + WithoutSlash(runtime_.Path())});
  std::string output;
  const int status = command.Started() ? command.Finish(&output, std::chrono::seconds(10)) : -1;
  if (said) *said = output;
  return status;
}

void KelvoraProcess::Close() const {
  if (window_ == 0) return;
  ScopedDisplayEnv display(display_);
  Shell("xdotool windowactivate --sync " + std::to_string(window_) + " key alt+F4 2>/dev/null");
}

void KelvoraProcess::Stop() {
  if (pid_ > 0) XvfbServer::StopProcess(pid_);
  pid_ = -1;
}

}  // namespace kelvora::testing
