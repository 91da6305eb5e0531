// Catmull-Rom warp rows of 64f images, all six layouts.
#include "warp/cubic_cr.h"

VXA_WCR_SIX(64f, Vxa64f)
