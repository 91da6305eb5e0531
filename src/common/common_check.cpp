// Compiles the shared headers under every level's flags.
#include "common/bands.h"
#include "common/checks.h"
#include "common/rounding.h"
