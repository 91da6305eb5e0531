// Catmull-Rom warp rows of 16u images, all six layouts.
#include "warp/cubic_cr.h"

VXA_WCR_SIX(16u, Vxa16u)
