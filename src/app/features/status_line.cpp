#include "app/features/status_line.h"

namespace velka {

bool StatusLine::visible_at(std::chrono::steady_clock::time_point now) const {
  if (is_error || now <= set_at) return true;
  return std::chrono::duration_cast<std::chrono::seconds>(now - set_at).count() < 8;
}

}  // namespace velka
