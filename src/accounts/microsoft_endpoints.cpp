#include "accounts/microsoft_endpoints.h"

namespace velka {

const MicrosoftEndpoints& microsoft_endpoints() {
  static const MicrosoftEndpoints endpoints{
      "https://login.live.com/oauth20_authorize.srf",
      "https://login.live.com/oauth20_desktop.srf",
      "https://login.live.com/oauth20_token.srf",
      "https://user.auth.xboxlive.com/user/authenticate",
      "https://xsts.auth.xboxlive.com/xsts/authorize",
      "https://api.minecraftservices.com/authentication/login_with_xbox",
      "https://api.minecraftservices.com/minecraft/profile",
  };
  return endpoints;
}

}  // namespace velka
