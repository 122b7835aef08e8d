// The test programs' main. ctest takes a case for skipped only when its program exits with
// VELKA_SKIPPED_EXIT_CODE, which it does when every case it ran skipped and nothing else
// failed: a failed case that printed a skip line fails, and so does a case that skipped and
// then leaked or crashed at exit, since the sanitizers' report at exit and a crash replace
// the status main returns.
#include <gtest/gtest.h>

#include "harness/report/test_notes.h"

namespace {

bool only_skipped(const testing::UnitTest& unit) {
  return unit.Passed() && unit.test_to_run_count() > 0 &&
         unit.skipped_test_count() == unit.test_to_run_count();
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(velka::test::make_note_taker().release());
  const int status = RUN_ALL_TESTS();
  if (status == 0 && only_skipped(*testing::UnitTest::GetInstance())) {
    return VELKA_SKIPPED_EXIT_CODE;
  }
  return status;
}
