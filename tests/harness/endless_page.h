#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace velka::test {

// How a page that never ends is sent: as fast as the connection takes it, or a trickle.
struct Pace {
  std::size_t piece;
  std::chrono::milliseconds pause;
};
inline constexpr Pace flood{64 * 1024, std::chrono::milliseconds(0)};
inline constexpr Pace trickle{4 * 1024, std::chrono::milliseconds(20)};

// What a server saw of the endless pages it sent: the bytes the connections took, and how
// each page ended. A page gives up by itself past `give_up_bytes` or `give_up_after`, so a
// client that reads on makes its test fail rather than hang.
struct EndlessPages {
  std::atomic<std::size_t> sent = 0;
  std::atomic<int> closed_by_client = 0;
  std::atomic<int> ended = 0;

  static constexpr std::size_t give_up_bytes = 256 * 1024 * 1024;
  static constexpr std::chrono::seconds give_up_after{10};

  // Whether `pages` pages have ended within half a minute.
  bool wait_for_ends(int pages) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ended < pages && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ended >= pages;
  }
};

// Answers with a page of 'e' that never ends, counted in `pages`.
inline void serve_endless(httplib::Response& response, Pace pace,
                          std::shared_ptr<EndlessPages> pages) {
  const auto give_up_at = std::chrono::steady_clock::now() + EndlessPages::give_up_after;
  response.set_chunked_content_provider("text/plain", [=](std::size_t, httplib::DataSink& sink) {
    const std::string piece(pace.piece, 'e');
    std::size_t sent = 0;
    const auto end = [&](bool closed_by_client) {
      pages->sent += sent;
      if (closed_by_client) ++pages->closed_by_client;
      ++pages->ended;
      return false;
    };
    for (;;) {
      if (sent >= EndlessPages::give_up_bytes || std::chrono::steady_clock::now() >= give_up_at) {
        return end(false);
      }
      if (pace.pause.count() > 0) std::this_thread::sleep_for(pace.pause);
      if (!sink.write(piece.data(), piece.size())) return end(true);
      sent += piece.size();
    }
  });
}

}  // namespace velka::test
