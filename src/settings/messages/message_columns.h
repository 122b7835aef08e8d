#pragma once

#include <array>
#include <string_view>

#include "settings/message_catalog.h"

namespace velka {

// One language's texts, indexed by MessageId.
using MessageColumn = std::array<std::string_view, message_count>;

extern const MessageColumn english_messages;
extern const MessageColumn german_messages;
extern const MessageColumn dutch_messages;
extern const MessageColumn french_messages;
extern const MessageColumn spanish_messages;
extern const MessageColumn portuguese_messages;
extern const MessageColumn russian_messages;
extern const MessageColumn ukrainian_messages;

}  // namespace velka
