/* Basic types, status codes and constants of libvxakit. */
#ifndef VXAKIT_TYPES_H
#define VXAKIT_TYPES_H

#include <stdint.h>

#ifdef __cplusplus
/* C linkage keeps the names unmangled, so C and C++ callers link to the same symbols; a plain C
   compiler sees both macros as empty. */
#define VXA_EXTERN_C_BEGIN extern "C" {
#define VXA_EXTERN_C_END }
#else
#define VXA_EXTERN_C_BEGIN
#define VXA_EXTERN_C_END
#endif

#define VXA_API __attribute__((visibility("default")))

typedef uint8_t Vxa8u;
typedef int8_t Vxa8s;
typedef uint16_t Vxa16u;
typedef int16_t Vxa16s;
typedef uint32_t Vxa32u;
typedef int32_t Vxa32s;
typedef int64_t Vxa64s;
typedef uint64_t Vxa64u;
typedef float Vxa32f;
typedef double Vxa64f;

typedef int32_t VxaStatus;
typedef uint64_t VxaCpuFeatureMask;
typedef uint32_t VxaDispatchIndex;
typedef int32_t VxaCpuCode;

/* The fields are signed, so a zero or negative size reaches the checks as such: the absolute
   difference returns vxaStsSizeErr for a width below 1. */
typedef struct { int32_t width; int32_t height; } VxaiSize;
typedef struct { int32_t x; int32_t y; int32_t width; int32_t height; } VxaiRect;
typedef struct { int32_t x; int32_t y; } VxaiPoint;

/* Status codes returned by the library's functions. */
enum {
  /* Warnings are positive and errors negative, so a nonzero status need not mean failure. */
  vxaStsNoErr = 0,
  vxaStsDivByZero = 6,
  vxaStsNonOrvelCpu = 20,
  vxaStsCpuMismatch = 21,
  vxaStsAffineQuadChanged = 28,
  vxaStsWrongIntersectROI = 29,
  vxaStsWrongIntersectQuad = 30,
  vxaStsNotSupportedCpu = 36,
  vxaStsUnknownCacheSize = 37,
  vxaStsBadArgErr = -5,
  vxaStsSizeErr = -6,
  vxaStsNullPtrErr = -8,
  vxaStsMemAllocErr = -9,
  vxaStsStepErr = -14,
  vxaStsInterpolationErr = -22,
  vxaStsMaskSizeErr = -33,
  vxaStsAnchorErr = -34,
  vxaStsStrideErr = -37,
  vxaStsCoeffErr = -56,
  vxaStsRectErr = -57,
  vxaStsQuadErr = -58,
  /* Concerns whole elements, not parity: for 32f, a step of 1922 bytes fails because 1922 % 4 is
     2. */
  vxaStsNotEvenStepErr = -108,
  vxaStsUnknownStatusCodeErr = -216
};

/* Interpolation modes of the geometric functions. */
#define VXAI_INTERP_NEAREST 1
#define VXAI_INTERP_LINEAR 2
#define VXAI_INTERP_CUBIC 4
/* Shares bits with linear (2) and cubic (4), so compare modes for equality instead of testing
   bits. */
#define VXAI_INTERP_CATMULLROM 6
#define VXAI_INTERP_LANCZOS 16
/* Bit 31 lies clear of every mode value, so it can be ORed in: with linear it gives 0x80000002,
   negative as an int. */
#define VXAI_SMOOTH_EDGE ((int32_t)0x80000000u)

/* Rounding modes of the float-to-integer conversions. */
#define VXA_ROUND_ZERO 0
#define VXA_ROUND_NEAREST 1

#endif
