// The HTTP server on loopback, in-process: real sockets, the table's site behind it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "table/app/HttpServer.h"
#include "table/app/TableSite.h"
#include "tests/table_app/TestSupport.h"

namespace marivo::app {
namespace {

using tableapp_test::Http;
using tableapp_test::HttpRaw;
using tableapp_test::Json;

class TableAppServer : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server_.Start(0, &error)) << error;
    port_ = server_.Port();
    ASSERT_GT(port_, 0);
  }
  std::string HostLine() const { return "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n"; }

  GameHost host_{11};
  HttpServer server_{
      [this](const HttpRequest& r) { return HandleTableRequest(host_, r, SiteScope::kFull); }};
  int port_ = 0;
};

TEST_F(TableAppServer, ServesPageStateAndClicks) {
  const auto page = Http(port_, "GET", "/");
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("<title>Marivo</title>"), std::string::npos);

  const auto state = Http(port_, "GET", "/state");
  ASSERT_EQ(state.status, 200);
  const auto json = Json::Parse(state.body);
  ASSERT_TRUE(json);
  EXPECT_EQ(json->Get("kind")->Int(), kKindTitle);

  const AreaRect play = ElementRect(host_.CurrentView(), 0);
  const std::string body =
      "{\"x\":" + std::to_string(play.left + 1) + ",\"y\":" + std::to_string(play.top + 1) + "}";
  EXPECT_EQ(Http(port_, "POST", "/click", body).status, 200);
  EXPECT_EQ(Json::Parse(Http(port_, "GET", "/state").body)->Get("kind")->Int(), kKindLobby);
}

TEST_F(TableAppServer, BadRequestsGetClientErrorsAndTheServerCarriesOn) {
  const std::string requests[] = {
      "BLAH\r\n\r\n",
      "GET /state HTTP/1.1\r\n\r\n",                           // no Host
      "GET /state HTTP/1.1\r\nHost: evil.example:80\r\n\r\n",  // foreign Host
      "GET /state HTTP/1.1\r\n" + HostLine() + "Origin: http://evil.example\r\n\r\n",
      "POST /click HTTP/1.1\r\n" + HostLine() + "Content-Length: 100000\r\n\r\n",
      "POST /click HTTP/1.1\r\n" + HostLine() + "Content-Length: 3\r\n\r\nabc",
      "GET /../../etc/passwd HTTP/1.1\r\n" + HostLine() + "\r\n",
      "GET / HTTP/1.1\r\n" + HostLine() + std::string(10000, 'x') + "\r\n\r\n",
  };
  for (const std::string& raw : requests) {
    const auto reply = HttpRaw(port_, raw);
    EXPECT_GE(reply.status, 400) << raw.substr(0, 60);
    EXPECT_LT(reply.status, 500) << raw.substr(0, 60);
  }
  // A client that connects and goes away without a word.
  {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port_));
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
  }
  EXPECT_EQ(Http(port_, "GET", "/state").status, 200);
  EXPECT_EQ(Json::Parse(host_.StateJson())->Get("clicks")->Int(), 0);
}

TEST_F(TableAppServer, KeepsAConnectionOpenForSeveralRequests) {
  const std::string get = "GET /version HTTP/1.1\r\n" + HostLine() + "\r\n";
  const std::string last = "GET /state HTTP/1.1\r\n" + HostLine() + "Connection: close\r\n\r\n";
  const auto reply = HttpRaw(port_, get + get + last);
  EXPECT_EQ(reply.status, 200);
  // All three answers came back on the one connection.
  std::size_t answers = 0;
  for (auto at = reply.body.find("HTTP/1.1 200"); at != std::string::npos;
       at = reply.body.find("HTTP/1.1 200", at + 1))
    ++answers;
  EXPECT_EQ(answers, 2u);
  EXPECT_NE(reply.body.find("\"signature\""), std::string::npos);
}

TEST(TableAppServerPort, RefusesAPortInUse) {
  GameHost host(1);
  HttpServer first(
      [&](const HttpRequest& r) { return HandleTableRequest(host, r, SiteScope::kFull); });
  std::string error;
  ASSERT_TRUE(first.Start(0, &error)) << error;
  HttpServer second(
      [&](const HttpRequest& r) { return HandleTableRequest(host, r, SiteScope::kFull); });
  EXPECT_FALSE(second.Start(first.Port(), &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace marivo::app
