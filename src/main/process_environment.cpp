#include "main/process_environment.h"

#include "platform/user_seal.h"

namespace velka {

Environment this_process_environment() {
  return Environment{.layout = data_layout(),
                     .variables = process_environment(),
                     .agent = net::http_agent(),
                     .clock = Clock{},
                     .endpoints = microsoft_endpoints(),
                     .seal_key_folder = platform::user_seal_key_folder(),
                     .install_sources = std::nullopt};
}

}  // namespace velka
