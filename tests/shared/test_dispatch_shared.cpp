// The shared library as a host sees it: dispatch through the stubs and the
// exported tables, and interposition of level members by the host.
#include <gtest/gtest.h>

#include <cstdint>

#include "support/levels.h"
#include "vxakit/vxakit.h"

// The host defines level members of its own; the dynamic linker puts them in
// the library's tables in place of the library's members.
static Vxa8u g_marker[6];
extern "C" void* vxasMalloc_8u_arraddr[6];
extern "C" void* vxasMalloc_16u_arraddr[6];
extern "C" void* vxasMalloc_32f_arraddr[6];
extern "C" void* vxasMalloc_64f_arraddr[6];
extern "C" void* vxasFree_arraddr[6];
// Read before any test runs: the index the load-time constructor chose.
static const uint32_t g_indexAtLoad = vxaJumpIndexForMergedLibs;
extern "C" Vxa8u* qa_vxasMalloc_8u(int len) { return len == -777 ? &g_marker[0] : nullptr; }
extern "C" Vxa8u* qc_vxasMalloc_8u(int len) { return len == -777 ? &g_marker[2] : nullptr; }
extern "C" Vxa8u* qd_vxasMalloc_8u(int len) { return len == -777 ? &g_marker[4] : nullptr; }
extern "C" Vxa8u* qe_vxasMalloc_8u(int len) { return len == -777 ? &g_marker[5] : nullptr; }

TEST(SharedDispatch, InterposedMembersFillTheTable) {
  vxatest::LevelRestore restore;
  EXPECT_EQ(vxasMalloc_8u_arraddr[5], reinterpret_cast<void*>(&qe_vxasMalloc_8u));
  const int expected[6] = {0, 0, 2, 2, 4, 5};
  for (uint32_t idx = 0; idx < 6; ++idx) {
    vxaJumpIndexForMergedLibs = idx;
    EXPECT_EQ(vxasMalloc_8u(-777), &g_marker[expected[idx]]) << "index " << idx;
  }
}

TEST(SharedDispatch, SlotRuleOfTheTables) {
  void** tables[] = {vxasMalloc_16u_arraddr, vxasMalloc_32f_arraddr, vxasMalloc_64f_arraddr,
                     vxasFree_arraddr};
  void* members[][6] = {
      {(void*)qa_vxasMalloc_16u, (void*)qa_vxasMalloc_16u, (void*)qc_vxasMalloc_16u,
       (void*)qc_vxasMalloc_16u, (void*)qd_vxasMalloc_16u, (void*)qe_vxasMalloc_16u},
      {(void*)qa_vxasMalloc_32f, (void*)qa_vxasMalloc_32f, (void*)qc_vxasMalloc_32f,
       (void*)qc_vxasMalloc_32f, (void*)qd_vxasMalloc_32f, (void*)qe_vxasMalloc_32f},
      {(void*)qa_vxasMalloc_64f, (void*)qa_vxasMalloc_64f, (void*)qc_vxasMalloc_64f,
       (void*)qc_vxasMalloc_64f, (void*)qd_vxasMalloc_64f, (void*)qe_vxasMalloc_64f},
      {(void*)qa_vxasFree, (void*)qa_vxasFree, (void*)qc_vxasFree, (void*)qc_vxasFree,
       (void*)qd_vxasFree, (void*)qe_vxasFree},
  };
  for (int t = 0; t < 4; ++t)
    for (int s = 0; s < 6; ++s) EXPECT_EQ(tables[t][s], members[t][s]) << t << " slot " << s;
}

TEST(SharedDispatch, LoadTimeConstructorInitialised) {
  // The constructor enabled the AVX level and ran the automatic choice.
  vxatest::LevelRestore restore;
  vxaInit();
  EXPECT_NE(g_indexAtLoad, 0u);
  EXPECT_EQ(vxaJumpIndexForMergedLibs, g_indexAtLoad);
  EXPECT_EQ(vxaIsCpuEnabled(70), 1);
}
