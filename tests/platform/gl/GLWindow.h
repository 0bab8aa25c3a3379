#pragma once
// The GL test window is shared by every GL suite; it lives with the shared
// doubles.
#include "support/gl/GLWindow.h"
