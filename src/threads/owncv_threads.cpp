// Team size and thread number of the innermost enclosing OpenMP region, one
// copy per level, for code that splits its own row bands.
#include <omp.h>

#include "common/level.h"
#include "vxakit/threads.h"

extern "C" {

int VXA_LEVEL_NAME(owncvGetNumThreads)(void) { return omp_get_num_threads(); }

int VXA_LEVEL_NAME(owncvGetIdThreads)(void) { return omp_get_thread_num(); }

}  // extern "C"
