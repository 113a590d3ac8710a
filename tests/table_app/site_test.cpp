// What the server answers, path by path, in-process.
#include <gtest/gtest.h>

#include "table/app/TableSite.h"
#include "tests/support/Http.h"
#include "tests/support/Json.h"
#include "tests/support/Process.h"

namespace marivo::app {
namespace {

using kelvora::testing::Json;
using kelvora::testing::ParseJson;

// Calls HandleTableRequest directly with hand-made requests, so status codes, bodies and scopes
// are tested without sockets. Each test makes its own GameHost and checks the effect of a request
// both in the response and in the host, for example its version, frame or click count. The helpers
// build a request, the centre of a rectangle and the JSON body for a point.
HttpRequest Request(const std::string& method, const std::string& path,
                    const std::string& body = "") {
  HttpRequest r;
  r.method = method;
  r.path = path;
  r.body = body;
  return r;
}

// Integer division drops the half: edges 15 and 38 give 26.
AreaPoint Centre(const AreaRect& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::string PointBody(AreaPoint p) {
  return "{\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y) + "}";
}

// Every key programs outside this repository read from /state.
void ExpectStateContract(const std::string& body) {
  const auto json = ParseJson(body);
  // A failed assertion returns from this helper only, and the calling test goes on. It is needed
  // here because json is dereferenced next.
  ASSERT_TRUE(json) << body;
  for (const char* key : {"kind", "signature", "hand", "tokens", "score", "games", "tokensTotal",
                          "clicks", "misses", "moves", "offRule", "lastClicks"})
    EXPECT_TRUE(json->contains(key)) << key;
  ASSERT_TRUE(json->contains("signature"));
  EXPECT_EQ(json->at("signature").get<std::string>().size(), 20u);
}

TEST(TableAppSite, ServesThePageStateAndFrame) {
  GameHost host(3);
  const HttpResponse page = HandleTableRequest(host, Request("GET", "/"), SiteScope::kFull);
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("<title>Marivo</title>"), std::string::npos);
  // The page paints the frame's raw pixels on its canvas through this call.
  EXPECT_NE(page.body.find("putImageData"), std::string::npos);

  const HttpResponse state = HandleTableRequest(host, Request("GET", "/state"), SiteScope::kFull);
  EXPECT_EQ(state.status, 200);
  EXPECT_EQ(state.contentType, "application/json");
  ExpectStateContract(state.body);

  const HttpResponse frame = HandleTableRequest(host, Request("GET", "/frame"), SiteScope::kFull);
  EXPECT_EQ(frame.status, 200);
  // The frame has four bytes per pixel, unlike the three of the rendered picture.
  EXPECT_EQ(frame.body.size(), static_cast<std::size_t>(kAreaWidth * kAreaHeight * 4));
}

TEST(TableAppSite, ClickOnPlayLeadsToTheLobbyAndNewFrame) {
  GameHost host(3);
  // Version and frame are taken before the click, to show afterwards that both have changed.
  const std::uint64_t before = host.Version();
  const std::string framesBefore = host.FrameRgba();
  const AreaPoint play = Centre(ElementRect(host.CurrentView(), 0));
  const HttpResponse r =
      HandleTableRequest(host, Request("POST", "/click", PointBody(play)), SiteScope::kFull);
  ASSERT_EQ(r.status, 200);
  const auto json = ParseJson(r.body);
  ASSERT_TRUE(json);
  EXPECT_EQ(json->at("kind").get<int>(), kKindLobby);
  ASSERT_EQ(json->at("lastClicks").size(), 1u);
  // hit is the index of the element that was clicked, here 0, the same index ElementRect was given
  // above.
  EXPECT_EQ(json->at("lastClicks")[0].at("hit").get<int>(), 0);
  EXPECT_GT(host.Version(), before);
  EXPECT_NE(host.FrameRgba(), framesBefore);
}

TEST(TableAppSite, HoverReportsWhetherThePictureChanged) {
  GameHost host(3);
  const AreaPoint play = Centre(ElementRect(host.CurrentView(), 0));
  const auto hover = [&](AreaPoint p) {
    return HandleTableRequest(host, Request("POST", "/hover", PointBody(p)), SiteScope::kFull).body;
  };
  // The order matters, as each answer depends on the hover before it: outside changes nothing,
  // entering the element does, staying does not, and leaving does again.
  EXPECT_EQ(hover({1, 1}), "{\"changed\":false}");
  EXPECT_EQ(hover(play), "{\"changed\":true}");
  EXPECT_EQ(hover(play), "{\"changed\":false}");
  EXPECT_EQ(hover({1, 1}), "{\"changed\":true}");
  EXPECT_EQ(ParseJson(host.StateJson())->at("clicks").get<int>(), 0);
}

TEST(TableAppSite, RefusesUnknownPathsWrongMethodsAndBadBodies) {
  GameHost host(3);
  // A known path with the wrong method gives 405, an unknown path 404. Under kStateOnly the page
  // and the click also give 404, as if they did not exist, while /state is still served.
  const struct {
    const char* method;
    const char* path;
    const char* body;
    SiteScope scope;
    int status;
  } cases[] = {
      {"GET", "/etc/passwd", "", SiteScope::kFull, 404},
      {"GET", "/../state", "", SiteScope::kFull, 404},
      {"POST", "/state", "", SiteScope::kFull, 405},
      {"GET", "/click", "", SiteScope::kFull, 405},
      {"DELETE", "/", "", SiteScope::kFull, 405},
      {"POST", "/click", "nonsense", SiteScope::kFull, 400},
      {"GET", "/", "", SiteScope::kStateOnly, 404},
      {"POST", "/click", "{\"x\":1,\"y\":1}", SiteScope::kStateOnly, 404},
      {"GET", "/state", "", SiteScope::kStateOnly, 200},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HandleTableRequest(host, Request(c.method, c.path, c.body), c.scope).status, c.status)
        << c.method << " " << c.path;
  // All cases share one host, so a count of 0 shows that even the well-formed click sent under
  // kStateOnly was not carried out.
  EXPECT_EQ(ParseJson(host.StateJson())->at("clicks").get<int>(), 0);
}

}  // namespace
}  // namespace marivo::app
