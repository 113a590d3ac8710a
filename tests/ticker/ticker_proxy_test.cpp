// The proxy the ticker's download takes from the user's settings where it decides itself
// (Windows before 8.1): the automatic lookup's answer when it is wanted and answers, else the
// manual proxy, else a direct connection.
#include <gtest/gtest.h>

#include <optional>

#include "ticker/TickerProxy.h"

namespace kelvora {
namespace {

TEST(TickerProxy, AutomaticAnswerThenManualProxyThenDirect) {
  const UserProxySettings manual{.proxy = "proxy:8080", .bypass = "<local>"};
  const UserProxySettings detect{.autoDetect = true, .proxy = "proxy:8080", .bypass = "<local>"};
  const UserProxySettings script{.autoConfigUrl = "http://wpad/wpad.dat"};
  const AutomaticProxy viaPac{"pac:3128", "*.lan"};
  const AutomaticProxy pacSaysDirect{"", "*.lan"};
  struct Case {
    const char* name;
    UserProxySettings user;
    std::optional<AutomaticProxy> automatic;
    ProxyChoice want;
  };
  const Case cases[] = {
      {"nothing set", {}, std::nullopt, {}},
      {"manual proxy with its bypass list", manual, std::nullopt, {"proxy:8080", "<local>"}},
      {"a lookup not wanted is not taken", manual, viaPac, {"proxy:8080", "<local>"}},
      {"detection answers", detect, viaPac, {"pac:3128", "*.lan"}},
      {"detection answers direct", detect, pacSaysDirect, {}},
      {"detection fails: the manual proxy", detect, std::nullopt, {"proxy:8080", "<local>"}},
      {"the script answers", script, viaPac, {"pac:3128", "*.lan"}},
      {"the script fails, no manual proxy: direct", script, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseTickerProxy(c.user, c.automatic), c.want) << c.name;
    EXPECT_EQ(WantsAutomaticProxy(c.user), c.user.autoDetect || !c.user.autoConfigUrl.empty());
  }
}

}  // namespace
}  // namespace kelvora
