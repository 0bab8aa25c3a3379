#pragma once
// The saturating truncations live in the foundation, where every layer may
// use them; this name stays for the drawing code that includes it.

#include "foundation/Truncation.h"
