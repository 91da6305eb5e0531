/* A host program: initialise libvxakit, report the chosen level and version,
 * and replicate the border of a small image. */
#include <stdio.h>

#include <vxakit/vxakit.h>

/* The exit code is 1 when the replication call fails or a pixel differs from the expected one, and
   0 otherwise. */
int main(void) {
  VxaStatus st = vxaInit();
  const VxaLibraryVersion* v = vxaiGetLibVersion();
  printf("vxaInit: %s\n", vxaGetStatusString(st));
  printf("dispatch index %u, level %s (%s), version %s, built %s\n",
         (unsigned)vxaJumpIndexForMergedLibs, v->levelCode, v->libraryName, v->versionText,
         v->buildDateText);
  printf("library %s, %s\n", libvxakit_version, libvxakit_build_date);

  /* Placing the 3x2 source at column 2, row 2 of the 7x6 destination leaves a border two pixels
     wide on all four sides. */
  enum { SW = 3, SH = 2, DW = 7, DH = 6, TOP = 2, LEFT = 2 };
  Vxa8u src[SH][SW] = {{1, 2, 3}, {4, 5, 6}};
  Vxa8u dst[DH][DW];
  VxaiSize srcSize = {SW, SH}, dstSize = {DW, DH};
  st = vxaiCopyReplicateBorder_8u_C1R(&src[0][0], SW, srcSize, &dst[0][0], DW, dstSize, TOP, LEFT);
  if (st != vxaStsNoErr) {
    fprintf(stderr, "border replication failed: %s\n", vxaGetStatusString(st));
    return 1;
  }
  for (int y = 0; y < DH; ++y) {
    for (int x = 0; x < DW; ++x) {
      /* Clamping gives the nearest source pixel: at x = 6, y = 5 the offsets 4 and 3 clamp to
         column 2, row 1, so 6 is expected. */
      int sy = y - TOP < 0 ? 0 : (y - TOP >= SH ? SH - 1 : y - TOP);
      int sx = x - LEFT < 0 ? 0 : (x - LEFT >= SW ? SW - 1 : x - LEFT);
      if (dst[y][x] != src[sy][sx]) {
        fprintf(stderr, "wrong pixel at (%d, %d)\n", x, y);
        return 1;
      }
      printf("%d%c", dst[y][x], x == DW - 1 ? '\n' : ' ');
    }
  }
  return 0;
}
