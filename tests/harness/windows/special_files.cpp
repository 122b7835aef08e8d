/*
 * Gives no special files on Windows: the list is always empty.
 */
#include "harness/special_files.h"

namespace velka::test {

std::vector<SpecialFile> special_files() {
  return {};
}

}  // namespace velka::test
