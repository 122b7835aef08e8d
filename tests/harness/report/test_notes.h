#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace velka::test {

// Adds the line "<case>: <kind>: <text>" for the running case to this process's own file in
// the folder that VELKA_TEST_NOTES names, when it is set. scripts/test.sh lists those lines
// in its summary: ctest shows neither a skip's reason nor what a passed case printed.
void note_for_summary(std::string_view kind, std::string_view text);

// Follows the running case for the notes, and notes each skip with its reason.
std::unique_ptr<testing::TestEventListener> make_note_taker();

}  // namespace velka::test
