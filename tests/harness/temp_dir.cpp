#include "harness/temp_dir.h"
