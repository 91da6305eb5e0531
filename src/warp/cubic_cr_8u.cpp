// Catmull-Rom warp rows of 8u images, all six layouts.
#include "warp/cubic_cr.h"

VXA_WCR_SIX(8u, Vxa8u)
