#include "app/status_line.h"

namespace velka {

StatusLine StatusLine::info(std::string text) {
  return {std::move(text), std::chrono::steady_clock::now(), false};
}

StatusLine StatusLine::error(std::string text) {
  return {std::move(text), std::chrono::steady_clock::now(), true};
}

bool StatusLine::visible_at(std::chrono::steady_clock::time_point now) const {
  if (is_error || now <= set_at) return true;
  return std::chrono::duration_cast<std::chrono::seconds>(now - set_at).count() < 8;
}

}  // namespace velka
