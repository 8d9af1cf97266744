// The Java test tools are shared with other areas' tests.
#pragma once

#include "support/JavaTestTools.h"
