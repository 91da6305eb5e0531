// Remap entry points and the per-level tables of row functions.
//
// An entry point checks its arguments, clips the region to the image,
// lowers the interpolation for small images and calls the one row function
// in its own table row and the interpolation's column. Rows follow one fixed
// order of element type and layout; columns are nearest, linear, cubic,
// Catmull-Rom and Lanczos.
#include "remap/remap_drivers.h"
#include "remap/remap_smooth.h"
#include "remap/remap_tiles.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)

// Three values describe each layout: S is the distance in elements from one pixel to the next, N
// is the number of channels computed, and P is the number of planes, 0 for interleaved data.
// Planar layouts step by one element inside each plane and carry their plane count in P.
#define VXA_RM_S_C1 1
#define VXA_RM_S_C3 3
#define VXA_RM_S_C4 4
#define VXA_RM_S_AC4 4
#define VXA_RM_S_P3 1
#define VXA_RM_S_P4 1
#define VXA_RM_N_C1 1
#define VXA_RM_N_C3 3
#define VXA_RM_N_C4 4
// AC4 steps over four elements but computes three, so it shares S with C4 and N with C3. Setting N
// to 4 would make the alpha element part of the result.
#define VXA_RM_N_AC4 3
#define VXA_RM_N_P3 1
#define VXA_RM_N_P4 1
#define VXA_RM_P_C1 0
#define VXA_RM_P_C3 0
#define VXA_RM_P_C4 0
#define VXA_RM_P_AC4 0
#define VXA_RM_P_P3 3
#define VXA_RM_P_P4 4
// Expands to three template arguments in the order S, N, P. The point, linear and cubic drivers
// take them in that order, and as all three are integers a swap could compile unnoticed.
#define VXA_RM_LAYOUT(LAY) VXA_RM_S_##LAY, VXA_RM_N_##LAY, VXA_RM_P_##LAY

// Yields the address of a kernel under this level's name, so it can be a template argument. The
// callers paste the name together first and hand over the finished token.
#define VXA_RM_K(NAME) &VXA_LEVEL_NAME(NAME)

VXA_NS_BEGIN
namespace remap {

using RowFunc = ownpi_RemapRowFunc;

// Slot makers, one per kind of row function.
#define VXA_RM_ROW(KIND, TS, T, F, LAY) \
  &row_driver<T, F, VXA_RM_P_##LAY, VXA_RM_K(ownpi_dInterVectorClip_##KIND##_##TS##_##LAY)>
// The generic cubic forms (32f everywhere, 16u at the SSE3 level).
#define VXA_RM_GEN_C1(TS, T) &row_driver<T, float, 0, VXA_RM_K(ownpi_dInterVectorClip_C_##TS##_C), 1, 1>
// The interleaved layouts all share one kernel per element type. The two trailing numbers tell
// them apart: elements per pixel, then channels computed, hence 4, 4 for C4 but 4, 3 for AC4.
#define VXA_RM_GEN_C3(TS, T) &row_driver<T, float, 0, VXA_RM_K(ownpi_dInterVectorClip_C_##TS##_C), 3, 3>
#define VXA_RM_GEN_C4(TS, T) &row_driver<T, float, 0, VXA_RM_K(ownpi_dInterVectorClip_C_##TS##_C), 4, 4>
#define VXA_RM_GEN_AC4(TS, T) &row_driver<T, float, 0, VXA_RM_K(ownpi_dInterVectorClip_C_##TS##_C), 4, 3>
// Planar forms use the separate _P kernel and state the plane count twice, once as the driver's
// plane argument and once as the trailing argument. Both must agree.
#define VXA_RM_GEN_P3(TS, T) &row_driver<T, float, 3, VXA_RM_K(ownpi_dInterVectorClip_C_##TS##_P), 3>
#define VXA_RM_GEN_P4(TS, T) &row_driver<T, float, 4, VXA_RM_K(ownpi_dInterVectorClip_C_##TS##_P), 4>
#define VXA_RM_GEN(TS, T, LAY) VXA_RM_GEN_##LAY(TS, T)
// NT has to suit KIND: the tables pair 4 with CR and 6 with L3. The driver receives four kernels,
// Pixel and Plane each with a B variant, plus the index setter of the same kind, so one slot
// serves interleaved and planar layouts alike.
#define VXA_RM_POINT(KIND, NT, TS, T, F, LAY)                                                          \
  &point_driver<T, F, NT, VXA_RM_LAYOUT(LAY), VXA_RM_K(ownpi_dInterPoint_##KIND##_Pixel_##TS),        \
                VXA_RM_K(ownpi_dInterPoint_##KIND##_PixelB_##TS), VXA_RM_K(ownpi_dInterPoint_##KIND##_Plane_##TS), \
                VXA_RM_K(ownpi_dInterPoint_##KIND##_PlaneB_##TS), VXA_RM_K(setIndex##KIND)>
#define VXA_RM_LINPIX(TS, T, F, LAY) &linear_driver<T, F, VXA_RM_LAYOUT(LAY)>
// Cubic slots need only the Pixel and Plane kernels; unlike the CR and L3 slots they pass no B
// variants, no index setter and no NT.
#define VXA_RM_CUBPIX(TS, T, F, LAY)                                                          \
  &cubic_driver<T, F, VXA_RM_LAYOUT(LAY), VXA_RM_K(ownpi_dInterPoint_C_Pixel_##TS), \
                VXA_RM_K(ownpi_dInterPoint_C_Plane_##TS)>
// Plain nearest neighbour is keyed by element width in bits, not by type, because it moves values
// without arithmetic. Rows for 16u and 16s therefore share the same functions.
#define VXA_RM_NN(W, LAY) VXA_RM_K(ownpi_Remap_NN_##W##_##LAY)

// Columns L, C, CR, L3 per type at this level.
#if VXA_LEVEL_ID == 0
#define VXA_RM_COLS_8u(LAY)                                                                  \
  VXA_RM_ROW(L, 8u, Vxa8u, float, LAY), VXA_RM_ROW(C, 8u, Vxa8u, float, LAY),                \
      VXA_RM_POINT(CR, 4, 8u, Vxa8u, float, LAY), VXA_RM_POINT(L3, 6, 8u, Vxa8u, float, LAY)
#define VXA_RM_COLS_16u(LAY)                                                               \
  VXA_RM_ROW(L, 16u, Vxa16u, float, LAY), VXA_RM_GEN(16u, Vxa16u, LAY),                    \
      VXA_RM_POINT(CR, 4, 16u, Vxa16u, float, LAY), VXA_RM_POINT(L3, 6, 16u, Vxa16u, float, LAY)
#define VXA_RM_COLS_32f(LAY)                                                               \
  VXA_RM_ROW(L, 32f, Vxa32f, float, LAY), VXA_RM_GEN(32f, Vxa32f, LAY),                    \
      VXA_RM_POINT(CR, 4, 32f, Vxa32f, float, LAY), VXA_RM_POINT(L3, 6, 32f, Vxa32f, float, LAY)
// At this level 16s has no row kernel in any column; linear and cubic go through the per-point
// drivers, as they do for 64f below.
#define VXA_RM_COLS_16s(LAY)                                                                        \
  VXA_RM_LINPIX(16s, Vxa16s, float, LAY), VXA_RM_CUBPIX(16s, Vxa16s, float, LAY),                   \
      VXA_RM_POINT(CR, 4, 16s, Vxa16s, float, LAY), VXA_RM_POINT(L3, 6, 16s, Vxa16s, float, LAY)
#define VXA_RM_COLS_64f(LAY)                                                                        \
  VXA_RM_LINPIX(64f, Vxa64f, double, LAY), VXA_RM_CUBPIX(64f, Vxa64f, double, LAY),                 \
      VXA_RM_POINT(CR, 4, 64f, Vxa64f, double, LAY), VXA_RM_POINT(L3, 6, 64f, Vxa64f, double, LAY)
#else
#define VXA_RM_COLS_STD(TS, T, LAY)                                                      \
  VXA_RM_ROW(L, TS, T, float, LAY), VXA_RM_ROW(C, TS, T, float, LAY),                    \
      VXA_RM_ROW(CR, TS, T, float, LAY), VXA_RM_ROW(L3, TS, T, float, LAY)
// C1 is split out because its linear column has a driver of its own; the other three columns are
// the standard ones. The same split is made for 16u.
#define VXA_RM_COLS_8u_C1                                                                  \
  &linear8u_c1_driver<VXA_RM_K(ownpi_dInterVectorClip_L_8u_C1)>, VXA_RM_ROW(C, 8u, Vxa8u, float, C1), \
      VXA_RM_ROW(CR, 8u, Vxa8u, float, C1), VXA_RM_ROW(L3, 8u, Vxa8u, float, C1)
#define VXA_RM_COLS_8u_ANY(LAY) VXA_RM_COLS_STD(8u, Vxa8u, LAY)
#define VXA_RM_COLS_8u_C3 VXA_RM_COLS_8u_ANY(C3)
#define VXA_RM_COLS_8u_C4 VXA_RM_COLS_8u_ANY(C4)
#define VXA_RM_COLS_8u_AC4 VXA_RM_COLS_8u_ANY(AC4)
#define VXA_RM_COLS_8u_P3 VXA_RM_COLS_8u_ANY(P3)
#define VXA_RM_COLS_8u_P4 VXA_RM_COLS_8u_ANY(P4)
// Pasting the layout lets C1 differ from the rest. VXA_RM_COLS_8u(C3) becomes VXA_RM_COLS_8u_C3,
// then VXA_RM_COLS_8u_ANY(C3), and ends as the four standard slots for 8u.
#define VXA_RM_COLS_8u(LAY) VXA_RM_COLS_8u_##LAY
#define VXA_RM_COLS_16u_C1                                                                       \
  &linear16u_c1_driver<VXA_RM_K(ownpi_dInterVectorClip_L_16u_C1)>, VXA_RM_ROW(C, 16u, Vxa16u, float, C1), \
      VXA_RM_ROW(CR, 16u, Vxa16u, float, C1), VXA_RM_ROW(L3, 16u, Vxa16u, float, C1)
#define VXA_RM_COLS_16u_ANY(LAY) VXA_RM_COLS_STD(16u, Vxa16u, LAY)
#define VXA_RM_COLS_16u_C3 VXA_RM_COLS_16u_ANY(C3)
#define VXA_RM_COLS_16u_C4 VXA_RM_COLS_16u_ANY(C4)
#define VXA_RM_COLS_16u_AC4 VXA_RM_COLS_16u_ANY(AC4)
#define VXA_RM_COLS_16u_P3 VXA_RM_COLS_16u_ANY(P3)
#define VXA_RM_COLS_16u_P4 VXA_RM_COLS_16u_ANY(P4)
#define VXA_RM_COLS_16u(LAY) VXA_RM_COLS_16u_##LAY
#define VXA_RM_COLS_16s(LAY) VXA_RM_COLS_STD(16s, Vxa16s, LAY)
// Cubic stays on the generic kernel at the higher levels too, so 32f cannot use the standard
// column set.
#define VXA_RM_COLS_32f(LAY)                                                   \
  VXA_RM_ROW(L, 32f, Vxa32f, float, LAY), VXA_RM_GEN(32f, Vxa32f, LAY),        \
      VXA_RM_ROW(CR, 32f, Vxa32f, float, LAY), VXA_RM_ROW(L3, 32f, Vxa32f, float, LAY)
#define VXA_RM_COLS_64f(LAY)                                                        \
  VXA_RM_ROW(L, 64f, Vxa64f, double, LAY), VXA_RM_ROW(C, 64f, Vxa64f, double, LAY), \
      VXA_RM_ROW(CR, 64f, Vxa64f, double, LAY), VXA_RM_POINT(L3, 6, 64f, Vxa64f, double, LAY)
#endif

// One table row: the nearest slot followed by four slots from the type's column macro. That macro
// must yield exactly four entries, since a missing one would be filled with a null pointer without
// a compile error, and entry calls the slot without testing it.
#define VXA_RM_TROW(W, TS, LAY) {VXA_RM_NN(W, LAY), VXA_RM_COLS_##TS(LAY)}

// Plain edges: 30 rows by 5 columns, in the fixed row order.
constexpr RowFunc kPlain[30][5] = {
    VXA_RM_TROW(8, 8u, C1),    VXA_RM_TROW(8, 8u, C3),    VXA_RM_TROW(8, 8u, AC4),   VXA_RM_TROW(8, 8u, P3),
    VXA_RM_TROW(32, 32f, C1),  VXA_RM_TROW(32, 32f, C3),  VXA_RM_TROW(32, 32f, AC4), VXA_RM_TROW(32, 32f, P3),
    VXA_RM_TROW(8, 8u, C4),    VXA_RM_TROW(8, 8u, P4),    VXA_RM_TROW(32, 32f, C4),  VXA_RM_TROW(32, 32f, P4),
    VXA_RM_TROW(16, 16u, C1),  VXA_RM_TROW(16, 16u, C3),  VXA_RM_TROW(16, 16u, AC4), VXA_RM_TROW(16, 16u, P3),
    VXA_RM_TROW(16, 16u, C4),  VXA_RM_TROW(16, 16u, P4),  VXA_RM_TROW(64, 64f, C1),  VXA_RM_TROW(64, 64f, C3),
    VXA_RM_TROW(64, 64f, AC4), VXA_RM_TROW(64, 64f, P3),  VXA_RM_TROW(64, 64f, C4),  VXA_RM_TROW(64, 64f, P4),
    VXA_RM_TROW(16, 16s, C1),  VXA_RM_TROW(16, 16s, C3),  VXA_RM_TROW(16, 16s, AC4), VXA_RM_TROW(16, 16s, P3),
    VXA_RM_TROW(16, 16s, C4),  VXA_RM_TROW(16, 16s, P4),
};

// Smooth edges: column 0 holds the smooth-edge nearest-neighbour functions.
// Columns 1 to 4: at the SSE3 level every point is treated by the driver
// (band blended inline, interior inline or through point kernels); above it
// every row goes to a smooth-edge row kernel, except Lanczos of double
// images, which has no row kernel and works point by point at every level.
#if VXA_LEVEL_ID == 0
#define VXA_RM_SNN(TS, LAY) &remapsnn::ownpi_RemapS_NN_##TS##_##LAY
#else
#define VXA_RM_SNN(TS, LAY) VXA_RM_K(ownpi_RemapS_NN_##TS##_##LAY)
#endif
// The 32f and 64f rows use this form, which takes the level's own function at every level; only
// the integer types switch to the remapsnn functions at the SSE3 level.
#define VXA_RM_SNNF(TS, LAY) VXA_RM_K(ownpi_RemapS_NN_##TS##_##LAY)
// Same arguments as the plain point slot, with a final true that turns on the smooth-edge
// treatment in the driver.
#define VXA_RM_SPOINT(KIND, NT, TS, T, F, LAY)                                                                  \
  &point_driver<T, F, NT, VXA_RM_LAYOUT(LAY), VXA_RM_K(ownpi_dInterPoint_##KIND##_Pixel_##TS),                \
                VXA_RM_K(ownpi_dInterPoint_##KIND##_PixelB_##TS), VXA_RM_K(ownpi_dInterPoint_##KIND##_Plane_##TS), \
                VXA_RM_K(ownpi_dInterPoint_##KIND##_PlaneB_##TS), VXA_RM_K(setIndex##KIND), true>
#if VXA_LEVEL_ID == 0
// 8u has a dedicated linear driver here, so each type gets its own macro and VXA_RM_SCOLS picks
// one by pasting the type name.
#define VXA_RM_SLIN_8u(LAY) &linear8u_driver<VXA_RM_LAYOUT(LAY), true>
#define VXA_RM_SLIN_16u(LAY) &linear_driver<Vxa16u, float, VXA_RM_LAYOUT(LAY), true>
#define VXA_RM_SLIN_16s(LAY) &linear_driver<Vxa16s, float, VXA_RM_LAYOUT(LAY), true>
#define VXA_RM_SLIN_32f(LAY) &linear_driver<Vxa32f, float, VXA_RM_LAYOUT(LAY), true>
#define VXA_RM_SLIN_64f(LAY) &linear_driver<Vxa64f, double, VXA_RM_LAYOUT(LAY), true>
#define VXA_RM_SCOLS(TS, T, F, LAY)                                                                 \
  VXA_RM_SLIN_##TS(LAY),                                                                            \
      &cubic_driver<T, F, VXA_RM_LAYOUT(LAY), VXA_RM_K(ownpi_dInterPoint_C_Pixel_##TS),             \
                    VXA_RM_K(ownpi_dInterPoint_C_Plane_##TS), true>,                                \
      VXA_RM_SPOINT(CR, 4, TS, T, F, LAY), VXA_RM_SPOINT(L3, 6, TS, T, F, LAY)
#else
// No smooth flag is passed to row_driver; the edge treatment comes entirely from the ClipS kernel,
// while the driver is the same as for plain edges.
#define VXA_RM_SROWK(KIND, TS, T, F, LAY) \
  &row_driver<T, F, VXA_RM_P_##LAY, VXA_RM_K(ownpi_dInterVectorClipS_##KIND##_##TS##_##LAY)>
#define VXA_RM_SL3_8u(LAY) VXA_RM_SROWK(L3, 8u, Vxa8u, float, LAY)
#define VXA_RM_SL3_16u(LAY) VXA_RM_SROWK(L3, 16u, Vxa16u, float, LAY)
#define VXA_RM_SL3_16s(LAY) VXA_RM_SROWK(L3, 16s, Vxa16s, float, LAY)
#define VXA_RM_SL3_32f(LAY) VXA_RM_SROWK(L3, 32f, Vxa32f, float, LAY)
// The one type whose Lanczos column falls back to the point driver. Choosing by type name keeps
// VXA_RM_SCOLS uniform for all types.
#define VXA_RM_SL3_64f(LAY) VXA_RM_SPOINT(L3, 6, 64f, Vxa64f, double, LAY)
#define VXA_RM_SCOLS(TS, T, F, LAY)                                              \
  VXA_RM_SROWK(L, TS, T, F, LAY), VXA_RM_SROWK(C, TS, T, F, LAY),                \
      VXA_RM_SROWK(CR, TS, T, F, LAY), VXA_RM_SL3_##TS(LAY)
#endif
#define VXA_RM_SROW(TS, T, F, LAY) {VXA_RM_SNN(TS, LAY), VXA_RM_SCOLS(TS, T, F, LAY)}
#define VXA_RM_SROWF(TS, T, F, LAY) {VXA_RM_SNNF(TS, LAY), VXA_RM_SCOLS(TS, T, F, LAY)}
// Rows must stand in exactly the order of kPlain, because entry uses one Row number for both
// tables. For example, row 10 is 32f C4 and row 18 is 64f C1 in each.
constexpr RowFunc kSmooth[30][5] = {
    VXA_RM_SROW(8u, Vxa8u, float, C1),      VXA_RM_SROW(8u, Vxa8u, float, C3),
    VXA_RM_SROW(8u, Vxa8u, float, AC4),     VXA_RM_SROW(8u, Vxa8u, float, P3),
    VXA_RM_SROWF(32f, Vxa32f, float, C1),   VXA_RM_SROWF(32f, Vxa32f, float, C3),
    VXA_RM_SROWF(32f, Vxa32f, float, AC4),  VXA_RM_SROWF(32f, Vxa32f, float, P3),
    VXA_RM_SROW(8u, Vxa8u, float, C4),      VXA_RM_SROW(8u, Vxa8u, float, P4),
    VXA_RM_SROWF(32f, Vxa32f, float, C4),   VXA_RM_SROWF(32f, Vxa32f, float, P4),
    VXA_RM_SROW(16u, Vxa16u, float, C1),    VXA_RM_SROW(16u, Vxa16u, float, C3),
    VXA_RM_SROW(16u, Vxa16u, float, AC4),   VXA_RM_SROW(16u, Vxa16u, float, P3),
    VXA_RM_SROW(16u, Vxa16u, float, C4),    VXA_RM_SROW(16u, Vxa16u, float, P4),
    VXA_RM_SROWF(64f, Vxa64f, double, C1),  VXA_RM_SROWF(64f, Vxa64f, double, C3),
    VXA_RM_SROWF(64f, Vxa64f, double, AC4), VXA_RM_SROWF(64f, Vxa64f, double, P3),
    VXA_RM_SROWF(64f, Vxa64f, double, C4),  VXA_RM_SROWF(64f, Vxa64f, double, P4),
    VXA_RM_SROW(16s, Vxa16s, float, C1),    VXA_RM_SROW(16s, Vxa16s, float, C3),
    VXA_RM_SROW(16s, Vxa16s, float, AC4),   VXA_RM_SROW(16s, Vxa16s, float, P3),
    VXA_RM_SROW(16s, Vxa16s, float, C4),    VXA_RM_SROW(16s, Vxa16s, float, P4),
};

// Column of a valid interpolation value (bit 31 removed); -1 for others.
inline int column(int k) {
  switch (k) {
    case VXAI_INTERP_NEAREST: return 0;
    case VXAI_INTERP_LINEAR: return 1;
    case VXAI_INTERP_CUBIC: return 2;
    case VXAI_INTERP_CATMULLROM: return 3;
    case VXAI_INTERP_LANCZOS: return 4;
    // entry relies on -1 to reject unknown modes before it indexes a table.
    default: return -1;
  }
}

// Tells whether any source or destination plane pointer is null. It reads the pointer arrays
// themselves, so both must already be known to be non-null.
template <int P>
inline bool null_plane(const void* pSrc, const void* pDst) {
  // With P equal to 0 the arguments point to pixels, not to an array of pointers, so the loops
  // must not be compiled in for interleaved layouts.
  if constexpr (P > 0) {
    for (int p = 0; p < P; ++p)
      if (static_cast<const void* const*>(pSrc)[p] == nullptr) return true;
    for (int p = 0; p < P; ++p)
      if (static_cast<const void* const*>(pDst)[p] == nullptr) return true;
  }
  return false;
}

// Shared body of all entry points. The order of the checks decides which status a call with
// several bad arguments gets: null pointers, sizes, interpolation, steps, region, then plane
// pointers. Row selects a function through the untyped RowFunc, so the compiler cannot notice a
// Row that does not match T, P and S.
template <int P, int Row, class T, class F, int S>
VxaStatus entry(const void* pSrc, VxaiSize srcSize, int srcStep, VxaiRect roi, const void* pxMap, int xMapStep,
                const void* pyMap, int yMapStep, void* pDst, int dstStep, VxaiSize dst, int interpolation) {
  if (pSrc == nullptr || pDst == nullptr || pxMap == nullptr || pyMap == nullptr) return vxaStsNullPtrErr;
  // The region may reach past the right or bottom edge, as it is clipped later, but it may not
  // start at a negative coordinate or be empty.
  if (!(srcSize.width > 0 && srcSize.height > 0 && roi.x >= 0 && roi.y >= 0 && roi.width > 0 &&
        roi.height > 0 && dst.width > 0 && dst.height > 0))
    return vxaStsSizeErr;
  // Removes bit 31 so that the mode can be compared and lowered on its own. The untouched argument
  // is kept for the smooth-edge test further down.
  int k = interpolation & 0x7FFFFFFF;
  if (column(k) < 0) return vxaStsInterpolationErr;
  // Zero and negative steps are both refused, so images stored bottom-up with a negative step
  // cannot be passed.
  if (!(srcStep > 0 && dstStep > 0 && xMapStep > 0 && yMapStep > 0)) return vxaStsStepErr;
  const int W = srcSize.width, H = srcSize.height;
  // Guarantees that at least one column and one row remain after clipping, so xMax is never below
  // roi.x, nor yMax below roi.y.
  if (roi.x >= W || roi.y >= H) return vxaStsWrongIntersectROI;
  // Last column of the clipped region, inclusive. Comparing the width with W - roi.x avoids the
  // sum roi.x + roi.width, which could overflow. With W = 100, roi.x = 90 and width 50, the
  // smaller value is 10 and xMax is 99.
  const int xMax = roi.x + (roi.width < W - roi.x ? roi.width : W - roi.x) - 1;
  const int yMax = roi.y + (roi.height < H - roi.y ? roi.height : H - roi.y) - 1;
  // The limits test the whole image, not the region, so a tiny region in a large image keeps its
  // mode. The caller is not told of a lowered mode; the status is still vxaStsNoErr.
  if (W < 6 || H < 6) {
    // Lanczos has to become cubic first so that the next steps can lower it further. A 5 by 100
    // image ends with cubic, a 3 by 100 image goes on to linear, and a 1 by 100 image ends with
    // nearest.
    if (k == VXAI_INTERP_LANCZOS) k = VXAI_INTERP_CUBIC;
    if (W < 4 || H < 4) {
      if (k == VXAI_INTERP_CUBIC || k == VXAI_INTERP_CATMULLROM) k = VXAI_INTERP_LINEAR;
      // Linear needs two neighbours along each axis, so a side of one pixel leaves only nearest,
      // whatever mode was asked for.
      if (W == 1 || H == 1) k = VXAI_INTERP_NEAREST;
    }
  }
  if (null_plane<P>(pSrc, pDst)) return vxaStsNullPtrErr;
  // column is called again because k may have been lowered. It cannot give -1 here, since k was
  // checked above and is only ever replaced by another valid mode.
  const RowFunc f = (interpolation & VXAI_SMOOTH_EDGE ? kSmooth : kPlain)[Row][column(k)];
  // The image limits are passed as last valid indices, W - 1 and H - 1, matching the inclusive
  // xMax and yMax, whereas the destination is given as a width and height.
  remap_tiles::run<T, F, S, P>(f, pSrc, srcStep, pDst, dstStep, pxMap, xMapStep, pyMap, yMapStep, dst.width,
                               dst.height, roi.x, roi.y, xMax, yMax, W - 1, H - 1);
  return vxaStsNoErr;
}

}  // namespace remap
// The exported functions are generated outside the namespace and so name entry in full. Each fixes
// the type, layout and table row. Row numbers are listed as C1, C3, AC4, P3, C4, P4 and are not
// always consecutive: 8u uses 0 to 3, then 8 and 9. Moving a table row means changing both tables
// and these numbers together.
VXA_NS_END

#define VXA_RM_ARGLIST                                                                      \
  VxaiSize srcSize, int srcStep, VxaiRect srcRoi, const F* pxMap, int xMapStep, const F* pyMap, \
      int yMapStep
#define VXA_RM_ENTRY_C(S, T, F, LAY, ROW)                                                                  \
  extern "C" VxaStatus VXA_LEVEL_NAME(vxaiRemap_##S##_##LAY##R)(                                            \
      const T* pSrc, VxaiSize srcSize, int srcStep, VxaiRect srcRoi, const F* pxMap, int xMapStep,          \
      const F* pyMap, int yMapStep, T* pDst, int dstStep, VxaiSize dstRoiSize, int interpolation) {         \
    return vxa::VXA_PREFIX::remap::entry<0, ROW, T, F, VXA_RM_S_##LAY>(                                       \
        pSrc, srcSize, srcStep, srcRoi, pxMap, xMapStep, pyMap, yMapStep, pDst, dstStep, dstRoiSize,          \
        interpolation);                                                                                     \
  }
#define VXA_RM_ENTRY_P(S, T, F, LAY, N, ROW)                                                               \
  extern "C" VxaStatus VXA_LEVEL_NAME(vxaiRemap_##S##_##LAY##R)(                                            \
      const T* const* pSrc, VxaiSize srcSize, int srcStep, VxaiRect srcRoi, const F* pxMap, int xMapStep,   \
      const F* pyMap, int yMapStep, T* const* pDst, int dstStep, VxaiSize dstRoiSize, int interpolation) {  \
    /* the plane array is only read; the row functions take it untyped */                                 \
    return vxa::VXA_PREFIX::remap::entry<N, ROW, T, F, 1>(pSrc, srcSize, srcStep, srcRoi, pxMap, xMapStep,   \
                                                          pyMap, yMapStep, const_cast<T**>(pDst), dstStep,  \
                                                          dstRoiSize, interpolation);                       \
  }
#define VXA_RM_ENTRIES(S, T, F, R1, R3, RA, RP3, R4, RP4) \
  VXA_RM_ENTRY_C(S, T, F, C1, R1)                        \
  VXA_RM_ENTRY_C(S, T, F, C3, R3)                        \
  VXA_RM_ENTRY_C(S, T, F, AC4, RA)                       \
  VXA_RM_ENTRY_P(S, T, F, P3, 3, RP3)                    \
  VXA_RM_ENTRY_C(S, T, F, C4, R4)                        \
  VXA_RM_ENTRY_P(S, T, F, P4, 4, RP4)
VXA_RM_ENTRIES(8u, Vxa8u, Vxa32f, 0, 1, 2, 3, 8, 9)
VXA_RM_ENTRIES(32f, Vxa32f, Vxa32f, 4, 5, 6, 7, 10, 11)
VXA_RM_ENTRIES(16u, Vxa16u, Vxa32f, 12, 13, 14, 15, 16, 17)
VXA_RM_ENTRIES(64f, Vxa64f, Vxa64f, 18, 19, 20, 21, 22, 23)
VXA_RM_ENTRIES(16s, Vxa16s, Vxa32f, 24, 25, 26, 27, 28, 29)

#endif
