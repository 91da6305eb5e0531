// Remap with smooth edges, linear to Lanczos: scalar references of the
// SSE3-level per-point forms written from their description (the band frame,
// the inline linear forms, the point-kernel interiors), the smooth-edge row
// kernel each slot above that level is built on, and one function giving the
// expected destination of any smooth remap at any level.
#pragma once

#include "support/remap_ref.h"

namespace vxatest::remap {

// ------------------------------------------------------------ band
// Band points only (inside and beyond are left alone). twoProduct: the
// SSE3-level frame (bounds formed as integers, D w + E e with two products
// in the map's precision, integers half up or 16s half away from zero).
// Otherwise the row kernels' difference form E + (D - E) w: integers to
// nearest even interleaved, truncated planar.
template <class T>
void ref_band(const Image<T>& s, Image<T>& d, const Maps<T>& m, const Roi& r, bool twoProduct) {
  using F = Map<T>;
  const F x0 = F(r.xmin), x1 = F(r.xmax), y0 = F(r.ymin), y1 = F(r.ymax);
  const F ox0 = F(r.xmin - 1), ox1 = F(r.xmax + 1), oy0 = F(r.ymin - 1), oy1 = F(r.ymax + 1);
  for (int i = 0; i < m.height; ++i)
    for (int j = 0; j < m.width; ++j) {
      const F x = m.gx(j, i), y = m.gy(j, i);
      if (!(x >= ox0 && x <= ox1 && y >= oy0 && y <= oy1)) continue;
      if (x >= x0 && x <= x1 && y >= y0 && y <= y1) continue;
      const bool bx = x < x0 || x > x1, by = y < y0 || y > y1;
      const int ex = x < x0 ? r.xmin : x > x1 ? r.xmax : std::clamp(int(std::trunc(double(x))), r.xmin, r.xmax);
      const int ey = y < y0 ? r.ymin : y > y1 ? r.ymax : std::clamp(int(std::trunc(double(y))), r.ymin, r.ymax);
      const F wx = x < x0 ? F(x0 - x) : x > x1 ? F(x - x1) : F(1);
      const F wy = y < y0 ? F(y0 - y) : y > y1 ? F(y - y1) : F(1);
      F w, e;
      if (bx && by) {
        e = F(F(1) - wx) * F(F(1) - wy);
        w = F(1) - e;
      } else {
        w = bx ? wx : wy;
        e = F(1) - w;
      }
      each_channel<T>(d.lay, [&](int c) {
        const T E = s.at(ex, ey, c), D = d.at(j, i, c);
        T out;
        if (twoProduct) {
          const F a = F(D) * w, b = F(E) * e;
          const F v = a + b;
          if constexpr (std::is_floating_point_v<T>) {
            out = T(v);
          } else if constexpr (std::is_signed_v<T>) {
            out = T(int(std::trunc(v > 0 ? double(v) + 0.5 : double(v) - 0.5)));
          } else {
            out = T(int(std::trunc(double(v) + 0.5)));
          }
        } else if constexpr (std::is_floating_point_v<T>) {
          out = T(E + T(T(D - E) * T(w)));
        } else if (planar(d.lay)) {
          const float t = float(int(D) - int(E)) * float(w);
          out = T(int(std::trunc(float(E) + t)));
        } else {
          const float t = float(float(D) - float(E)) * float(w);
          out = T(int(std::nearbyint(float(E) + t)));
        }
        d.set(j, i, c, out);
      });
    }
}

// ------------------------------------------------------------ interiors
// Linear 8u in 16.16 fixed point, taps scaled by 64, stored (v + 32) >> 6;
// positions held in 64 bits (any source size).
inline void ref_linear_fixed8u(const Image<Vxa8u>& s, Image<Vxa8u>& d, const Maps<Vxa8u>& m, const Roi& r) {
  const int W = s.width, H = s.height;
  auto floor_shift = [](int64_t v) { return int64_t(std::floor(double(v) / 65536.0)); };
  for (int i = 0; i < m.height; ++i)
    for (int j = 0; j < m.width; ++j) {
      const float x = m.gx(j, i), y = m.gy(j, i);
      if (!inside<Vxa8u>(x, y, r)) continue;
      const int64_t X = int64_t(std::trunc(double(x) * 65536.0)), Y = int64_t(std::trunc(double(y) * 65536.0));
      int64_t ix = X >> 16, fx = X & 0xFFFF, iy = Y >> 16, fy = Y & 0xFFFF;
      if (X >= int64_t(W - 1) * 65536) ix = W - 2, fx = 65536;
      if (Y >= int64_t(H - 1) * 65536) iy = H - 2, fy = 65536;
      each_channel<Vxa8u>(d.lay, [&](int c) {
        const int64_t a = 64 * s.at(int(ix), int(iy), c), b = 64 * s.at(int(ix) + 1, int(iy), c);
        const int64_t cc = 64 * s.at(int(ix), int(iy) + 1, c), dd = 64 * s.at(int(ix) + 1, int(iy) + 1, c);
        const int64_t top = a + floor_shift((b - a) * fx), bottom = cc + floor_shift((dd - cc) * fx);
        const int64_t v = top + floor_shift((bottom - top) * fy);
        d.set(j, i, c, Vxa8u((v + 32) / 64));
      });
    }
}

// ------------------------------------------------------------ row kernels
#define VXA_RMS_SIX(n) VXA_RMT_SIX(VXA_RMT_UPK, n)
template <class T>
struct SmoothKernels {
  KTable L, C, CR, L3;
};
template <class T>
const SmoothKernels<T>& smooth_kernels();
#define VXA_RMS_KERNELS(TS, L3)                                                                            \
  template <>                                                                                              \
  inline const SmoothKernels<Vxa##TS>& smooth_kernels<Vxa##TS>() {                                         \
    static const SmoothKernels<Vxa##TS> k{VXA_RMS_SIX(ownpi_dInterVectorClipS_L_##TS),                     \
                                          VXA_RMS_SIX(ownpi_dInterVectorClipS_C_##TS),                     \
                                          VXA_RMS_SIX(ownpi_dInterVectorClipS_CR_##TS), L3};               \
    return k;                                                                                              \
  }
VXA_RMS_KERNELS(8u, VXA_RMS_SIX(ownpi_dInterVectorClipS_L3_8u))
VXA_RMS_KERNELS(16u, VXA_RMS_SIX(ownpi_dInterVectorClipS_L3_16u))
VXA_RMS_KERNELS(16s, VXA_RMS_SIX(ownpi_dInterVectorClipS_L3_16s))
VXA_RMS_KERNELS(32f, VXA_RMS_SIX(ownpi_dInterVectorClipS_L3_32f))
VXA_RMS_KERNELS(64f, KTable{})
#undef VXA_RMS_KERNELS
#undef VXA_RMS_SIX

// The smooth-edge row kernel of (level, layout, column 1..4); fn nullptr
// where the slot works point by point.
template <class T>
RowSlot smooth_slot(int level, Lay l, int col) {
  const SmoothKernels<T>& k = smooth_kernels<T>();
  const KTable* t = col == 1 ? &k.L : col == 2 ? &k.C : col == 3 ? &k.CR : &k.L3;
  RowSlot s;
  s.fn = (*t)[size_t(lay_index(l))][size_t(level)];
  return s;
}

template <class T>
void rows_of_kernel(const RowSlot& s, Lay lay, const Image<T>& src, Image<T>& want, const Maps<T>& m, const Roi& r) {
  Image<T> srcCopy = src;
  auto sp = srcCopy.ptrs();
  for (int i = 0; i < m.height; ++i) {
    std::vector<T*> drow;
    for (T* p : want.ptrs()) drow.push_back(reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(p) + size_t(i) * want.step));
    call_row<T>(s, lay, sp, src.step, drow, reinterpret_cast<const Map<T>*>(m.x.data() + size_t(i) * m.step),
                reinterpret_cast<const Map<T>*>(m.y.data() + size_t(i) * m.step), m.width, r.xmin, r.ymin, r.xmax,
                r.ymax, src.width - 1, src.height - 1);
  }
}

// The SSE3-level interior of column col (1 linear ... 4 Lanczos).
template <class T>
void ref_interior_qa(int col, const Image<T>& s, Image<T>& d, const Maps<T>& m, const Roi& r) {
  if (col == 1) {
    if constexpr (std::is_same_v<T, Vxa8u>) ref_linear_fixed8u(s, d, m, r);
    else ref_linear_pixel(s, d, m, r);
  } else if (col == 2) {
    ref_cubic_pixel(s, d, m, r);
  } else {
    ref_point(col == 3 ? ip::Kind::CR : ip::Kind::L3, s, d, m, r);
  }
}

// Expected destination of a smooth remap with column col (after the
// downgrade; 0 is nearest neighbour) at level lv.
template <class T>
void ref_smooth(int lv, int col, const Image<T>& s, Image<T>& d, const Maps<T>& m, const Roi& r) {
  if (col == 0) {
    ref_snn(s, d, m, r, lv == 0);
    return;
  }
  if (lv != 0) {
    if (RowSlot k = smooth_slot<T>(lv, d.lay, col); k.fn) {
      rows_of_kernel(k, d.lay, s, d, m, r);
      return;
    }
  }
  // The SSE3 level, and Lanczos of 64f images at every level.
  ref_band(s, d, m, r, true);
  ref_interior_qa(col, s, d, m, r);
}

}  // namespace vxatest::remap
