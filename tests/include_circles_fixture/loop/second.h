// The other half of the circle begun in first.h.
#pragma once

#include "loop/first.h"
