// Version of the library as a whole, for the host.
#include "core/build_date.h"
#include "vxa_build_info.h"
#include "vxakit/core.h"

namespace {
constexpr vxa::core::BuildDate kDate = vxa::core::build_date(__DATE__);
}

extern "C" {
const int32_t i_version = 1;
const int32_t i_min_version = 0;
const char* const libvxakit_version = VXA_VERSION_TEXT;
const char* const libvxakit_build_date = kDate.text;
}
