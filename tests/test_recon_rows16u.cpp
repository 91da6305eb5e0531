// The 16u row routines of the SSE4.1 and AVX levels against the
// element-by-element recurrence, at many widths and destination alignments.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "support/recon_api.h"

using namespace vxatest;
using namespace vxatest::recon;

namespace {

using RevFn = int (*)(const Vxa16u*, Vxa16u*, int);
using RevCheckFn = unsigned (*)(const Vxa16u*, Vxa16u*, int, Vxa8u*);
using FwdCheckFn = unsigned (*)(const Vxa16u*, const Vxa16u*, Vxa16u*, int, Vxa8u*);
using BwdCheckFn = int (*)(const Vxa16u*, const Vxa16u*, Vxa16u*, int, Vxa8u*);

// One operation at one level: the four routines under test together with the erode flag that
// selects the matching reference in recurrence(). The tests ignore the routines' return values and
// judge a change only by the Vxa8u flag.
struct RowSet {
  int level;
  const char* prefix;
  bool erode;
  RevFn rev;
  RevCheckFn revCheck;
  FwdCheckFn fwdCheck;
  BwdCheckFn bwdCheck;
};

// op is pasted into the routine names while erode only steers recurrence(), so the two must agree:
// Dilate with true would compare a dilation against the erosion reference. For example, (qd, 3,
// Dilate, false) takes the address of qd_ownDilateForwardRev02_16u_C1R.
#define VXA_ROWSET(lv, id, op, erode)                                                     \
  RowSet {                                                                                \
    id, #lv, erode, &lv##_own##op##ForwardRev02_16u_C1R,                                  \
        &lv##_own##op##ForwardCheckRev02_16u_C1R, &lv##_own##op##ForwardCheck02_16u_C1R, \
        &lv##_own##op##BackwardCheck02_16u_C1R                                            \
  }

// Unsupported levels are dropped here, before a test can call their routines. If none is
// supported, the list is empty and the loops over it run no cases.
std::vector<RowSet> row_sets() {
  std::vector<RowSet> all{VXA_ROWSET(qd, 3, Dilate, false), VXA_ROWSET(qe, 4, Dilate, false),
                          VXA_ROWSET(qd, 3, Erode, true), VXA_ROWSET(qe, 4, Erode, true)};
  std::vector<RowSet> out;
  for (const RowSet& s : all)
    if (level_supported(s.level)) out.push_back(s);
  return out;
}

// The recurrence: v starts at the first input element in the direction of
// travel; each step clamps it (dilation: min(max(v, in), mask); erosion:
// max(min(v, in), mask)). Returns whether dst changed.
bool recurrence(bool erode, bool backward, const std::vector<Vxa16u>& in,
                const std::vector<Vxa16u>& mask, std::vector<Vxa16u>& dst) {
  const int n = int(in.size());
  // Needs a row of at least one element. Seeding with the first input makes the first step give
  // plain min(in, mask) for dilation or max(in, mask) for erosion.
  Vxa16u v = backward ? in[n - 1] : in[0];
  bool changed = false;
  for (int i = 0; i < n; ++i) {
    const int x = backward ? n - 1 - i : i;
    v = erode ? std::max(std::min(v, in[x]), mask[x]) : std::min(std::max(v, in[x]), mask[x]);
    // The comparison must come before the store, since it needs the old dst value. It covers the
    // whole row, so one differing element is enough to report a change.
    changed |= v != dst[x];
    dst[x] = v;
  }
  return changed;
}

// Rows placed at a chosen element offset from a 16-byte boundary, with
// guard elements on both sides.
struct Placed {
  std::vector<Vxa16u> store;
  int start, n;
  Placed(const std::vector<Vxa16u>& v, int offsetElems) : n(int(v.size())) {
    // start is at most 16 + 7 + 7 = 30 when the offset is 0 to 7, so 48 extra elements leave at
    // least 16 guards before the row and 18 after it.
    store.assign(v.size() + 48, 0xBEEF);
    const uintptr_t a = reinterpret_cast<uintptr_t>(store.data());
    // Elements to skip to reach the next 16-byte boundary: an address 10 bytes past one needs 6
    // bytes, or 3 elements. The outer % 16 turns a full 16 into 0 when the address is already
    // aligned.
    const int toBoundary = int(((16 - a % 16) % 16) / 2);
    start = 16 + toBoundary + offsetElems;
    std::copy(v.begin(), v.end(), store.begin() + start);
  }
  Vxa16u* p() { return store.data() + start; }
  std::vector<Vxa16u> values() const { return {store.begin() + start, store.begin() + start + n}; }
  bool guards() const {
    // Elements inside the row are skipped because they may hold any value.
    for (int i = 0; i < int(store.size()); ++i)
      if ((i < start || i >= start + n) && store[i] != 0xBEEF) return false;
    return true;
  }
};

// Each case runs recurrence() on a plain vector and the routine on a Placed copy of the same data,
// then compares values, change flag and guards.
TEST(ReconRows16u, MatchTheRecurrence) {
  // The fixed seed repeats the sequence, but one generator feeds all the loops, so changing a
  // width or a row set also changes the data of every later case.
  std::mt19937 g(321);
  const int widths[] = {1, 2, 3, 7, 10, 11, 12, 15, 16, 17, 23, 24, 31, 64, 100, 257};
  for (const RowSet& s : row_sets())
    for (int w : widths)
      for (int off = 0; off < 8; ++off)
        for (int kind = 0; kind < 3; ++kind) {
          SCOPED_TRACE(testing::Message() << s.prefix << (s.erode ? " erode" : " dilate")
                                          << " width " << w << " offset " << off << " kind "
                                          << kind);
          // Kinds: random values; sparse peaks that travel across blocks;
          // extremes 0 and 65535.
          std::uniform_int_distribution<int> any(0, 65535), pct(0, 99);
          std::vector<Vxa16u> in(w), mask(w), dst(w);
          for (int x = 0; x < w; ++x) {
            if (kind == 0) {
              in[x] = Vxa16u(any(g));
              mask[x] = Vxa16u(any(g));
            } else if (kind == 1) {
              // Peaks of 60000 to 64999 pass unchanged under the usual mask of 65486 or more,
              // until a low mask value cuts them. After a cut to 120, inputs below 100 cannot
              // raise the running value again.
              in[x] = pct(g) < 8 ? Vxa16u(60000 + any(g) % 5000) : Vxa16u(any(g) % 100);
              mask[x] = pct(g) < 10 ? Vxa16u(any(g) % 30000) : Vxa16u(65535 - any(g) % 50);
            } else {
              // These two values swap order if compared as signed 16-bit numbers, where 65535
              // reads as -1.
              in[x] = pct(g) < 50 ? 0 : 65535;
              mask[x] = pct(g) < 50 ? 0 : 65535;
            }
            dst[x] = Vxa16u(any(g));
          }
          // Rev forms: the marker is its own input.
          {
            std::vector<Vxa16u> want = in;
            recurrence(s.erode, false, in, mask, want);
            Placed m(in, off);
            s.rev(mask.data(), m.p(), w);
            EXPECT_EQ(m.values(), want);
            EXPECT_TRUE(m.guards());
          }
          {
            std::vector<Vxa16u> want = in;
            const bool ch = recurrence(s.erode, false, in, mask, want);
            Placed m(in, off);
            // 7 is neither valid result, so the routine has to write the flag whether or not the
            // row changed.
            Vxa8u flag = 7;
            s.revCheck(mask.data(), m.p(), w, &flag);
            EXPECT_EQ(m.values(), want);
            EXPECT_EQ(flag, ch ? 1 : 0);
            EXPECT_TRUE(m.guards());
          }
          // Forward and backward checks from a separate input row, and with
          // the destination as its own input.
          for (bool backward : {false, true})
            for (bool self : {false, true}) {
              // With self set, src refers to dst itself. The reference writes to the separate copy
              // want, so dst still holds the original values when Placed copies it below.
              const std::vector<Vxa16u>& src = self ? dst : in;
              std::vector<Vxa16u> want = dst;
              const bool ch = recurrence(s.erode, backward, src, mask, want);
              Placed m(dst, off);
              // Starts at 1, so an unchanged row passes only if the routine clears it.
              Vxa8u flag = 1;
              const Vxa16u* pIn = self ? m.p() : in.data();
              if (backward)
                s.bwdCheck(pIn, mask.data(), m.p(), w, &flag);
              else
                s.fwdCheck(pIn, mask.data(), m.p(), w, &flag);
              EXPECT_EQ(m.values(), want) << (backward ? "backward" : "forward") << " self "
                                          << self;
              EXPECT_EQ(flag, ch ? 1 : 0);
              EXPECT_TRUE(m.guards());
            }
        }
}

// Rows may start at odd byte addresses: the routines read and write such
// rows element by element without typed access (checked by UBSan builds).
TEST(ReconRows16u, RowsAtOddByteAddresses) {
  std::mt19937 g(77);
  std::uniform_int_distribution<int> any(0, 65535);
  for (const RowSet& s : row_sets())
    for (int w : {1, 7, 10, 11, 17, 64}) {
      SCOPED_TRACE(testing::Message() << s.prefix << " width " << w);
      std::vector<Vxa16u> in(w), mask(w);
      for (int x = 0; x < w; ++x) in[x] = Vxa16u(any(g)), mask[x] = Vxa16u(any(g));
      // The extra byte lets each row start at byte 1 of its buffer, which puts every 16-bit
      // element at an odd address.
      std::vector<uint8_t> mb(2 * w + 1), db(2 * w + 1), ib(2 * w + 1);
      std::memcpy(mb.data() + 1, mask.data(), 2 * w);
      std::memcpy(ib.data() + 1, in.data(), 2 * w);
      const auto* pMask = reinterpret_cast<const Vxa16u*>(mb.data() + 1);
      const auto* pIn = reinterpret_cast<const Vxa16u*>(ib.data() + 1);
      auto* pDst = reinterpret_cast<Vxa16u*>(db.data() + 1);
      std::vector<Vxa16u> got(w);
      {
        std::vector<Vxa16u> want = in;
        recurrence(s.erode, false, in, mask, want);
        std::memcpy(db.data() + 1, in.data(), 2 * w);
        s.rev(pMask, pDst, w);
        // Copied out bytewise, because reading through the misaligned pDst here would be undefined
        // behaviour.
        std::memcpy(got.data(), db.data() + 1, 2 * w);
        EXPECT_EQ(got, want);
      }
      for (bool backward : {false, true}) {
        std::vector<Vxa16u> want(w, 0);
        const bool ch = recurrence(s.erode, backward, in, mask, want);
        // The flag is relative to the old destination, so db must start at zero like want. It
        // still holds the result of the preceding block or direction.
        std::fill(db.begin(), db.end(), 0);
        Vxa8u flag = 1;
        if (backward)
          s.bwdCheck(pIn, pMask, pDst, w, &flag);
        else
          s.fwdCheck(pIn, pMask, pDst, w, &flag);
        std::memcpy(got.data(), db.data() + 1, 2 * w);
        EXPECT_EQ(got, want) << (backward ? "backward" : "forward");
        EXPECT_EQ(flag, ch ? 1 : 0);
      }
    }
}

TEST(ReconRows16u, WorkedExamples) {
  for (const RowSet& s : row_sets()) {
    SCOPED_TRACE(s.prefix);
    Vxa8u flag = 1;
    if (!s.erode) {
      std::vector<Vxa16u> in{9, 0, 0, 0, 0}, mask{9, 9, 2, 9, 9}, dst(5, 0);
      s.fwdCheck(in.data(), mask.data(), dst.data(), 5, &flag);
      EXPECT_EQ(dst, (std::vector<Vxa16u>{9, 9, 2, 2, 2}));
      // Going backward, the 9 at the right end is the seed and the mask of 9 never cuts it, so it
      // fills the row.
      std::vector<Vxa16u> in2{0, 0, 0, 0, 9}, mask2(5, 9), dst2(5, 0);
      s.bwdCheck(in2.data(), mask2.data(), dst2.data(), 5, &flag);
      EXPECT_EQ(dst2, (std::vector<Vxa16u>{9, 9, 9, 9, 9}));
      // Width 1: min(in, mask); nothing changes, the flag is cleared.
      std::vector<Vxa16u> one{5}, k{5};
      // Set again because the calls above share this variable; the 0 expected below must come from
      // this call.
      flag = 1;
      s.fwdCheck(one.data(), k.data(), one.data(), 1, &flag);
      EXPECT_EQ(flag, 0);
    } else {
      // The running value is 0, 0, then max(min(0, 9), 5) = 5 at the raised mask, and it stays 5
      // because max(min(5, 9), 0) = 5.
      std::vector<Vxa16u> in{0, 9, 9, 9}, mask{0, 0, 5, 0}, dst(4, 0);
      s.fwdCheck(in.data(), mask.data(), dst.data(), 4, &flag);
      EXPECT_EQ(dst, (std::vector<Vxa16u>{0, 0, 5, 5}));
    }
  }
}

}  // namespace
