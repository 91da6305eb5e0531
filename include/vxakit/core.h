/* Core interface: initialisation, processor features, threads, allocation. */
#ifndef VXAKIT_CORE_H
#define VXAKIT_CORE_H

#include <stddef.h>
#include "vxakit/levels.h"

VXA_EXTERN_C_BEGIN

/* Dispatch state. */
VXA_API extern VxaDispatchIndex vxaJumpIndexForMergedLibs;
VXA_API extern int32_t vxaJumpIndexForMergedLibsLP;

/* Processor identification record filled by vxa_get_quorix_ident. */
typedef struct {
  uint32_t family;
  uint32_t stepping;
  uint32_t model;
  uint32_t processorType;
  uint32_t featureWord;
  uint32_t cacheDescriptorsA;
  uint32_t cacheDescriptorsD;
  uint32_t mmx;
  uint32_t reserved;
  uint32_t sse;
  uint32_t sse2;
  uint32_t hyperThreading;
  uint32_t sse3;
  uint32_t longMode;
  uint32_t ssse3;
  uint32_t coresOnDie;
  uint32_t sse41;
  uint32_t sse42;
  uint32_t extendedFamily;
  uint32_t extendedModel;
  uint32_t movbe;
  uint32_t avx;
  uint32_t osxsave;
} VxaCpuIdent;

/* Feature detection. */
VXA_API VxaStatus vxaGetCpuFeatures(VxaCpuFeatureMask* pFeaturesMask, uint32_t cpuidInfoRegs[4]);
VXA_API VxaStatus vxaSetCpuFeaturesMask(VxaCpuFeatureMask mask);
VXA_API VxaCpuFeatureMask vxaGetEnabledCpuFeatures(void);
VXA_API int vxa_has_cpuid(void);
VXA_API int vxa_max_cpuid_input(void);
VXA_API int vxa_has_rdtsc(void);
VXA_API int vxa_is_mmx_extension(void);
VXA_API int vxa_is_ssx_extension(void);
VXA_API int vxa_is_zeq_extension(void);
VXA_API int vxa_is_htt_extension(void);
VXA_API int vxa_is_zib_extension(void);
VXA_API int vxa_is_dravo_extension(void);
VXA_API int vxa_is_zul_extension(void);
VXA_API int vxa_is_sse41_extension(void);
VXA_API int vxa_is_sse42_extension(void);
VXA_API int vxa_is_movbe(void);
VXA_API int vxa_is_avx_extension(void);
VXA_API int vxa_get_cores_on_die(void);
VXA_API uint64_t vxa_get_quorix_counter(void);
VXA_API int vxa_is_GenuineOrvel(void);
VXA_API void vxa_get_quorix_ident(VxaCpuIdent* pIdent);

/* Initialisation, level choice and threads. */
VXA_API VxaStatus vxaInit(void);
VXA_API VxaStatus vxaStaticInit(void);
VXA_API VxaStatus vxaInitCpu(VxaCpuCode cpu);
VXA_API VxaStatus vxaStaticInitCpu(VxaCpuCode cpu);
VXA_API VxaStatus vxaEnableCpu(VxaCpuCode cpu);
VXA_API int vxaIsCpuEnabled(VxaCpuCode cpu);
VXA_API VxaStatus vxaSetNumThreads(int numThreads);
VXA_API VxaStatus vxaGetNumThreads(int* pNumThreads);

/* Aligned allocation: 32-byte aligned blocks, released with vxaFree. */
VXA_API extern void* (*i_malloc)(size_t);
VXA_API extern void* (*i_calloc)(size_t, size_t);
VXA_API extern void* (*i_realloc)(void*, size_t);
VXA_API extern void (*i_free)(void*);
VXA_API void* vxaMalloc(int length);
VXA_API void vxaFree(void* p);

VXA_DISPATCHED(Vxa8u*, vxasMalloc_8u, (int len))
VXA_API Vxa16u* vxasMalloc_16u(int len);
VXA_LEVELS(1, 0, 1, 1, 1, Vxa16u*, vxasMalloc_16u, (int len))
VXA_LEVELS(1, 1, 1, 1, 1, Vxa32s*, vxasMalloc_32s, (int len))
VXA_DISPATCHED(Vxa32f*, vxasMalloc_32f, (int len))
VXA_API Vxa64f* vxasMalloc_64f(int len);
VXA_LEVELS(1, 0, 1, 1, 1, Vxa64f*, vxasMalloc_64f, (int len))
VXA_DISPATCHED(void, vxasFree, (void* p))

/* Largest data or unified cache of the processor, in bytes. Probed once;
 * status 0, 36 (processor cannot be probed) or 37 (size unknown). */
VXA_API VxaStatus vxaGetMaxCacheSizeB(int* pSizeByte);

/* Version record of one processor level. */
typedef struct {
  int32_t versionMajor;
  int32_t versionMinor;
  int32_t buildMajor;
  int32_t buildMinor;
  char levelCode[4];         /* "qa" ... "qe", NUL-padded */
  const char* libraryName;   /* e.g. "vxaiqe_t.a" */
  const char* versionText;   /* "<major>.<minor> build <build major>.<build>" */
  const char* buildDateText; /* "Mmm dd yyyy" */
} VxaLibraryVersion;

/* The record of the level that runs; the SSE4.1 level answers with its
 * SSE4.2 record ("vxaiqd_t.a+") while SSE4.2 is in the enabled features. */
VXA_DISPATCHED(const VxaLibraryVersion*, vxaiGetLibVersion, (void))

/* Library version: i_version 1, i_min_version 0, the version as four numbers
 * joined by points and the build date "Mmm dd yyyy". */
VXA_API extern const int32_t i_version;
VXA_API extern const int32_t i_min_version;
VXA_API extern const char* const libvxakit_version;
VXA_API extern const char* const libvxakit_build_date;

/* The constant English message of a status code, never null; unknown codes
 * give the message of vxaStsUnknownStatusCodeErr. */
VXA_API const char* vxaGetStatusString(VxaStatus stsCode);

/* Floating-point control of the calling thread.
 * MXCSR: values written are limited to the bits the processor supports, so a
 * reserved bit passed by a caller is dropped instead of faulting. */
VXA_API Vxa32u ps_get_ssx(void);
VXA_API Vxa32u ps_set_ssx(Vxa32u value, Vxa32u mask);
VXA_API Vxa32u vxa_clear_ssx(void);
VXA_API Vxa32u vxa_set_rc_ssx(Vxa32u rc);
VXA_API void vxa_set_cw_ssx(Vxa32u value);
VXA_API int vxa_tst_daz_ssx(void);
/* x87 control and status words (16-bit values, zero-extended). */
VXA_API Vxa32u ps_get_cw_fpu(void);
VXA_API Vxa32u ps_set_cw_fpu(Vxa32u value, Vxa32u mask);
VXA_API void vxa_set_cw_fpu(Vxa32u value);
VXA_API Vxa32u vxa_set_rcpc_fpu(Vxa32u value, Vxa32u mask);
VXA_API Vxa32u ps_get_sw_fpu(void);
VXA_API Vxa32u ps_clear_fpu(void);
/* The x87 state as a register-independent word: exceptions 0x10 invalid,
 * 0x08 zero divide, 0x04 overflow, 0x02 underflow, 0x01 inexact, 0x80000
 * denormal; rounding field 0x300; precision field 0x30000; 0x40000 infinity. */
VXA_API Vxa32u vxa_control87(Vxa32u value, Vxa32u mask);
VXA_API Vxa32u vxa_status87(void);
VXA_API Vxa32u vxa_clear87(void);
/* Bit-pattern tests on doubles; they raise no floating-point exception. */
VXA_API int vxa_isnan(double x);
VXA_API int vxa_finite(double x);

VXA_EXTERN_C_END

#endif
