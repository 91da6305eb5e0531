// Compile-time check: each stub's public prototype and every member named in
// the dispatch list have the prototype the list gives.
#include <type_traits>

#include "core/dispatch_all.h"

#define VXA_SAME(pfx, name, ret, params) \
  static_assert(std::is_same_v<decltype(&pfx##_##name), ret(*) params>, #pfx "_" #name);
#define VXA_DISPATCH(ret, name, params, slot2, slot3)                                   \
  static_assert(std::is_same_v<decltype(&name), ret(*) params>, #name);                \
  VXA_SAME(qa, name, ret, params)                                                       \
  VXA_SAME(slot2, name, ret, params)                                                    \
  VXA_SAME(slot3, name, ret, params) VXA_SAME(qd, name, ret, params) VXA_SAME(qe, name, ret, params)
#include "core/dispatched.def"
#undef VXA_DISPATCH
