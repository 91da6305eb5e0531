// Internal allocation helper shared by the typed allocation members.
#pragma once

namespace vxa::core {
// len elements of elementSize bytes from vxaMalloc; null for len < 1 or when
// the byte count does not fit in a signed 32-bit integer.
void* alloc_elements(int len, int elementSize);
}  // namespace vxa::core
