#pragma once

#include <optional>
#include <string>

namespace velka {

// The account import section's own lines, kept while the section is hidden.
struct ImportSectionState {
  // The source label of an import waiting for the player's "Replace"; none when no
  // question is open.
  std::optional<std::string> pending_import;
  // The result of the last attempt; it has no time-out and stays until the next attempt.
  struct Message {
    std::string text;
    bool is_error = false;
  };
  std::optional<Message> import_message;
};

}  // namespace velka
