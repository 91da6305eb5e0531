/* Thread queries of the level code: the team size and the calling thread's
 * number in the innermost enclosing OpenMP region (1 and 0 outside one). */
#ifndef VXAKIT_THREADS_H
#define VXAKIT_THREADS_H

#include "vxakit/levels.h"

VXA_EXTERN_C_BEGIN

VXA_LEVELS(1, 1, 1, 1, 1, int, owncvGetNumThreads, (void))
VXA_LEVELS(1, 1, 1, 1, 1, int, owncvGetIdThreads, (void))

VXA_EXTERN_C_END

#endif
