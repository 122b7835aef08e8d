#include "main/cli.h"

#include <cstdio>

namespace velka {
namespace {

constexpr const char* usage_line =
    "VelkaClient [--install [--deep] | --verify | --dry-run | --launch | --handoff-test [hold_s] "
    "| --login | --status | --import-accounts [--replace]]\n";

}  // namespace

int run_cli(const std::vector<std::string>& /*args*/, const Environment& /*env*/) {
  std::fputs(usage_line, stdout);
  return 0;
}

}  // namespace velka
