// The version record of each level. All records carry the same numbers and
// version text; the date is the one this level's code was compiled on.
#include "common/level.h"
#include "core/build_date.h"
#include "core/cpu.h"
#include "vxa_build_info.h"
#include "vxakit/core.h"

#define VXA_STR_(x) #x
#define VXA_STR(x) VXA_STR_(x)

VXA_NS_BEGIN
namespace {

constexpr vxa::core::BuildDate kDate = vxa::core::build_date(__DATE__);

constexpr VxaLibraryVersion record(const char* name) {
  return {VXA_VERSION_MAJOR, VXA_VERSION_MINOR, VXA_VERSION_PATCH, VXA_VERSION_TWEAK,
          VXA_STR(VXA_PREFIX), name, VXA_RECORD_VERSION_TEXT, kDate.text};
}

constexpr VxaLibraryVersion kRecord = record("vxai" VXA_STR(VXA_PREFIX) "_t.a");
#if VXA_LEVEL_IN(0, 0, 0, 1, 0)
// The SSE4.1 level also reports whether SSE4.2 is among the enabled features.
constexpr VxaLibraryVersion kRecordSse42 = record("vxai" VXA_STR(VXA_PREFIX) "_t.a+");
#endif

}  // namespace
VXA_NS_END

extern "C" const VxaLibraryVersion* VXA_LEVEL_NAME(vxaiGetLibVersion)(void) {
#if VXA_LEVEL_IN(0, 0, 0, 1, 0)
  if (vxa::core::ownGetFeature(0x80)) return &vxa::VXA_PREFIX::kRecordSse42;
#endif
  return &vxa::VXA_PREFIX::kRecord;
}
