// Version records: the member each dispatch index runs, the SSE4.1 level's
// SSE4.2 switch, the record texts and the library's exported version.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <string_view>

#include "core/build_date.h"
#include "support/fake_cpu.h"
#include "support/levels.h"
#include "vxakit/core.h"

using namespace vxatest;
using namespace vxatest::cpubits;

namespace {

const char* name_of(const VxaLibraryVersion* v) { return v->libraryName; }

bool is_date(const char* s) {
  // The expression is static, so it is compiled once and not for each record. The day needs two
  // digits: "Dec 06 2026" matches, while "Dec  6 2026" with a blank does not.
  static const std::regex re("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                             "(0[1-9]|[12][0-9]|3[01]) [0-9]{4}");
  return std::regex_match(s, re);
}

// The compiler pads a one-digit day with a blank; the records carry a zero.
static_assert(std::string_view(vxa::core::build_date("Dec  6 2026").text) == "Dec 06 2026");
// A two-digit day has to pass through unchanged.
static_assert(std::string_view(vxa::core::build_date("Jan 31 2027").text) == "Jan 31 2027");

}  // namespace

TEST(LibVersion, EachMemberReturnsItsLevelsRecord) {
  const auto members = VXA_MEMBERS(vxaiGetLibVersion);
  const char* codes[] = {"qa", "qb", "qc", "qd", "qe"};
  const VxaLibraryVersion* qa = members[0]();
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(codes[i]);
    const VxaLibraryVersion* v = members[i]();
    ASSERT_NE(v, nullptr);
    // Two letters are compared and the following two bytes must be zero, so the code fills a
    // four-byte field.
    EXPECT_EQ(std::memcmp(v->levelCode, codes[i], 2), 0);
    EXPECT_EQ(v->levelCode[2], '\0');
    EXPECT_EQ(v->levelCode[3], '\0');
    EXPECT_EQ(v, members[i]()) << "one constant record";
    // Same numbers and version text at every level.
    EXPECT_EQ(v->versionMajor, qa->versionMajor);
    EXPECT_EQ(v->versionMinor, qa->versionMinor);
    EXPECT_EQ(v->buildMajor, qa->buildMajor);
    EXPECT_EQ(v->buildMinor, qa->buildMinor);
    EXPECT_STREQ(v->versionText, qa->versionText);
    char text[80];
    // Rebuilding the text from the four numbers keeps the two forms of the version from drifting
    // apart.
    std::snprintf(text, sizeof text, "%d.%d build %d.%d", v->versionMajor, v->versionMinor,
                  v->buildMajor, v->buildMinor);
    EXPECT_STREQ(v->versionText, text);
    EXPECT_TRUE(is_date(v->buildDateText)) << v->buildDateText;
  }
}

TEST(LibVersion, MembersOtherThanSse41IgnoreTheEnabledFeatures) {
  // The enabled-feature mask belongs to the library, not to this test, so the guard has to exist
  // before the first change.
  LevelRestore restore;
  const auto members = VXA_MEMBERS(vxaiGetLibVersion);
  // Index 3 has no fixed name, because that member chooses between two records; the loop leaves it
  // out and it is checked separately.
  const char* names[] = {"vxaiqa_t.a", "vxaiqb_t.a", "vxaiqc_t.a", nullptr, "vxaiqe_t.a"};
  for (VxaCpuFeatureMask mask : {VxaCpuFeatureMask(0), VxaCpuFeatureMask(0x80),
                                 VxaCpuFeatureMask(0x1FFF)}) {
    SCOPED_TRACE(mask);
    vxaSetCpuFeaturesMask(mask);
    for (int i : {0, 1, 2, 4}) EXPECT_STREQ(name_of(members[i]()), names[i]);
    // Bit 0x80 alone decides: 0 gives the plain name, while 0x80 and 0x1FFF, which contains it,
    // give the name with the plus sign.
    EXPECT_STREQ(name_of(qd_vxaiGetLibVersion()), mask & 0x80 ? "vxaiqd_t.a+" : "vxaiqd_t.a");
  }
}

// The stub follows the dispatch index: qb at index 2, qc at 3, and at index 4
// the SSE4.2 bit of the enabled-feature mask chooses the record.
TEST(LibVersion, DispatchByForcedLevel) {
  LevelRestore restore;
  struct Case {
    VxaCpuCode code;
    uint32_t index;
    const char* name;
  } cases[] = {
      {0, 1, "vxaiqa_t.a"},  {33, 2, "vxaiqb_t.a"},  {36, 3, "vxaiqc_t.a"},
      {35, 4, "vxaiqd_t.a"}, {68, 4, "vxaiqd_t.a"},  {37, 4, "vxaiqd_t.a+"},
      {38, 4, "vxaiqd_t.a+"}, {69, 4, "vxaiqd_t.a+"}, {70, 5, "vxaiqe_t.a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_EQ(vxaInitCpu(c.code), vxaStsNoErr);
    // Six of the nine codes share index 4, so the index alone cannot tell the two records apart
    // and the name has to be checked too.
    ASSERT_EQ(vxaJumpIndexForMergedLibs, c.index);
    EXPECT_STREQ(name_of(vxaiGetLibVersion()), c.name);
    EXPECT_EQ(vxaiGetLibVersion(), vxaiGetLibVersion());
  }
  ASSERT_EQ(vxaInitCpu(33), vxaStsNoErr);
  // Equal addresses show that the stub ran this very member, not another one with a similar
  // record.
  EXPECT_EQ(vxaiGetLibVersion(), qb_vxaiGetLibVersion());
  ASSERT_EQ(vxaInitCpu(36), vxaStsNoErr);
  EXPECT_EQ(vxaiGetLibVersion(), qc_vxaiGetLibVersion());

  ASSERT_EQ(vxaInitCpu(37), vxaStsNoErr);
  vxaSetCpuFeaturesMask(0);
  // Changing the mask leaves the index where vxaInitCpu put it; the member reads the mask at each
  // call and switches records.
  EXPECT_EQ(vxaJumpIndexForMergedLibs, 4u);
  EXPECT_STREQ(name_of(vxaiGetLibVersion()), "vxaiqd_t.a");
  vxaSetCpuFeaturesMask(0x80);
  EXPECT_STREQ(name_of(vxaiGetLibVersion()), "vxaiqd_t.a+");
}

TEST(LibVersion, IndexZeroAndOneRunTheSse3Record) {
  LevelRestore restore;
  const VxaDispatchIndex saved = vxaJumpIndexForMergedLibs;
  vxaJumpIndexForMergedLibs = 0;
  const VxaLibraryVersion* v0 = vxaiGetLibVersion();
  vxaJumpIndexForMergedLibs = 1;
  const VxaLibraryVersion* v1 = vxaiGetLibVersion();
  // The index is put back before the checks, so the forced values last no longer than the two
  // calls.
  vxaJumpIndexForMergedLibs = saved;
  EXPECT_EQ(v0, qa_vxaiGetLibVersion());
  EXPECT_EQ(v1, qa_vxaiGetLibVersion());
}

TEST(LibVersion, AutomaticChoiceOnSse42ProcessorWithoutAvx) {
  struct Case {
    uint32_t ecx;
    const char* name;
  } cases[] = {
      {SSE3 | SSSE3 | SSE41 | SSE42, "vxaiqd_t.a+"},
      {SSE3 | SSSE3 | SSE41, "vxaiqd_t.a"},
      {SSE3 | SSSE3 | SSE41 | SSE42 | AVX | OSXSAVE, "vxaiqd_t.a+"},  // AVX state not enabled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCpu cpu;
    cpu.vendor("GenuineOrvel", 0xD);
    cpu.features(c.ecx, EDX_BASE);
    // The value 1 enables x87 state alone. The third case reports AVX and OSXSAVE, yet without
    // enabled AVX state it must stay at index 4 and not move up to 5.
    cpu.xcr0 = 1;
    ScopedFakeCpu scope(cpu);
    ASSERT_EQ(vxaInit(), vxaStsNoErr);
    ASSERT_EQ(vxaJumpIndexForMergedLibs, 4u);
    EXPECT_STREQ(name_of(vxaiGetLibVersion()), c.name);
  }
}

TEST(LibVersion, ExportedVersionOfTheLibrary) {
  EXPECT_EQ(i_version, 1);
  EXPECT_EQ(i_min_version, 0);
  ASSERT_NE(libvxakit_version, nullptr);
  ASSERT_NE(libvxakit_build_date, nullptr);
  EXPECT_TRUE(std::regex_match(libvxakit_version, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+")))
      << libvxakit_version;
  EXPECT_TRUE(is_date(libvxakit_build_date)) << libvxakit_build_date;
  // The records number the same build in their own form.
  const VxaLibraryVersion* v = qa_vxaiGetLibVersion();
  char four[64];
  std::snprintf(four, sizeof four, "%d.%d.%d.%d", v->versionMajor, v->versionMinor,
                v->buildMajor, v->buildMinor);
  EXPECT_STREQ(libvxakit_version, four);
  EXPECT_STRNE(libvxakit_version, v->versionText);
}
