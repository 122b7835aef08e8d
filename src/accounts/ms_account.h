#pragma once

#include <cstdint>
#include <string>

namespace velka {

// A Microsoft sign-in as the launcher keeps it; the refresh token is never held in plain
// text, only sealed for the current user.
struct MsAccount {
  std::string name;               // the game profile's name
  std::string uuid;               // the game profile id, 32 hexadecimal digits
  std::string access_token;       // the game-services access token
  std::int64_t expires_at = 0;    // Unix seconds, five minutes before the services' own expiry
  std::string refresh_protected;  // the sealed refresh token in standard Base64; empty when
                                  // sealing failed

  bool operator==(const MsAccount&) const = default;
};

}  // namespace velka
