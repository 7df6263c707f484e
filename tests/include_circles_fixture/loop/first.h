// Half of a circle of includes, for the include-circle check's own test.
#pragma once

#include "loop/second.h"
