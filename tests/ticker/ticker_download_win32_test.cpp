// The Windows download against https on loopback. The Windows test build has no TLS library to
// serve with, so under Wine the test starts the host's openssl program (Wine runs Linux
// programs) as the server, with a key and a self-signed certificate it makes with the same
// program: refused, since no authority of the system's signed it. Skipped where there is no Wine
// or no host openssl. (Wine's root store holds the host's authorities only and takes no
// addition, so the same server cannot be shown accepted once trusted.)
#include <winsock2.h>
// After winsock2.h, which must come before windows.h.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/TempDir.h"
#include "tests/support/WebServer.h"
#include "ticker/TickerDownload.h"

namespace kelvora {
namespace {

using testing::TempDir;
using testing::WebServer;
using testing::WriteText;

const std::string kFile = "1/1/2020 8:00\n12/31/2037 8:00\n30\nALL\nHello from the maker\n";
const std::wstring kHostOpenSsl = L"Z:\\usr\\bin\\openssl";

// The host's path of a Windows one, through Wine's own export; empty when not under Wine.
std::string UnixPath(const std::string& windowsPath) {
  using Convert = char*(CDECL*)(const wchar_t*);
  const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!convert) return {};
  const std::wstring wide = std::filesystem::path(windowsPath).make_preferred().wstring();
  char* unix = convert(wide.c_str());
  if (!unix) return {};
  std::string path(unix);
  HeapFree(GetProcessHeap(), 0, unix);
  return path;
}

// Starts a host script with /bin/sh. Wine hands back no usable handle of a Linux process, so
// the script cannot be waited for or ended from here: it must show its progress in files and
// end by itself.
bool StartHostScript(const std::string& script) {
  std::wstring command = L"Z:\\bin\\sh -c \"";
  for (char c : script) command += static_cast<wchar_t>(c);
  command += L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info))
    return false;
  if (info.hThread) CloseHandle(info.hThread);
  if (info.hProcess) CloseHandle(info.hProcess);
  return true;
}

// A free port on loopback, as the system hands one out.
int FreePort() {
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 0;
  int port = 0;
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int len = sizeof addr;
  if (s != INVALID_SOCKET && bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  if (s != INVALID_SOCKET) closesocket(s);
  WSACleanup();
  return port;
}

// Whether something listens on 127.0.0.1:port.
bool Listening(int port) {
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return false;
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<u_short>(port));
  const bool ok =
      s != INVALID_SOCKET && connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  if (s != INVALID_SOCKET) closesocket(s);
  WSACleanup();
  return ok;
}

// The host's openssl serving the files of a folder over TLS on loopback (each file a whole
// HTTP answer), with a self-signed certificate for 127.0.0.1 made for this test. It ends when
// the folder goes, or by itself after a few minutes.
class HostTlsServer {
 public:
  HostTlsServer() {
    if (GetFileAttributesW(kHostOpenSsl.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    root_ = UnixPath(folder_.Path());
    if (root_.empty() || !folder_.Ok()) {
      why_ = "no folder for the server";
      return;
    }
    port_ = FreePort();
    if (port_ == 0) {
      why_ = "no free port";
      return;
    }
    // The certificate appears whole under its name (written beside it, then renamed); the
    // server runs until the folder goes (the test's end) or for five minutes at most.
    const std::string script =
        "cd '" + root_ +
        "' || exit 1; "
        "/usr/bin/openssl req -x509 -newkey rsa:2048 -nodes "
        "-keyout key.pem -out cert.tmp -days 2 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -addext basicConstraints=critical,CA:TRUE "
        ">/dev/null 2>&1 && mv cert.tmp cert.pem || exit 1; "
        "timeout 300 /usr/bin/openssl s_server -quiet -HTTP -accept 127.0.0.1:" +
        std::to_string(port_) +
        " -no_tls1_3 -cert cert.pem -key key.pem </dev/null >/dev/null 2>&1 & server=$!; "
        "while [ -e cert.pem ] && kill -0 $server 2>/dev/null; do sleep 0.2; done; "
        "kill $server 2>/dev/null";
    if (!StartHostScript(script)) {
      why_ = "cannot start /bin/sh";
      return;
    }
    // Bounded by count: the host program is up within seconds or never.
    for (int i = 0; i < 400 && !Ok(); ++i) Sleep(50);
    if (!Ok()) why_ = "openssl made no server on port " + std::to_string(port_) + " in " + root_;
  }
  // Why Ok() is false.
  const std::string& Why() const { return why_; }
  bool Ok() const { return port_ > 0 && Listening(port_); }
  std::string Site() const { return "https://127.0.0.1:" + std::to_string(port_); }
  // What GET /name answers from now on.
  void Serve(const std::string& name, int status, const std::string& location,
             const std::string& body) {
    std::string answer = "HTTP/1.0 " + std::to_string(status) + " Answer\r\n";
    if (!location.empty()) answer += "Location: " + location + "\r\n";
    answer += "Content-Type: text/plain\r\n\r\n" + body;
    WriteText(folder_.File(name), answer);
  }

 private:
  TempDir folder_{"kelvora-tls"};
  std::string root_;
  std::string why_;
  int port_ = 0;
};

class TickerHttpsWin32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (GetFileAttributesW(kHostOpenSsl.c_str()) == INVALID_FILE_ATTRIBUTES ||
        UnixPath("C:\\").empty())
      GTEST_SKIP() << "needs Wine and the host's openssl program";
    tls_ = std::make_unique<HostTlsServer>();
    ASSERT_TRUE(tls_->Ok()) << tls_->Why();
    tls_->Serve("news", 200, "", kFile);
  }
  std::unique_ptr<HostTlsServer> tls_;
};

TEST_F(TickerHttpsWin32Test, ACertificateNoSystemAuthoritySignedIsRefused) {
  const TickerDownload d = DownloadTickerFile(tls_->Site() + "/news");
  EXPECT_EQ(d.error, TickerDownloadError::Transfer) << d.detail;
  EXPECT_EQ(d.status, 0);
  EXPECT_TRUE(d.body.empty());
}

// WinHTTP checks certificates against the system's authorities only: a download told to trust
// others alone is not made at all.
TEST(TickerDownloadWin32, AuthoritiesOfItsOwnAreNotMade) {
  WebServer server;
  ASSERT_TRUE(server.Ok());
  server.Serve("/news", {.body = kFile});
  const TickerDownload d =
      DownloadTickerFile(server.Site() + "/news", {.trustedAuthorities = "-----BEGIN"});
  EXPECT_EQ(d.error, TickerDownloadError::Transfer);
  EXPECT_EQ(server.Requests("/news"), 0);
}

}  // namespace
}  // namespace kelvora
