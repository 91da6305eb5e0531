// Bilinear rows of mapped points, plain and clipped: 32f and 16u (plain and
// clipped, last cell bounded by the region), 64f and 16s (clipped, last cell
// bounded by the image).
#include "interp/rows_lc_kernel.h"

using namespace vxa::VXA_PREFIX::rowslc;

// KIND, SUF and LAY are pasted into the exported name, so (Clip, 32f, Vxa32f, C1, ...) gives
// ownpi_dInterVectorClip_L_32f_C1; renaming a token renames the symbol. LAY also picks the
// VXA_RL_PL_ constant, so name and pixel layout cannot drift apart. The trailing arguments go to
// linear_row in template order: edge, last cell, form, store and, for the smooth sets only, the
// band rule.
#define VXA_RL_LIN(KIND, SUF, T, LAY, ...) \
  VXA_RL_DEF(ownpi_dInterVector##KIND##_L_##SUF##_##LAY, LAY, T, linear_row<T, VXA_RL_PL_##LAY, __VA_ARGS__>)
// The plain names carry no kind, as in ownpi_dInterVector_L_16u_C3, and the definition goes
// through VXA_RL_DEF_PLAIN, hence a second macro.
#define VXA_RL_LIN_PLAIN(SUF, T, LAY, ...) \
  VXA_RL_DEF_PLAIN(ownpi_dInterVector_L_##SUF##_##LAY, LAY, T, linear_row<T, VXA_RL_PL_##LAY, __VA_ARGS__>)

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
// The plain C1 kernels weigh columns first on the last pixel of the row.
#define VXA_RL_PLAIN_SET(SUF, T, S)                                               \
  VXA_RL_LIN_PLAIN(SUF, T, C1, Edge::Plain, LastCell::Image, Form::WeightLast, S) \
  VXA_RL_LIN_PLAIN(SUF, T, C3, Edge::Plain, LastCell::Image, Form::Diff, S)       \
  VXA_RL_LIN_PLAIN(SUF, T, C4, Edge::Plain, LastCell::Image, Form::Diff, S)       \
  VXA_RL_LIN_PLAIN(SUF, T, AC4, Edge::Plain, LastCell::Image, Form::Diff, S)      \
  VXA_RL_LIN_PLAIN(SUF, T, P3, Edge::Plain, LastCell::Image, Form::Diff, S)       \
  VXA_RL_LIN_PLAIN(SUF, T, P4, Edge::Plain, LastCell::Image, Form::Diff, S)
// C1 must keep the weight form and the other layouts the difference form, because the two round
// differently. With a = 1e8, b = 1 and fx = 1 in floats, a*(1 - fx) + b*fx gives 1, while (b -
// a)*fx + a gives 0, since b - a rounds to -1e8.
#define VXA_RL_ROI_SET(SUF, T, S)                                         \
  VXA_RL_LIN(Clip, SUF, T, C1, Edge::Clip, LastCell::Roi, Form::Weight, S) \
  VXA_RL_LIN(Clip, SUF, T, C3, Edge::Clip, LastCell::Roi, Form::Diff, S)   \
  VXA_RL_LIN(Clip, SUF, T, C4, Edge::Clip, LastCell::Roi, Form::Diff, S)   \
  VXA_RL_LIN(Clip, SUF, T, AC4, Edge::Clip, LastCell::Roi, Form::Diff, S)  \
  VXA_RL_LIN(Clip, SUF, T, P3, Edge::Clip, LastCell::Roi, Form::Diff, S)   \
  VXA_RL_LIN(Clip, SUF, T, P4, Edge::Clip, LastCell::Roi, Form::Diff, S)
// These four lines name 24 kernels, six layouts each. The store rule follows the edge kind as well
// as the type: 16u takes Low16 here but RoundSat in the smooth set, so the two cannot be merged.
VXA_RL_PLAIN_SET(32f, Vxa32f, Store::AsIs)
VXA_RL_PLAIN_SET(16u, Vxa16u, Store::Low16)
VXA_RL_ROI_SET(32f, Vxa32f, Store::AsIs)
VXA_RL_ROI_SET(16u, Vxa16u, Store::Low16)
#endif

#if VXA_LEVEL_IN(0, 0, 1, 1, 1)
#define VXA_RL_IMAGE_SET(SUF, T, S)                                         \
  VXA_RL_LIN(Clip, SUF, T, C1, Edge::Clip, LastCell::Image, Form::Diff, S)  \
  VXA_RL_LIN(Clip, SUF, T, C3, Edge::Clip, LastCell::Image, Form::Diff, S)  \
  VXA_RL_LIN(Clip, SUF, T, C4, Edge::Clip, LastCell::Image, Form::Diff, S)  \
  VXA_RL_LIN(Clip, SUF, T, AC4, Edge::Clip, LastCell::Image, Form::Diff, S) \
  VXA_RL_LIN(Clip, SUF, T, P3, Edge::Clip, LastCell::Image, Form::Diff, S)  \
  VXA_RL_LIN(Clip, SUF, T, P4, Edge::Clip, LastCell::Image, Form::Diff, S)
VXA_RL_IMAGE_SET(64f, Vxa64f, Store::AsIs)
VXA_RL_IMAGE_SET(16s, Vxa16s, Store::RoundSat)

// Smooth edges: the cell bounded by the image, differences rows first; the
// planar integer layouts truncate their band values.
#define VXA_RL_SMOOTH_SET(SUF, T, S)                                                         \
  VXA_RL_LIN(ClipS, SUF, T, C1, Edge::Smooth, LastCell::Image, Form::Diff, S, Band::Round)  \
  VXA_RL_LIN(ClipS, SUF, T, C3, Edge::Smooth, LastCell::Image, Form::Diff, S, Band::Round)  \
  VXA_RL_LIN(ClipS, SUF, T, C4, Edge::Smooth, LastCell::Image, Form::Diff, S, Band::Round)  \
  VXA_RL_LIN(ClipS, SUF, T, AC4, Edge::Smooth, LastCell::Image, Form::Diff, S, Band::Round) \
  VXA_RL_LIN(ClipS, SUF, T, P3, Edge::Smooth, LastCell::Image, Form::Diff, S, Band::Trunc)  \
  VXA_RL_LIN(ClipS, SUF, T, P4, Edge::Smooth, LastCell::Image, Form::Diff, S, Band::Trunc)
VXA_RL_SMOOTH_SET(32f, Vxa32f, Store::AsIs)
VXA_RL_SMOOTH_SET(64f, Vxa64f, Store::AsIs)
VXA_RL_SMOOTH_SET(8u, Vxa8u, Store::RoundSat)
VXA_RL_SMOOTH_SET(16u, Vxa16u, Store::RoundSat)
VXA_RL_SMOOTH_SET(16s, Vxa16s, Store::RoundSat)
#endif
