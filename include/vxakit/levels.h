/* Declaration of level-prefixed exports.
 *
 * Every operation exists once per processor level under a prefixed name:
 * qa_ (SSE3), qb_ (SSSE3), qc_ (SSSE3 for in-order cores), qd_ (SSE4.1),
 * qe_ (AVX). VXA_LEVELS(a, b, c, d, e, ret, name, params) declares
 * <prefix>_<name> for each level whose flag is 1, so each header states once
 * which levels export a name. */
#ifndef VXAKIT_LEVELS_H
#define VXAKIT_LEVELS_H

#include "vxakit/types.h"

#define VXA_LVL_0(ret, pfx, name, params)
#define VXA_LVL_1(ret, pfx, name, params) VXA_API ret pfx##_##name params;
#define VXA_LVL_(flag) VXA_LVL_##flag
#define VXA_LEVELS(a, b, c, d, e, ret, name, params) \
  VXA_LVL_(a)(ret, qa, name, params)                 \
  VXA_LVL_(b)(ret, qb, name, params)                 \
  VXA_LVL_(c)(ret, qc, name, params)                 \
  VXA_LVL_(d)(ret, qd, name, params)                 \
  VXA_LVL_(e)(ret, qe, name, params)

/* A public dispatched function: the stub and the members at all five levels. */
#define VXA_DISPATCHED(ret, name, params) \
  VXA_API ret name params;                \
  VXA_LEVELS(1, 1, 1, 1, 1, ret, name, params)

#endif
