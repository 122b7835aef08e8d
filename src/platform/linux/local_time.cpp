#include "platform/local_time.h"

#include <ctime>

namespace velka::platform {

std::optional<std::string> local_date_text(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return std::nullopt;
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  if (length == 0) return std::nullopt;
  return std::string(text, length);
}

}  // namespace velka::platform
