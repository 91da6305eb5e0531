// The aligned allocator, the replaceable allocator pointers and the typed
// allocation members at every level.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "support/levels.h"
#include "vxakit/core.h"

namespace {

// Checks that the aligned allocator turns a length into one request to i_malloc and hands the same
// raw block back to i_free. The fixture points both hooks at this spy for the length of a test and
// then puts the saved pointers back. The hooks are plain function pointers with no context
// argument, so the spy keeps its records in static members, which SetUp clears. Tests read those
// records after each call, and clear them again when one test makes several rounds.
struct AllocSpy {
  static inline std::vector<size_t> requests;
  static inline std::vector<void*> freed;
  static inline bool aligned = false;
  static void* malloc_(size_t n) {
    requests.push_back(n);
    // std::aligned_alloc wants a size that is a multiple of the alignment, so 140 bytes become
    // 160.
    if (aligned) return std::aligned_alloc(32, (n + 31) / 32 * 32);
    return std::malloc(n);
  }
  static void free_(void* p) {
    freed.push_back(p);
    std::free(p);
  }
};

class Alloc : public ::testing::Test {
 protected:
  void SetUp() override {
    savedMalloc = i_malloc;
    savedFree = i_free;
    i_malloc = AllocSpy::malloc_;
    i_free = AllocSpy::free_;
    AllocSpy::requests.clear();
    AllocSpy::freed.clear();
    AllocSpy::aligned = false;
  }
  void TearDown() override {
    i_malloc = savedMalloc;
    i_free = savedFree;
  }
  void* (*savedMalloc)(size_t) = nullptr;
  void (*savedFree)(void*) = nullptr;
};

// The eight bytes just below an aligned block hold the address that i_malloc returned. Read them
// before the block is freed.
uintptr_t raw_of(void* p) { return *reinterpret_cast<uintptr_t*>(static_cast<char*>(p) - 8); }

}  // namespace

TEST_F(Alloc, NonPositiveLengthsNeverReachTheAllocator) {
  EXPECT_EQ(vxaMalloc(0), nullptr);
  EXPECT_EQ(vxaMalloc(-5), nullptr);
  // A length cast to size_t before its sign is tested would turn INT_MIN into a huge request.
  EXPECT_EQ(vxaMalloc(INT_MIN), nullptr);
  EXPECT_TRUE(AllocSpy::requests.empty());
  vxaFree(nullptr);
  vxasFree(nullptr);
  EXPECT_TRUE(AllocSpy::freed.empty());
}

TEST_F(Alloc, BlockLayout) {
  void* p = vxaMalloc(1);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(AllocSpy::requests.size(), 1u);
  EXPECT_EQ(AllocSpy::requests[0], 41u);
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  EXPECT_EQ(a % 32, 0u);
  EXPECT_GE(a - raw_of(p), 8u);
  // The result is the first multiple of 32 at or above raw + 8. The gap is therefore 8 to 39
  // bytes, which is why 40 extra bytes are requested.
  EXPECT_LE(a - raw_of(p), 39u);
  const uintptr_t raw = raw_of(p);
  vxaFree(p);
  ASSERT_EQ(AllocSpy::freed.size(), 1u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(AllocSpy::freed[0]), raw);

  AllocSpy::aligned = true;
  void* q = vxaMalloc(100);
  ASSERT_NE(q, nullptr);
  // With raw already on a 32-byte boundary, raw + 8 rounds up to raw + 32.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(q) - raw_of(q), 32u);
  vxaFree(q);
}

TEST_F(Alloc, LargestLengthIsFormedIn64Bits) {
  i_malloc = [](size_t n) -> void* {
    AllocSpy::requests.push_back(n);
    return nullptr;
  };
  EXPECT_EQ(vxaMalloc(INT_MAX), nullptr);
  ASSERT_EQ(AllocSpy::requests.size(), 1u);
  // INT_MAX + 40 is 2147483687, which does not fit in an int, so the sum must be widened first.
  EXPECT_EQ(AllocSpy::requests[0], size_t(INT_MAX) + 40);
}

TEST_F(Alloc, TypedMembersAtEveryLevel) {
  struct Typed {
    const char* name;
    void* (*fn[5])(int);
    size_t elem;
  };
  auto f8 = [](auto fn) { return reinterpret_cast<void* (*)(int)>(fn); };
  const Typed typed[] = {
      {"8u", {f8(qa_vxasMalloc_8u), f8(qb_vxasMalloc_8u), f8(qc_vxasMalloc_8u), f8(qd_vxasMalloc_8u), f8(qe_vxasMalloc_8u)}, 1},
      {"16u", {f8(qa_vxasMalloc_16u), nullptr, f8(qc_vxasMalloc_16u), f8(qd_vxasMalloc_16u), f8(qe_vxasMalloc_16u)}, 2},
      {"32s", {f8(qa_vxasMalloc_32s), f8(qb_vxasMalloc_32s), f8(qc_vxasMalloc_32s), f8(qd_vxasMalloc_32s), f8(qe_vxasMalloc_32s)}, 4},
      {"32f", {f8(qa_vxasMalloc_32f), f8(qb_vxasMalloc_32f), f8(qc_vxasMalloc_32f), f8(qd_vxasMalloc_32f), f8(qe_vxasMalloc_32f)}, 4},
      {"64f", {f8(qa_vxasMalloc_64f), nullptr, f8(qc_vxasMalloc_64f), f8(qd_vxasMalloc_64f), f8(qe_vxasMalloc_64f)}, 8},
  };
  void (*frees[5])(void*) = {qa_vxasFree, qb_vxasFree, qc_vxasFree, qd_vxasFree, qe_vxasFree};
  for (const Typed& t : typed) {
    for (int l = 0; l < 5; ++l) {
      // The second level has no 16u or 64f member, marked by nullptr in the table.
      if (!t.fn[l]) continue;
      SCOPED_TRACE(testing::Message() << t.name << " level " << l);
      AllocSpy::requests.clear();
      EXPECT_EQ(t.fn[l](0), nullptr);
      EXPECT_EQ(t.fn[l](-1), nullptr);
      EXPECT_TRUE(AllocSpy::requests.empty());
      void* p = t.fn[l](3);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
      ASSERT_EQ(AllocSpy::requests.size(), 1u);
      EXPECT_EQ(AllocSpy::requests[0], 3 * t.elem + 40);
      frees[l](p);
      EXPECT_EQ(AllocSpy::freed.size(), 1u);
      // SetUp runs once per test, so the size check above needs this reset before the next level.
      AllocSpy::freed.clear();
      // A byte count beyond 2^31 - 1 gives null, never a short block.
      if (t.elem > 1) {
        AllocSpy::requests.clear();
        // For 4-byte elements this is 536870912, and 536870912 * 4 is exactly 2^31, one past the
        // limit.
        EXPECT_EQ(t.fn[l](int(INT_MAX / t.elem) + 1), nullptr);
        EXPECT_TRUE(AllocSpy::requests.empty());
      }
    }
  }
}

TEST_F(Alloc, DispatchedTypedFunctionsUseTheReplacement) {
  vxatest::for_each_level([](const vxatest::Level&) {
    // Each pass makes four requests, so the count of one below holds only from an empty list.
    AllocSpy::requests.clear();
    Vxa64f* p = vxasMalloc_64f(3);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(AllocSpy::requests.size(), 1u);
    EXPECT_EQ(AllocSpy::requests[0], 64u);
    vxasFree(p);
    Vxa8u* b = vxasMalloc_8u(7);
    Vxa16u* w = vxasMalloc_16u(7);
    Vxa32f* f = vxasMalloc_32f(7);
    EXPECT_NE(b, nullptr);
    EXPECT_NE(w, nullptr);
    EXPECT_NE(f, nullptr);
    vxasFree(b);
    vxasFree(w);
    vxasFree(f);
  });
}
