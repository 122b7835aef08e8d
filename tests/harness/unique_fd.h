#pragma once

#include "platform/linux/owned_descriptor.h"

namespace velka::test {

// An owned file descriptor, closed when this value goes away; -1 holds none.
using UniqueFd = platform::OwnedDescriptor;

}  // namespace velka::test
