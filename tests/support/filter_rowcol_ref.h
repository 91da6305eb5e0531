// References of the float row and column filters, written from their
// described behaviour: the exact sums of every path (the grouping of the
// additions per kernel and position, the path each level takes for a band),
// the level members by layout, and guard-paged source rows.
//
// Groupings are written as text, exactly as they are described (t0 .. t7 the
// tap products, D the destination value a kernel finds, Q its layout's
// four-product group), and evaluated in single precision.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "vxakit/core.h"
#include "vxakit/filter_rowcol.h"

namespace vxatest::rowcol {

// A float at any address.
inline float rd(const float* p) {
  float v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void wr(float* p, float v) { std::memcpy(p, &v, sizeof v); }

// ---------------------------------------------------------------- groupings
// A parsed grouping: leaves are products t0..t7 (0..7) or D (8).
class Grouping {
 public:
  Grouping() = default;
  Grouping(const std::string& text, const std::string& q) {
    std::string s;
    for (char ch : text) {
      if (ch == 'Q')
        s += "(" + q + ")";
      else
        s += ch;
    }
    std::erase(s, ' ');
    pos_ = 0;
    src_ = s;
    root_ = parse_sum();
    if (pos_ != src_.size()) throw std::runtime_error("bad grouping " + text);
  }
  float eval(const float* t, float D) const { return eval(root_, t, D); }

 private:
  struct Node {
    int leaf = -1;  // >= 0: t[leaf] or D (8)
    int l = -1, r = -1;
  };
  int parse_atom() {
    if (src_[pos_] == '(') {
      ++pos_;
      int n = parse_sum();
      ++pos_;  // ')'
      return n;
    }
    Node n;
    if (src_[pos_] == 'D') {
      n.leaf = 8;
      ++pos_;
    } else {
      ++pos_;  // 't'
      n.leaf = src_[pos_++] - '0';
    }
    nodes_.push_back(n);
    return int(nodes_.size()) - 1;
  }
  int parse_sum() {
    int left = parse_atom();
    while (pos_ < src_.size() && src_[pos_] == '+') {
      ++pos_;
      int right = parse_atom();
      nodes_.push_back(Node{-1, left, right});
      left = int(nodes_.size()) - 1;
    }
    return left;
  }
  float eval(int i, const float* t, float D) const {
    const Node& n = nodes_[size_t(i)];
    if (n.leaf >= 0) return n.leaf == 8 ? D : t[n.leaf];
    const volatile float a = eval(n.l, t, D);
    const volatile float b = eval(n.r, t, D);
    return a + b;
  }
  std::string src_;
  size_t pos_ = 0;
  std::vector<Node> nodes_;
  int root_ = -1;
};

// ------------------------------------------------------------ AVX row sets
// Class ids. One channel: 0 the 8-float steps, 1 the 4- and 2-float steps,
// 2 the single float. Four channels: 0 pair pixels, 1 the last pixel of an
// odd width. Three channels: 0 ordinary, 1 the last four floats of the
// 4-pixel block, 2 the 1-pixel block.
struct RowTables {
  Grouping whole[8][3];  // [n][class]
  Grouping rem[8][3];
  Grouping pass0[3];
  Grouping passB[3];
};

inline const RowTables& row_tables(int nc) {
  static const auto build = [](int layout) {
    RowTables T;
    if (layout == 1) {
      const std::string q = "(t0 + t1) + (t2 + t3)";
      const char* K[8][3] = {
          {},
          {"t0", "t0", "t0"},
          {"t0 + t1", "t0 + t1", "t0 + t1"},
          {"(t0 + t2) + t1", "(t0 + t1) + t2", "(t0 + t2) + t1"},
          {"((t1 + t2) + t0) + t3", "Q", "Q"},
          {"(((t1 + t2) + t0) + t4) + t3", "Q + t4", "Q + t4"},
          {"((((t1 + t2) + t0) + t4) + t3) + t5", "(Q + t5) + t4", "(Q + t5) + t4"},
          {"(((((t1 + t2) + t0) + t4) + t3) + t6) + t5", "(Q + t5) + (t4 + t6)",
           "(Q + t5) + (t4 + t6)"}};
      const char* R[8][3] = {
          {},
          {"t0 + D", "t0 + D", "t0 + D"},
          {"(t0 + D) + t1", "(t0 + D) + t1", "(t0 + D) + t1"},
          {"((t0 + t2) + D) + t1", "(t0 + t1) + (t2 + D)", "(t0 + t2) + (t1 + D)"},
          {"(((t1 + t2) + D) + t0) + t3", "((t0 + t1) + D) + (t2 + t3)",
           "((t0 + t1) + D) + (t2 + t3)"},
          {"(((t1 + t2) + t0) + (t4 + D)) + t3", "(Q + D) + t4", "(Q + D) + t4"},
          {"(((((t1 + t2) + t0) + t4) + t3) + D) + t5", "(Q + t5) + (t4 + D)",
           "(Q + t5) + (t4 + D)"},
          {"((((((t1 + t2) + t0) + t4) + t3) + D) + t6) + t5", "(Q + t5) + ((t4 + D) + t6)",
           "(Q + t5) + ((t4 + D) + t6)"}};
      for (int n = 1; n < 8; ++n)
        for (int c = 0; c < 3; ++c) {
          T.whole[n][c] = Grouping(K[n][c], q);
          T.rem[n][c] = Grouping(R[n][c], q);
        }
      const std::string e = "(((((t1 + t2) + t0) + t4) + t3) + t6) + t5";
      const std::string o = "(Q + t5) + (t4 + t6)";
      T.pass0[0] = Grouping("(" + e + ") + t7", q);
      T.pass0[1] = T.pass0[2] = Grouping("(" + o + ") + t7", q);
      T.passB[0] = Grouping("((" + e + ") + D) + t7", q);
      T.passB[1] = T.passB[2] = Grouping("((" + o + ") + D) + t7", q);
    } else if (layout == 4) {
      const std::string q = "(t0 + t1) + (t2 + t3)";
      const char* K[8][2] = {{},
                             {"t0", "t0"},
                             {"t0 + t1", "t0 + t1"},
                             {"(t0 + t2) + t1", "(t0 + t1) + t2"},
                             {"Q", "Q"},
                             {"Q + t4", "Q + t4"},
                             {"Q + (t4 + t5)", "Q + (t4 + t5)"},
                             {"(Q + t6) + (t4 + t5)", "(Q + t4) + (t5 + t6)"}};
      const char* R[8][2] = {{},
                             {"t0 + D", "t0 + D"},
                             {"(t0 + D) + t1", "(t0 + t1) + D"},
                             {"((t2 + D) + t0) + t1", "(t0 + t1) + (t2 + D)"},
                             {"((t1 + D) + t0) + (t2 + t3)", "Q + D"},
                             {"(Q + D) + t4", "(Q + D) + t4"},
                             {"(Q + D) + (t4 + t5)", "(Q + D) + (t4 + t5)"},
                             {"((Q + D) + t6) + (t4 + t5)", "((Q + D) + t4) + (t5 + t6)"}};
      for (int n = 1; n < 8; ++n)
        for (int c = 0; c < 2; ++c) {
          T.whole[n][c] = Grouping(K[n][c], q);
          T.rem[n][c] = Grouping(R[n][c], q);
        }
      T.pass0[0] = Grouping("((Q + t7) + t6) + (t4 + t5)", q);
      T.pass0[1] = Grouping("((Q + t7) + t4) + (t5 + t6)", q);
      T.passB[0] = Grouping("(((Q + D) + t7) + t6) + (t4 + t5)", q);
      T.passB[1] = Grouping("(((Q + D) + t7) + t4) + (t5 + t6)", q);
    } else {
      const std::string q = "(t0 + t3) + (t1 + t2)";
      const char* K[8] = {"",
                          "t0",
                          "t0 + t1",
                          "t0 + (t1 + t2)",
                          "Q",
                          "((t0 + t4) + t3) + (t1 + t2)",
                          "(Q + t4) + t5",
                          "((Q + t4) + t5) + t6"};
      const char* R[8][3] = {
          {},
          {"t0 + D", "t0 + D", "t0 + D"},
          {"(t0 + D) + t1", "(t0 + t1) + D", "(t0 + D) + t1"},
          {"(t0 + D) + (t1 + t2)", "(t0 + (t1 + t2)) + D", "(t0 + D) + (t1 + t2)"},
          {"((t0 + D) + t3) + (t1 + t2)", "Q + D", "Q + D"},
          {"((t0 + (D + t4)) + t3) + (t1 + t2)", "(((t0 + t4) + t3) + (t1 + t2)) + D",
           "((t0 + t4) + t3) + ((t1 + t2) + D)"},
          {"((Q + D) + t4) + t5", "((Q + t4) + t5) + D", "((Q + D) + t4) + t5"},
          {"((Q + t4) + t5) + (t6 + D)", "(((Q + t4) + t5) + t6) + D",
           "((Q + t4) + t5) + (t6 + D)"}};
      for (int n = 1; n < 8; ++n)
        for (int c = 0; c < 3; ++c) {
          T.whole[n][c] = Grouping(K[n], q);
          T.rem[n][c] = Grouping(R[n][c], q);
        }
      T.pass0[0] = T.pass0[1] = T.pass0[2] = Grouping("((Q + t4) + t5) + (t6 + t7)", q);
      T.passB[0] = T.passB[2] = Grouping("(((Q + D) + t4) + t5) + (t6 + t7)", q);
      T.passB[1] = Grouping("(((Q + t4) + t5) + (t6 + t7)) + D", q);
    }
    return T;
  };
  static const RowTables t1 = build(1), t3 = build(3), t4 = build(4);
  return nc == 1 ? t1 : nc == 3 ? t3 : t4;
}

// Class of float f of a row of w pixels. eightFrom: the width from which a
// one-channel kernel takes 8-float steps (8 or 16).
inline int row_class(int nc, int64_t w, int64_t f, int64_t eightFrom) {
  if (nc == 1) {
    if (w >= eightFrom && f < (w & ~int64_t(7))) return 0;
    return f < (w & ~int64_t(1)) ? 1 : 2;
  }
  if (nc == 4) return f / 4 < (w & ~int64_t(1)) ? 0 : 1;
  const int64_t p8 = 3 * (w & ~int64_t(7));
  if (f < p8) return 0;
  if (w & 4) {
    if (f < p8 + 8) return 0;
    if (f < p8 + 12) return 1;
  }
  return f >= 3 * w - 3 && (w & 1) ? 2 : 0;
}

// The AVX row kernels on one row: n taps from origin s, coefficients end[-j].
// written: floats per pixel that are stored (3 for AC4).
inline void avx_row(const float* s, float* d, int64_t w, const float* end, int k, int nc,
                    int written) {
  const RowTables& T = row_tables(nc);
  const int64_t n = int64_t(nc) * w;
  auto prod = [&](int64_t f, int tap0, int count, float* t) {
    for (int j = 0; j < count; ++j) {
      const volatile float p = rd(s + f + int64_t(nc) * (tap0 + j)) * rd(end - (tap0 + j));
      t[j] = p;
    }
  };
  for (int64_t f = 0; f < n; ++f) {
    if (f % nc >= written) continue;
    float t[8];
    float v;
    if (k < 8) {
      prod(f, 0, k, t);
      v = T.whole[k][row_class(nc, w, f, k == 1 ? 8 : 16)].eval(t, 0.0f);
    } else {
      const int blocks = k & ~7, rest = k & 7;
      const int cls = row_class(nc, w, f, 8);
      prod(f, 0, 8, t);
      v = T.pass0[cls].eval(t, 0.0f);
      for (int b = 8; b < blocks; b += 8) {
        prod(f, b, 8, t);
        v = T.passB[cls].eval(t, v);
      }
      if (rest) {
        prod(f, blocks, rest, t);
        v = T.rem[rest][row_class(nc, w, f, rest == 1 ? 8 : 16)].eval(t, v);
      }
    }
    wr(d + f, v);
  }
}

// One product at a time from tap 0 (the SSE levels' buffered kernel and the
// plain sum), starting at +0.0.
inline void sequential_row(const float* s, float* d, int64_t w, const float* end, int k, int nc,
                           int written) {
  for (int64_t f = 0; f < int64_t(nc) * w; ++f) {
    if (f % nc >= written) continue;
    float acc = 0.0f;
    for (int j = 0; j < k; ++j) {
      const volatile float p = rd(s + f + int64_t(nc) * j) * rd(end - j);
      acc = acc + p;
    }
    wr(d + f, acc);
  }
}

// --------------------------------------------------------- column groupings
inline const Grouping& column_group(int n) {  // n = 1..7, 8 the 8-row block
  static const std::string q = "(t0 + t1) + (t2 + t3)";
  static const Grouping g[9] = {Grouping(),
                                Grouping("t0", q),
                                Grouping("t0 + t1", q),
                                Grouping("(t0 + t1) + t2", q),
                                Grouping("Q", q),
                                Grouping("t4 + Q", q),
                                Grouping("(t4 + t5) + Q", q),
                                Grouping("(t4 + t5) + (t6 + Q)", q),
                                Grouping("(t4 + t5) + (t6 + (t7 + Q))", q)};
  return g[n];
}

// The AVX column driver on one float: window values w[i] (row i from the
// origin), coefficients last[-i].
inline float avx_column_value(const float* w, const float* last, int kh) {
  float t[8];
  auto prod = [&](int r0, int count) {
    for (int i = 0; i < count; ++i) {
      const volatile float p = w[r0 + i] * rd(last - (r0 + i));
      t[i] = p;
    }
  };
  if (kh < 8) {
    prod(0, kh);
    return column_group(kh).eval(t, 0.0f);
  }
  float v = 0.0f;
  const int blocks = kh & ~7, rest = kh & 7;
  for (int b = 0; b < blocks; b += 8) {
    prod(b, 8);
    const volatile float S = column_group(8).eval(t, 0.0f);
    v = b == 0 ? float(S) : S + v;
  }
  if (rest) {
    prod(blocks, rest);
    const volatile float T = column_group(rest).eval(t, 0.0f);
    v = T + v;
  }
  return v;
}

inline float sequential_column_value(const float* w, const float* last, int kh) {
  float acc = 0.0f;
  for (int i = 0; i < kh; ++i) {
    const volatile float p = w[i] * rd(last - i);
    acc = acc + p;
  }
  return acc;
}

// The buffered column kernel's body float: (p0 + p1) + p2, then pairs, then
// the last row alone when kh - 3 is odd.
inline float body_column_value(const float* w, const float* last, int kh) {
  float p[1024];
  for (int i = 0; i < kh; ++i) {
    const volatile float q = w[i] * rd(last - i);
    p[i] = q;
  }
  volatile float a = p[0] + p[1];
  float d = a + p[2];
  int j = 3;
  for (; j + 1 < kh; j += 2) {
    const volatile float pair = p[j] + p[j + 1];
    d = pair + d;
  }
  if (j < kh) d = p[j] + d;
  return d;
}

// ----------------------------------------------------------- level members
using FilterFn = VxaStatus (*)(const Vxa32f*, int, Vxa32f*, int, VxaiSize, const Vxa32f*, int, int);

struct LevelMember {
  int levelId;  // 0 qa, 2 qc, 3 qd, 4 qe
  const char* prefix;
};
inline constexpr std::array<LevelMember, 4> kLevels{{{0, "qa"}, {2, "qc"}, {3, "qd"}, {4, "qe"}}};

// Layout indices: 0 C1, 1 C3, 2 C4, 3 AC4.
inline constexpr int kNc[4] = {1, 3, 4, 4};
inline constexpr int kWritten[4] = {1, 3, 4, 3};
inline constexpr const char* kLayoutName[4] = {"C1R", "C3R", "C4R", "AC4R"};

#define VXA_RC_MEMBERS(FN)                                                     \
  {                                                                            \
    {                                                                          \
      {&qa_##FN##_C1R, &qa_##FN##_C3R, &qa_##FN##_C4R, &qa_##FN##_AC4R},       \
          {&qc_##FN##_C1R, &qc_##FN##_C3R, &qc_##FN##_C4R, &qc_##FN##_AC4R},   \
          {&qd_##FN##_C1R, &qd_##FN##_C3R, &qd_##FN##_C4R, &qd_##FN##_AC4R}, { \
        &qe_##FN##_C1R, &qe_##FN##_C3R, &qe_##FN##_C4R, &qe_##FN##_AC4R        \
      }                                                                        \
    }                                                                          \
  }
inline const std::array<std::array<FilterFn, 4>, 4>& row_members() {
  static const std::array<std::array<FilterFn, 4>, 4> m = VXA_RC_MEMBERS(vxaiFilterRow_32f);
  return m;
}
inline const std::array<std::array<FilterFn, 4>, 4>& column_members() {
  static const std::array<std::array<FilterFn, 4>, 4> m = VXA_RC_MEMBERS(vxaiFilterColumn_32f);
  return m;
}
#undef VXA_RC_MEMBERS

// The level members this processor can run (index into kLevels).
inline std::vector<int> runnable_levels() {
  VxaCpuFeatureMask f = 0;
  vxaGetCpuFeatures(&f, nullptr);
  std::vector<int> out{0, 1, 2};  // SSE3, SSSE3, SSE4.1 on any x86-64 this suite runs on
  if ((f & 0x40) == 0) out.pop_back();
  if ((f & 0x300) == 0x300) out.push_back(3);
  return out;
}

// ------------------------------------------------------- expected results
// Image description of a reference call: floats, row steps in floats.
struct Plane {
  const float* p;  // first pixel of the region
  int64_t stepF;
};

// Expected row filter result of member (level, layout) for a region, the
// region's destination written into dst (stepF floats a row).
inline void expected_row(int levelId, int layout, Plane src, float* dst, int64_t dstStepF,
                         int64_t w, int64_t h, const float* kernel, int k, int xAnchor) {
  const int nc = kNc[layout], written = kWritten[layout];
  const float* end = kernel + k - 1;
  for (int64_t y = 0; y < h; ++y) {
    const float* origin = src.p + src.stepF * y + (int64_t(xAnchor) - k + 1) * nc;
    float* d = dst + dstStepF * y;
    const bool avx = levelId == 4 && (nc == 1 || w >= 2);
    if (avx)
      avx_row(origin, d, w, end, k, nc, written);
    else
      sequential_row(origin, d, w, end, k, nc, written);
  }
}

// Expected column result. floats per row: pixels * nc; the buffered kernel
// splits each row by the source address of its top window row.
inline void expected_column(int levelId, int layout, Plane src, float* dst, int64_t dstStepF,
                            int64_t w, int64_t h, const float* kernel, int kh, int yAnchor) {
  const int nc = kNc[layout];
  const bool ac4 = layout == 3;
  const int64_t n = int64_t(nc) * w;
  const float* last = kernel + kh - 1;
  // Which path the band takes (the widened width counts for C3 and C4).
  const int64_t bandW = ac4 ? w : n;
  enum { kPlain, kAvx, kBuffered } path = kPlain;
  if (levelId == 4 && bandW >= 8)
    path = kAvx;
  else if (kh >= 3 && (ac4 ? w >= 4 : (levelId != 4 && n >= 16)))
    path = kBuffered;
  // The buffered kernel declines on a source row off a 4-byte boundary (the
  // callers here keep every row of a band at one alignment).
  if (path == kBuffered &&
      (reinterpret_cast<uintptr_t>(src.p - src.stepF * (int64_t(kh) - 1 - yAnchor)) & 3))
    path = kPlain;
  std::vector<float> win(static_cast<size_t>(kh));
  for (int64_t y = 0; y < h; ++y) {
    const float* top = src.p + src.stepF * (y - (int64_t(kh) - 1 - yAnchor));
    float* d = dst + dstStepF * y;
    int64_t head = 0, body = 0;
    if (path == kBuffered) {
      const unsigned mis = unsigned(reinterpret_cast<uintptr_t>(top) & 15);
      head = mis ? (16 - mis) / 4 : 0;
      if (head > n) head = n;
      body = (n - head) & ~int64_t(15);
    }
    for (int64_t f = 0; f < n; ++f) {
      if (ac4 && f % 4 == 3) continue;
      for (int i = 0; i < kh; ++i) win[size_t(i)] = rd(top + src.stepF * i + f);
      float v;
      if (path == kAvx)
        v = avx_column_value(win.data(), last, kh);
      else if (path == kBuffered && f >= head && f < head + body)
        v = body_column_value(win.data(), last, kh);
      else
        v = sequential_column_value(win.data(), last, kh);
      wr(d + f, v);
    }
  }
}

// ------------------------------------------------------------- guard pages
// Rows that each sit in their own page with an inaccessible page before and
// after it: row y starts `lead` bytes into its page, so a row placed to end
// at the page end faults on any read past its last float.
class PagedRows {
 public:
  PagedRows(int rows, int64_t rowBytes, bool endAtPage) : rows_(rows) {
    page_ = sysconf(_SC_PAGESIZE);
    dataPages_ = (rowBytes + page_ - 1) / page_;
    if (dataPages_ < 1) dataPages_ = 1;
    stride_ = (dataPages_ + 1) * page_;
    total_ = page_ + stride_ * rows;
    base_ = static_cast<uint8_t*>(
        mmap(nullptr, size_t(total_), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (base_ == MAP_FAILED) throw std::runtime_error("mmap");
    for (int y = 0; y < rows; ++y)
      mprotect(base_ + page_ + stride_ * y, size_t(dataPages_ * page_), PROT_READ | PROT_WRITE);
    lead_ = endAtPage ? dataPages_ * page_ - rowBytes : 0;
  }
  ~PagedRows() { munmap(base_, size_t(total_)); }
  PagedRows(const PagedRows&) = delete;
  PagedRows& operator=(const PagedRows&) = delete;
  float* row(int y) { return reinterpret_cast<float*>(base_ + page_ + stride_ * y + lead_); }
  int step() const { return int(stride_); }

 private:
  int rows_;
  int64_t page_, dataPages_, stride_, total_, lead_ = 0;
  uint8_t* base_ = nullptr;
};

}  // namespace vxatest::rowcol
