#include "ticker/TickerProxy.h"

namespace kelvora {

bool WantsAutomaticProxy(const UserProxySettings& user) {
  return user.autoDetect || !user.autoConfigUrl.empty();
}

ProxyChoice ChooseTickerProxy(const UserProxySettings& user,
                              const std::optional<AutomaticProxy>& automatic) {
  if (WantsAutomaticProxy(user) && automatic) {
    if (automatic->proxy.empty()) return {};
    return {automatic->proxy, automatic->bypass};
  }
  if (!user.proxy.empty()) return {user.proxy, user.bypass};
  return {};
}

}  // namespace kelvora
