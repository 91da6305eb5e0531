// Typed allocation members. All levels behave identically; each level's code
// calls its own member.
#include "common/level.h"
#include "core/alloc.h"
#include "vxakit/core.h"

extern "C" {

Vxa8u* VXA_LEVEL_NAME(vxasMalloc_8u)(int len) {
  return static_cast<Vxa8u*>(vxa::core::alloc_elements(len, 1));
}

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
Vxa16u* VXA_LEVEL_NAME(vxasMalloc_16u)(int len) {
  return static_cast<Vxa16u*>(vxa::core::alloc_elements(len, 2));
}
Vxa64f* VXA_LEVEL_NAME(vxasMalloc_64f)(int len) {
  return static_cast<Vxa64f*>(vxa::core::alloc_elements(len, 8));
}
#endif

Vxa32s* VXA_LEVEL_NAME(vxasMalloc_32s)(int len) {
  return static_cast<Vxa32s*>(vxa::core::alloc_elements(len, 4));
}

Vxa32f* VXA_LEVEL_NAME(vxasMalloc_32f)(int len) {
  return static_cast<Vxa32f*>(vxa::core::alloc_elements(len, 4));
}

void VXA_LEVEL_NAME(vxasFree)(void* p) { vxaFree(p); }

}  // extern "C"
