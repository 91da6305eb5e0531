// How the tap kernels of the float 2D convolution group the n products of
// one window row (p[0] .. p[n - 1], tap 0 first) with the running destination
// value d. Each set fixes its own grouping, and some sets group the narrow
// blocks at a row end differently from their wide blocks: these groupings
// decide the last bits of every result, so each is written out as it is.
// Written over any value type with + (a float or a vector of floats).
#pragma once

#include "common/level.h"

VXA_NS_BEGIN
namespace tapgrp {

// ---- AVX, one channel: 8-float blocks -------------------------------------
template <int n, class V>
inline V c1avx_wide_store(const V* p) {
  if constexpr (n == 1) return p[0];
  else if constexpr (n == 2) return p[0] + p[1];
  else if constexpr (n == 3) return (p[0] + p[2]) + p[1];
  else if constexpr (n == 4) return ((p[1] + p[2]) + p[0]) + p[3];
  else if constexpr (n == 5) return (((p[1] + p[2]) + p[0]) + p[4]) + p[3];
  else if constexpr (n == 6) return ((((p[1] + p[2]) + p[0]) + p[4]) + p[3]) + p[5];
  else return (((((p[1] + p[2]) + p[0]) + p[4]) + p[3]) + p[6]) + p[5];
}
template <int n, class V>
inline V c1avx_wide_add(const V* p, V d) {
  if constexpr (n == 1) return d + p[0];
  else if constexpr (n == 2) return (d + p[0]) + p[1];
  else if constexpr (n == 3) return ((p[0] + p[2]) + d) + p[1];
  else if constexpr (n == 4) return (((p[1] + p[2]) + d) + p[0]) + p[3];
  else if constexpr (n == 5) return (((p[1] + p[2]) + p[0]) + (d + p[4])) + p[3];
  else if constexpr (n == 6) return (((((p[1] + p[2]) + p[0]) + p[4]) + p[3]) + d) + p[5];
  else return ((((((p[1] + p[2]) + p[0]) + p[4]) + p[3]) + d) + p[6]) + p[5];
}
// ---- AVX, one channel: the 4-, 2- and 1-float blocks -----------------------
// (single: the 3-tap kernel's last float groups like its wide blocks)
template <int n, bool single, class V>
inline V c1avx_narrow_store(const V* p) {
  if constexpr (n == 1) return p[0];
  else if constexpr (n == 2) return p[0] + p[1];
  else if constexpr (n == 3) return single ? (p[0] + p[2]) + p[1] : (p[0] + p[1]) + p[2];
  else if constexpr (n == 4) return (p[0] + p[1]) + (p[2] + p[3]);
  else if constexpr (n == 5) return ((p[0] + p[1]) + (p[2] + p[3])) + p[4];
  else if constexpr (n == 6) return (((p[0] + p[1]) + (p[2] + p[3])) + p[5]) + p[4];
  else return (((p[0] + p[1]) + (p[2] + p[3])) + p[5]) + (p[4] + p[6]);
}
template <int n, bool single, class V>
inline V c1avx_narrow_add(const V* p, V d) {
  if constexpr (n == 1) return d + p[0];
  else if constexpr (n == 2) return (d + p[0]) + p[1];
  else if constexpr (n == 3) return single ? (p[0] + p[2]) + (d + p[1]) : (p[0] + p[1]) + (d + p[2]);
  else if constexpr (n == 4) return (d + (p[0] + p[1])) + (p[2] + p[3]);
  else if constexpr (n == 5) return (((p[0] + p[1]) + (p[2] + p[3])) + d) + p[4];
  else if constexpr (n == 6) return (((p[0] + p[1]) + (p[2] + p[3])) + p[5]) + (d + p[4]);
  else return (((p[0] + p[1]) + (p[2] + p[3])) + p[5]) + ((d + p[4]) + p[6]);
}

// ---- SSE levels, one channel: one grouping in every block -------------------
// Q = (p0 + p3) + (p1 + p2), R = (Q + p4) + p5.
template <class V>
inline V c1sse_q(const V* p) {
  return (p[0] + p[3]) + (p[1] + p[2]);
}
template <int n, class V>
inline V c1sse_store(const V* p) {
  if constexpr (n == 1) return p[0];
  else if constexpr (n == 2) return p[0] + p[1];
  else if constexpr (n == 3) return p[0] + (p[1] + p[2]);
  else if constexpr (n == 4) return c1sse_q(p);
  else if constexpr (n == 5) return p[4] + c1sse_q(p);
  else if constexpr (n == 6) return (c1sse_q(p) + p[4]) + p[5];
  else return ((c1sse_q(p) + p[4]) + p[5]) + p[6];
}
template <int n, class V>
inline V c1sse_add(const V* p, V d) {
  if constexpr (n == 1) return d + p[0];
  else if constexpr (n == 2) return (d + p[0]) + p[1];
  else if constexpr (n == 3) return (d + p[0]) + (p[1] + p[2]);
  else if constexpr (n == 4) return c1sse_q(p) + d;
  else if constexpr (n == 5) return (d + p[4]) + c1sse_q(p);
  else if constexpr (n == 6) return ((c1sse_q(p) + p[4]) + p[5]) + d;
  else return ((c1sse_q(p) + p[4]) + p[5]) + (d + p[6]);
}

// ---- Three channels: the storing form, the same at both levels ------------
template <int n, class V>
inline V c3_store(const V* p) {
  if constexpr (n == 1) return p[0];
  else if constexpr (n == 2) return p[0] + p[1];
  else if constexpr (n == 3) return p[0] + (p[1] + p[2]);
  else if constexpr (n == 4) return (p[0] + p[3]) + (p[1] + p[2]);
  else if constexpr (n == 5) return ((p[0] + p[4]) + p[3]) + (p[1] + p[2]);
  else if constexpr (n == 6) return (((p[0] + p[3]) + (p[1] + p[2])) + p[4]) + p[5];
  else return ((((p[0] + p[3]) + (p[1] + p[2])) + p[4]) + p[5]) + p[6];
}
// AVX adding form, every block but the exceptions below.
template <int n, class V>
inline V c3avx_add(const V* p, V d) {
  if constexpr (n == 1) return p[0] + d;
  else if constexpr (n == 2) return (p[0] + d) + p[1];
  else if constexpr (n == 3) return (p[0] + d) + (p[1] + p[2]);
  else if constexpr (n == 4) return ((p[0] + d) + p[3]) + (p[1] + p[2]);
  else if constexpr (n == 5) return ((p[0] + (d + p[4])) + p[3]) + (p[1] + p[2]);
  else if constexpr (n == 6) return ((((p[0] + p[3]) + (p[1] + p[2])) + d) + p[4]) + p[5];
  else return ((((p[0] + p[3]) + (p[1] + p[2])) + p[4]) + p[5]) + (p[6] + d);
}
// AVX adding form of the last four floats of a 4-pixel block: the running
// value joins the finished row sum.
template <int n, class V>
inline V c3avx_add_late(const V* p, V d) {
  return c3_store<n>(p) + d;
}
// AVX adding form of the 1-pixel block.
template <int n, class V>
inline V c3avx_add_single(const V* p, V d) {
  if constexpr (n == 4) return c3_store<4>(p) + d;
  else if constexpr (n == 5) return ((p[0] + p[4]) + p[3]) + ((p[1] + p[2]) + d);
  else return c3avx_add<n>(p, d);
}
// SSE adding form of the 8-, 4- and 2-pixel blocks: the storing form with p0
// replaced by (d + p0).
template <int n, class V>
inline V c3sse_add(const V* p, V d) {
  V q[7];
  q[0] = d + p[0];
  for (int i = 1; i < n; ++i) q[i] = p[i];
  return c3_store<n>(q);
}
// SSE adding form of the 1-pixel block: the running value joins last.
template <int n, class V>
inline V c3sse_add_single(const V* p, V d) {
  return d + c3_store<n>(p);
}

// ---- AVX, four channels -----------------------------------------------------
// Every pixel but the last one of an odd-width row ...
template <int n, class V>
inline V c4avx_store(const V* p) {
  if constexpr (n == 1) return p[0];
  else if constexpr (n == 2) return p[0] + p[1];
  else if constexpr (n == 3) return (p[0] + p[2]) + p[1];
  else if constexpr (n == 4) return (p[0] + p[1]) + (p[2] + p[3]);
  else if constexpr (n == 5) return ((p[0] + p[1]) + (p[2] + p[3])) + p[4];
  else if constexpr (n == 6) return ((p[0] + p[1]) + (p[2] + p[3])) + (p[4] + p[5]);
  else return (((p[0] + p[1]) + (p[2] + p[3])) + p[6]) + (p[4] + p[5]);
}
template <int n, class V>
inline V c4avx_add(const V* p, V d) {
  if constexpr (n == 1) return d + p[0];
  else if constexpr (n == 2) return (p[0] + d) + p[1];
  else if constexpr (n == 3) return (p[0] + (p[2] + d)) + p[1];
  else if constexpr (n == 4) return (p[0] + (p[1] + d)) + (p[2] + p[3]);
  else if constexpr (n == 5) return (((p[0] + p[1]) + (p[2] + p[3])) + d) + p[4];
  else if constexpr (n == 6) return (((p[0] + p[1]) + (p[2] + p[3])) + d) + (p[4] + p[5]);
  else return ((((p[0] + p[1]) + (p[2] + p[3])) + d) + p[6]) + (p[4] + p[5]);
}
// ... and that last pixel.
template <int n, class V>
inline V c4avx_last_store(const V* p) {
  if constexpr (n == 3) return (p[0] + p[1]) + p[2];
  else if constexpr (n == 7) return (((p[0] + p[1]) + (p[2] + p[3])) + p[4]) + (p[5] + p[6]);
  else return c4avx_store<n>(p);
}
template <int n, class V>
inline V c4avx_last_add(const V* p, V d) {
  if constexpr (n == 2) return (p[0] + p[1]) + d;
  else if constexpr (n == 3) return (p[0] + p[1]) + (p[2] + d);
  else if constexpr (n == 4) return ((p[0] + p[1]) + (p[2] + p[3])) + d;
  else if constexpr (n == 7) return ((((p[0] + p[1]) + (p[2] + p[3])) + d) + p[4]) + (p[5] + p[6]);
  else return c4avx_add<n>(p, d);
}

}  // namespace tapgrp
VXA_NS_END
