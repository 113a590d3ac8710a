// Kelvora's installer and portable zip as a Windows user meets them, under Wine on a private
// display (installer_test.sh makes both from this build, unpacks the zip and passes their
// places in KELVORA_SETUP and KELVORA_PORTABLE). The silent install for the user and for the
// machine: the files, the entry in the list of programs, the Start-menu shortcut; the installed
// kelvora.exe keeps an option changed in its options dialog in %APPDATA%\Kelvora\ and writes
// nothing beside itself; the silent uninstall removes every installed file, the shortcut and
// the entry, and leaves the settings. The per-machine install and uninstall also go the way a
// user without administrator rights takes (/RUNAS: an elevated copy does the work and the first
// process waits for it). Both programs ask Windows for no rights in their manifests. The
// portable copy keeps the same change beside itself.
#include <windows.h>
// After windows.h, which the shell's headers need first.
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/dialog/MainMenu.h"
#include "app/dialog/Version.h"
#include "tests/support/TempDir.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const wchar_t* kUninstallKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kelvora";
const std::set<std::wstring> kPrograms = {L"kelvora.exe", L"kelvora-options.exe",
                                          L"kelvora-autoplay.exe", L"kelvora-inspect.exe",
                                          L"marivo-table.exe"};

std::wstring Widen(const std::string& text) {
  return std::wstring(text.begin(), text.end());  // the paths here are ASCII
}

// A path the script gave in the environment ("Z:/build/...").
std::optional<fs::path> EnvPath(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return fs::path(Widen(value)).make_preferred();
}

fs::path KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR folder = nullptr;
  fs::path path;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &folder))) path = folder;
  CoTaskMemFree(folder);
  return path;
}

std::set<std::wstring> Names(const fs::path& dir) {
  std::set<std::wstring> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error))
    names.insert(entry.path().filename().wstring());
  return names;
}

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "<none>";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts a program and waits for it: its exit code, or nothing when it did not start or did
// not end in time.
std::optional<DWORD> RunAndWait(const fs::path& exe, const std::wstring& args,
                                std::chrono::milliseconds timeout = 120s) {
  std::wstring line = L"\"" + exe.wstring() + L"\" " + args;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi))
    return std::nullopt;
  CloseHandle(pi.hThread);
  std::optional<DWORD> code;
  if (WaitForSingleObject(pi.hProcess, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0) {
    DWORD c = 0;
    if (GetExitCodeProcess(pi.hProcess, &c)) code = c;
  } else {
    TerminateProcess(pi.hProcess, 1);
  }
  CloseHandle(pi.hProcess);
  return code;
}

bool KeyExists(HKEY root) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, kUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::optional<std::wstring> RegText(HKEY root, const wchar_t* name) {
  wchar_t buffer[1024];
  DWORD size = sizeof buffer;
  if (RegGetValueW(root, kUninstallKey, name, RRF_RT_REG_SZ, nullptr, buffer, &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(buffer);
}

std::optional<DWORD> RegNumber(HKEY root, const wchar_t* name) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegGetValueW(root, kUninstallKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

struct Shortcut {
  fs::path target;
  fs::path icon;
  int iconIndex = -1;
};

std::optional<Shortcut> ReadShortcut(const fs::path& lnk) {
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return std::nullopt;
  std::optional<Shortcut> result;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    wchar_t target[MAX_PATH] = L"";
    wchar_t icon[MAX_PATH] = L"";
    int index = -1;
    if (SUCCEEDED(file->Load(lnk.c_str(), STGM_READ)) &&
        SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, 0)) &&
        SUCCEEDED(link->GetIconLocation(icon, MAX_PATH, &index)))
      result = Shortcut{target, icon, index};
    file->Release();
  }
  link->Release();
  return result;
}

// Waits for a condition, looking every 100 ms.
template <typename F>
bool WaitFor(F done, std::chrono::milliseconds timeout = 30s) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(100ms);
  }
  return true;
}

// A visible top-level window of the process with this title.
HWND FindTopWindow(DWORD pid, const std::wstring& title) {
  struct Search {
    DWORD pid;
    const std::wstring* title;
    HWND found;
  } search{pid, &title, nullptr};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        wchar_t text[256] = L"";
        GetWindowTextW(w, text, 256);
        if (owner == s->pid && IsWindowVisible(w) && *s->title == text) {
          s->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A control anywhere inside the window, by its text.
HWND FindControl(HWND parent, const std::wstring& text) {
  struct Search {
    const std::wstring* text;
    HWND found;
  } search{&text, nullptr};
  EnumChildWindows(
      parent,
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        wchar_t label[256] = L"";
        GetWindowTextW(w, label, 256);
        if (*s->text == label) {
          s->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

LRESULT Send(HWND w, UINT message) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(w, message, 0, 0, SMTO_ABORTIFHUNG, 10000, &result);
  return static_cast<LRESULT>(result);
}

// kelvora.exe started from its folder as the Start menu starts it; Options > Program options,
// "Always on top" unticked (ticked by default), OK, and the main window's close box. Failures
// are reported as the test's.
void UntickAlwaysOnTopAndClose(const fs::path& exe) {
  std::wstring line = L"\"" + exe.wstring() + L"\"";
  const std::wstring folder = exe.parent_path().wstring();
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             folder.c_str(), &si, &pi))
      << exe.string();
  CloseHandle(pi.hThread);
  struct Ender {
    HANDLE process;
    ~Ender() {
      if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) TerminateProcess(process, 1);
      CloseHandle(process);
    }
  } ender{pi.hProcess};

  const std::wstring mainTitle = Widen(kMainWindowTitle);
  HWND main = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (main = FindTopWindow(pi.dwProcessId, mainTitle)); }))
      << "no main window";
  // The menu's command as a click on the item sends it (another process's menu cannot be read
  // under Wine).
  PostMessageW(main, WM_COMMAND, MAKEWPARAM(MenuItemId(kCmdProgramOptions), 0), 0);
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (dialog = FindTopWindow(pi.dwProcessId, L"Program options")); }))
      << "the options dialog did not open";
  const HWND onTop = FindControl(dialog, L"Always on top");
  const HWND ok = FindControl(dialog, L"OK");
  ASSERT_TRUE(onTop && ok);
  ASSERT_EQ(Send(onTop, BM_GETCHECK), BST_CHECKED) << "on top by default";
  Send(onTop, BM_CLICK);
  EXPECT_EQ(Send(onTop, BM_GETCHECK), BST_UNCHECKED);
  Send(ok, BM_CLICK);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }))
      << "OK did not close the dialog";
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0)
      << "the close box did not end it";
}

bool HasLine(const std::string& text, const std::string& line) {
  std::istringstream lines(text);
  for (std::string l; std::getline(lines, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l == line) return true;
  }
  return false;
}

// The manifest a program carries (resource 1 of type 24, RT_MANIFEST), empty when none.
std::string Manifest(const fs::path& exe) {
  const HMODULE module = LoadLibraryExW(exe.c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return {};
  std::string text;
  if (const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
    const HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (bytes) text.assign(static_cast<const char*>(bytes), SizeofResource(module, found));
  }
  FreeLibrary(module);
  return text;
}

// Windows starts a program as its manifest asks: "asInvoker" runs it with the rights of the
// one who started it, without a prompt. A per-user install must never prompt, and a
// per-machine one asks for the rights itself (an elevated copy).
void ExpectAsInvoker(const fs::path& exe) {
  const std::string manifest = Manifest(exe);
  EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\""), std::string::npos)
      << exe.string() << ":\n"
      << manifest;
  EXPECT_EQ(manifest.find("requireAdministrator"), std::string::npos) << exe.string();
  EXPECT_EQ(manifest.find("highestAvailable"), std::string::npos) << exe.string();
}

struct Mode {
  const char* name;
  const wchar_t* args;           // the installer's, silent
  const wchar_t* uninstallArgs;  // the uninstaller's, silent (before _?=)
  HKEY root;                     // where the entry goes
  HKEY otherRoot;                // where it must not
  bool perMachine;
};

void PrintTo(const Mode& mode, std::ostream* out) {
  *out << mode.name;
}

class Installer : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    const auto setup = EnvPath("KELVORA_SETUP");
    ASSERT_TRUE(setup) << "KELVORA_SETUP: the installer (installer_test.sh sets it)";
    setup_ = *setup;
    const Mode& mode = GetParam();
    dir_ = mode.perMachine ? KnownFolder(FOLDERID_ProgramFiles) / L"Kelvora"
                           : KnownFolder(FOLDERID_LocalAppData) / L"Programs" / L"Kelvora";
    shortcut_ =
        KnownFolder(mode.perMachine ? FOLDERID_CommonPrograms : FOLDERID_Programs) / L"Kelvora.lnk";
    settings_ = KnownFolder(FOLDERID_RoamingAppData) / L"Kelvora" / L"Orvanti.ini";
    // A user who never ran Kelvora.
    std::error_code error;
    fs::remove(settings_, error);
    ASSERT_FALSE(fs::exists(dir_)) << dir_.string() << " is there before the install";
  }
  void TearDown() override { CoUninitialize(); }

  fs::path setup_, dir_, shortcut_, settings_;
};

TEST_P(Installer, InstallsRunsAndUninstallsWithoutATrace) {
  const Mode& mode = GetParam();
  ASSERT_EQ(RunAndWait(setup_, mode.args), 0u) << "the silent install";

  // The programs and the uninstaller, and no settings file: that would make the copy portable.
  std::set<std::wstring> installed = kPrograms;
  installed.insert(L"Uninstall.exe");
  EXPECT_EQ(Names(dir_), installed) << dir_.string();

  // The entry in the list of programs, in the mode's registry only.
  const std::wstring folder = dir_.wstring();
  EXPECT_TRUE(KeyExists(mode.root));
  EXPECT_FALSE(KeyExists(mode.otherRoot));
  EXPECT_EQ(RegText(mode.root, L"DisplayName"), L"Kelvora");
  EXPECT_EQ(RegText(mode.root, L"DisplayVersion"), Widen(kProgramVersion));
  EXPECT_EQ(RegText(mode.root, L"Publisher"), L"Kelvora");
  EXPECT_EQ(RegText(mode.root, L"InstallLocation"), folder);
  EXPECT_EQ(RegText(mode.root, L"DisplayIcon"), folder + L"\\kelvora.exe,0");
  EXPECT_EQ(RegText(mode.root, L"UninstallString"), L"\"" + folder + L"\\Uninstall.exe\"");
  EXPECT_EQ(RegText(mode.root, L"QuietUninstallString"), L"\"" + folder + L"\\Uninstall.exe\" /S");
  EXPECT_EQ(RegNumber(mode.root, L"NoModify"), 1u);
  EXPECT_EQ(RegNumber(mode.root, L"NoRepair"), 1u);
  std::uintmax_t bytes = 0;
  for (const std::wstring& name : installed) bytes += fs::file_size(dir_ / name);
  const auto kib = RegNumber(mode.root, L"EstimatedSize");
  ASSERT_TRUE(kib);
  EXPECT_NEAR(static_cast<double>(*kib), static_cast<double>(bytes) / 1024, 8.0);

  // The Start menu starts the installed Kelvora and shows its icon.
  const auto link = ReadShortcut(shortcut_);
  ASSERT_TRUE(link) << shortcut_.string();
  EXPECT_TRUE(fs::equivalent(link->target, dir_ / L"kelvora.exe")) << link->target.string();
  EXPECT_TRUE(fs::equivalent(link->icon, dir_ / L"kelvora.exe")) << link->icon.string();
  EXPECT_EQ(link->iconIndex, 0);

  ExpectAsInvoker(setup_);
  ExpectAsInvoker(dir_ / L"Uninstall.exe");

  // The installed Kelvora keeps an option in the user's folder and nothing beside itself.
  UntickAlwaysOnTopAndClose(dir_ / L"kelvora.exe");
  const std::string written = Slurp(settings_);
  EXPECT_TRUE(HasLine(written, "AlwaysOnTop:=0")) << settings_.string() << ":\n" << written;
  EXPECT_EQ(Names(dir_), installed) << "written beside the installed program";

  // The silent uninstall, waited for: the uninstaller copies itself away and runs the copy on
  // the install folder (_?=), as Uninstall.exe /S does.
  testing::TempDir temp("kelvora-uninstall");
  ASSERT_TRUE(temp.Ok());
  const fs::path copy = fs::path(Widen(temp.File("Uninstall.exe"))).make_preferred();
  fs::copy_file(dir_ / L"Uninstall.exe", copy);
  EXPECT_EQ(RunAndWait(copy, std::wstring(mode.uninstallArgs) + L" _?=" + folder), 0u)
      << "the silent uninstall";
  EXPECT_FALSE(fs::exists(dir_)) << "left: " << ::testing::PrintToString(Names(dir_));
  EXPECT_FALSE(fs::exists(shortcut_));
  EXPECT_FALSE(KeyExists(mode.root));
  EXPECT_EQ(Slurp(settings_), written) << "the user's settings stay";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Installer,
    ::testing::Values(Mode{"PerUser", L"/S", L"/S", HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, false},
                      Mode{"PerMachine", L"/S /ALLUSERS", L"/S", HKEY_LOCAL_MACHINE,
                           HKEY_CURRENT_USER, true},
                      // As without administrator rights: the elevated copy installs and uninstalls,
                      // and the process started waits for it and ends with its exit code.
                      Mode{"PerMachineByElevatedCopy", L"/S /ALLUSERS /RUNAS", L"/S /RUNAS",
                           HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, true}),
    [](const ::testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });

// The folder of files and their contents, for "nothing changed here".
std::vector<std::pair<std::wstring, std::string>> Snapshot(const fs::path& dir) {
  std::vector<std::pair<std::wstring, std::string>> files;
  for (const std::wstring& name : Names(dir)) files.emplace_back(name, Slurp(dir / name));
  return files;
}

TEST(PortableZip, KeepsItsSettingsBesideThePrograms) {
  const auto portable = EnvPath("KELVORA_PORTABLE");
  ASSERT_TRUE(portable) << "KELVORA_PORTABLE: the unpacked zip (installer_test.sh sets it)";
  std::set<std::wstring> shipped = kPrograms;
  shipped.insert(L"Orvanti.ini");
  EXPECT_EQ(Names(*portable), shipped);
  const fs::path beside = *portable / L"Orvanti.ini";
  const std::string defaults = Slurp(beside);
  for (const char* line : {"PlaySpeed:=3", "AlwaysHint:=1", "MinimizeToTray:=0", "AlwaysOnTop:=1",
                           "AlwaysPlayAgain:=1", "PlayTime:=6", "PlaySoundOnStart2:=0",
                           "SoundFile:=Orvanti.wav", "alwayssplit=0", "usepowerups=1"})
    EXPECT_TRUE(HasLine(defaults, line)) << line << " in\n" << defaults;

  const fs::path userFolder = KnownFolder(FOLDERID_RoamingAppData) / L"Kelvora";
  const auto before = Snapshot(userFolder);
  UntickAlwaysOnTopAndClose(*portable / L"kelvora.exe");
  const std::string written = Slurp(beside);
  EXPECT_TRUE(HasLine(written, "AlwaysOnTop:=0")) << written;
  EXPECT_TRUE(HasLine(written, "PlaySpeed:=3")) << written;
  EXPECT_EQ(Snapshot(userFolder), before) << "the user's folder changed";
}

}  // namespace
}  // namespace kelvora
