#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/token_chain.h"
#include "harness/http_server.h"
#include "harness/temp_dir.h"
#include "platform/user_seal.h"
#include "util/base64.h"

namespace velka::test {

// The token endpoint and the four services after it on one loopback server. The token
// endpoint can be held back until the test opens it, to keep a refresh running.
class ChainServer {
 public:
  ChainServer() {
    http_.server().Post("/token",
                        [this](const httplib::Request& request, httplib::Response& response) {
                          std::unique_lock lock(mutex_);
                          token_bodies_.push_back(request.body);
                          opened_.wait(lock, [this] { return open_; });
                          response.status = token_status_;
                          response.set_content(token_reply_, "application/json");
                        });
    answer("/user", R"({"Token":"user-token","DisplayClaims":{"xui":[{"uhs":"hash"}]}})");
    answer("/xsts", R"({"Token":"xsts-token","DisplayClaims":{"xui":[{"uhs":"hash"}]}})");
    answer("/login", R"({"access_token":"new-game-token","expires_in":86400})");
    http_.server().Get("/profile", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(R"({"id":"fedcba9876543210fedcba9876543210","name":"Alex"})",
                           "application/json");
    });
  }
  ~ChainServer() { open(); }

  MicrosoftEndpoints endpoints() const {
    const std::string base = http_.base_url();
    return {base + "/authorize", base + "/desktop", base + "/token",  base + "/user",
            base + "/xsts",      base + "/login",   base + "/profile"};
  }

  void reply_to_token(int status, std::string body) {
    const std::lock_guard lock(mutex_);
    token_status_ = status;
    token_reply_ = std::move(body);
  }

  void hold_token_replies() {
    const std::lock_guard lock(mutex_);
    open_ = false;
  }

  void open() {
    {
      const std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }

  std::vector<std::string> token_bodies() const {
    const std::lock_guard lock(mutex_);
    return token_bodies_;
  }

 private:
  void answer(const char* path, std::string body) {
    http_.server().Post(path, [body](const httplib::Request&, httplib::Response& response) {
      response.set_content(body, "application/json");
    });
  }

  mutable std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = true;
  int token_status_ = 200;
  std::string token_reply_ = R"({"access_token":"ms-access","refresh_token":"new-refresh"})";
  std::vector<std::string> token_bodies_;
  // Last, so it stops first: a handler still answering must find the fields above alive.
  HttpServer http_;
};

// A refresh context whose key lives in a temporary folder.
struct RefreshSetup {
  TempDir keys;
  ChainServer services;
  TokenChainContext context{services.endpoints(), keys.path()};

  std::string sealed(std::string_view refresh_token) const {
    const auto blob = platform::seal_for_user(refresh_token, keys.path());
    EXPECT_TRUE(blob) << blob.error();
    return blob ? base64_encode(*blob) : std::string();
  }
};

}  // namespace velka::test
