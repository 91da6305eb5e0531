// The six-slot level tables, one per dispatched function. They are writable
// exported data filled by the dynamic linker with the addresses of the
// exported level members, so a host that interposes a member changes the table.
#include "core/dispatch_all.h"

#define VXA_SLOT(pfx, name) reinterpret_cast<void*>(&pfx##_##name)
#define VXA_DISPATCH(ret, name, params, slot2, slot3)                                         \
  extern "C" VXA_API void* name##_arraddr[6];                                                 \
  void* name##_arraddr[6] = {VXA_SLOT(qa, name), VXA_SLOT(qa, name), VXA_SLOT(slot2, name), \
                             VXA_SLOT(slot3, name), VXA_SLOT(qd, name), VXA_SLOT(qe, name)};
#include "core/dispatched.def"
#undef VXA_DISPATCH
