// Catmull-Rom warp rows of 32f images, all six layouts.
#include "warp/cubic_cr.h"

VXA_WCR_SIX(32f, Vxa32f)
