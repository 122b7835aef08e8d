// The sign-in window process as the launcher runs it, but with the services' addresses
// taken from the arguments, so tests can point it at loopback servers:
//   velka_sign_in_test_child --ms-login AUTHORIZE REDIRECT TOKEN USER_TOKEN XSTS LOGIN PROFILE

#include <cstdio>
#include <string>

#include "accounts/token_chain.h"
#include "main/sign_in_window.h"
#include "platform/user_seal.h"

int main(int argc, char** argv) {
  if (argc != 9 || std::string(argv[1]) != "--ms-login") {
    std::fputs("usage: velka_sign_in_test_child --ms-login AUTHORIZE REDIRECT TOKEN USER_TOKEN "
               "XSTS LOGIN PROFILE\n",
               stderr);
    return 64;
  }
  const velka::TokenChainContext chain{
      .endpoints = {argv[2], argv[3], argv[4], argv[5], argv[6], argv[7], argv[8]},
      .seal_key_folder = velka::platform::user_seal_key_folder(),
  };
  return velka::run_sign_in_window(chain);
}
