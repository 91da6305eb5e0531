// Every public header whose functions appear in the dispatch list.
#pragma once
#include "vxakit/vxakit.h"
