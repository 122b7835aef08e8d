#include "main/modes.h"

namespace velka {

Mode choose_mode(const std::vector<std::string>& args) {
  if (args.empty()) return Mode::window;
  if (args.front() == "--ms-login") return Mode::sign_in;
  return Mode::command_line;
}

}  // namespace velka
