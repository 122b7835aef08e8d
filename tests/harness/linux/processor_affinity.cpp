/*
 * Pins the calling thread to the lowest-numbered processor it may already use; restore_ is set
 * only once the change succeeded, so applied() is false after any failure.
 */
#include "harness/processor_affinity.h"

#include <sched.h>

namespace velka::test {

OneProcessorAffinity::OneProcessorAffinity() {
  cpu_set_t former;
  if (::sched_getaffinity(0, sizeof former, &former) != 0) return;
  int first = 0;
  while (first < CPU_SETSIZE && !CPU_ISSET(first, &former)) ++first;
  if (first == CPU_SETSIZE) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  if (::sched_setaffinity(0, sizeof one, &one) != 0) return;
  restore_ = [former] { ::sched_setaffinity(0, sizeof former, &former); };
}

}  // namespace velka::test
