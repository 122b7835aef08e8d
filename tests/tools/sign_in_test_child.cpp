// The sign-in window process as the launcher runs it, but with the services' addresses
// taken from the arguments, so tests can point it at loopback servers:
//   velka_sign_in_test_child --ms-login AUTHORIZE REDIRECT TOKEN USER_TOKEN XSTS LOGIN PROFILE

#include <cstdio>
#include <string>

#include "main/process_environment.h"
#include "main/sign_in_window.h"

int main(int argc, char** argv) {
  if (argc != 9 || std::string(argv[1]) != "--ms-login") {
    std::fputs("usage: velka_sign_in_test_child --ms-login AUTHORIZE REDIRECT TOKEN USER_TOKEN "
               "XSTS LOGIN PROFILE\n",
               stderr);
    return 64;
  }
  velka::Environment env = velka::this_process_environment();
  env.endpoints = {argv[2], argv[3], argv[4], argv[5], argv[6], argv[7], argv[8]};
  return velka::run_sign_in_window(env.token_chain_context(), env.layout);
}
