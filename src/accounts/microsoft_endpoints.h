#pragma once

#include <string>

namespace velka {

// Where the sign-in chain sends its requests. The real services are the only production
// value; tests point them at a loopback server.
struct MicrosoftEndpoints {
  std::string authorize;   // the Microsoft account authorize page
  std::string redirect;    // the desktop redirect page the sign-in window watches
  std::string token;       // POST oauth20_token.srf
  std::string user_token;  // POST Xbox Live user/authenticate
  std::string xsts_token;  // POST xsts/authorize
  std::string game_login;  // POST authentication/login_with_xbox
  std::string profile;     // GET minecraft/profile
};

// The real services.
const MicrosoftEndpoints& microsoft_endpoints();

// Public values of the Microsoft desktop sign-in flow for the game. They name the real
// services whatever the endpoints are, so a loopback test sees the same requests.
inline constexpr char microsoft_client_id[] = "00000000402b5328";
inline constexpr char microsoft_scope[] = "service::user.auth.xboxlive.com::MBI_SSL";
inline constexpr char xbox_live_relying_party[] = "http://auth.xboxlive.com";
inline constexpr char xsts_relying_party[] = "rp://api.minecraftservices.com/";
inline constexpr char xbox_live_site_name[] = "user.auth.xboxlive.com";

}  // namespace velka
