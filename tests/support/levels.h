// Runs a test body once per processor level this machine supports, forcing
// each level through the core interface, and restores the detected level.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "vxakit/core.h"

namespace vxatest {

struct Level {
  int id;              // 0 qa, 1 qb, 2 qc, 3 qd, 4 qe
  const char* prefix;  // "qa" ... "qe"
  int cpuCode;         // the code vxaInitCpu forces it with
  uint32_t index;      // the dispatch index that code selects
  VxaCpuFeatureMask needs;
};

inline const std::array<Level, 5>& all_levels() {
  static const std::array<Level, 5> levels{{{0, "qa", 0, 1, 0x8},
                                            {1, "qb", 33, 2, 0x18},
                                            {2, "qc", 36, 3, 0x18},
                                            {3, "qd", 37, 4, 0x58},
                                            {4, "qe", 70, 5, 0x358}}};
  return levels;
}

// The levels whose instructions this processor has.
inline std::vector<Level> supported_levels() {
  VxaCpuFeatureMask f = 0;
  vxaGetCpuFeatures(&f, nullptr);
  std::vector<Level> out;
  for (const Level& l : all_levels())
    if ((f & l.needs) == l.needs) out.push_back(l);
  return out;
}

// Restores automatic initialisation when it leaves scope.
struct LevelRestore {
  ~LevelRestore() { vxaInit(); }
};

// body(const Level&) runs with the dispatch index of each supported level.
template <class Body>
void for_each_level(Body&& body) {
  LevelRestore restore;
  for (const Level& l : supported_levels()) {
    SCOPED_TRACE(testing::Message() << "level " << l.prefix);
    ASSERT_EQ(vxaInitCpu(l.cpuCode), vxaStsNoErr);
    body(l);
  }
}

// The five members of a name that every level exports, by level id.
#define VXA_MEMBERS(name) \
  (std::array{&qa_##name, &qb_##name, &qc_##name, &qd_##name, &qe_##name})

}  // namespace vxatest
