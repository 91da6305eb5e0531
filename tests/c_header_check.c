/* The public headers compile as C99. */
#include "vxakit/vxakit.h"

int vxatest_c_header_check(void) {
  VxaiSize s = {1, 1};
  return s.width + (int)sizeof(VxaCpuIdent) > 0;
}
