/*
 * Pins the process to the lowest processor it may use; only when that succeeds does restore_ keep
 * a call that puts back the former mask.
 */
#include "harness/processor_affinity.h"

#include <windows.h>

namespace velka::test {

OneProcessorAffinity::OneProcessorAffinity() {
  DWORD_PTR former = 0;
  DWORD_PTR system = 0;
  if (!::GetProcessAffinityMask(::GetCurrentProcess(), &former, &system) || former == 0) return;
  // x & (~x + 1) keeps only the lowest set bit: 0b1100 gives 0b0100.
  const DWORD_PTR lowest = former & (~former + 1);
  if (!::SetProcessAffinityMask(::GetCurrentProcess(), lowest)) return;
  restore_ = [former] { ::SetProcessAffinityMask(::GetCurrentProcess(), former); };
}

}  // namespace velka::test
