// Teams smaller than asked for. On a busy machine the library forms smaller
// teams than its thread count: every threaded function must give the same
// bytes and status for any team it is granted, and the cap that sizes the
// teams must follow the threads that came in late.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/teams.h"
#include "support/arith_images.h"
#include "support/guarded.h"
#include "support/levels.h"
#include "support/recon_api.h"
#include "support/teams.h"
#include "vxakit/vxakit.h"

using vxa::core::TeamTimes;
using namespace vxatest;

namespace {

// One threaded public call on fixed inputs, its destination as bytes.
struct Case {
  const char* name;
  std::vector<uint8_t> (*run)(VxaStatus& st);
};

template <class T>
GuardedImage<T> source(int w, int h, uint32_t seed) {
  GuardedImage<T> im(w, h, 8);
  std::mt19937 g(seed);
  im.fill([&](int, int) { return interesting_value<T>(g); });
  return im;
}

// Sizes above every threading threshold, with heights that do not divide
// evenly among 2, 3 or the full team.
constexpr int kW = 1031, kH = 517;

template <class T, class F>
std::vector<uint8_t> binary(VxaStatus& st, F&& f) {
  static const GuardedImage<T> a = source<T>(kW, kH, 1), b = source<T>(kW, kH, 2);
  GuardedImage<T> d(kW, kH, 8);
  st = f(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), VxaiSize{kW, kH});
  EXPECT_TRUE(d.guards_intact());
  return d.snapshot();
}

template <class T>
std::vector<uint8_t> recon(VxaStatus& st) {
  using namespace vxatest::recon;
  static const auto images = [] {
    std::mt19937 g(5);
    std::pair<Plane<T>, Plane<T>> p;
    make_images(301, 203, Pattern::Noise, g, p.first, p.second);
    return p;
  }();
  const Plane<T> out = run<T>(Api<T>::pub, images.first, images.second, VXAI_NORM_INF);
  st = vxaStsNoErr;
  std::vector<uint8_t> bytes(out.v.size() * sizeof(T));
  std::memcpy(bytes.data(), out.v.data(), bytes.size());
  return bytes;
}

// A filter over the region of a source bordered by kPad elements on every
// side (room for every window and mask below), kernels of dyadic values.
constexpr int kPad = 8;

template <class T>
const GuardedImage<T>& bordered() {
  static const GuardedImage<T> im = source<T>(kW + 2 * kPad, kH + 2 * kPad, 3);
  return im;
}
template <class T>
const T* inner(const GuardedImage<T>& im) {
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(im.row(kPad)) + kPad * sizeof(T));
}
template <class K>
std::vector<K> dyadic_kernel(int n) {
  std::vector<K> k(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) k[size_t(i)] = K(((i * 7) % 9) - 4) / K(16);
  return k;
}

template <class T, class F>
std::vector<uint8_t> filter(VxaStatus& st, F&& f) {
  const GuardedImage<T>& s = bordered<T>();
  GuardedImage<T> d(kW, kH, 8);
  st = f(inner(s), s.step(), d.data(), d.step(), VxaiSize{kW, kH});
  EXPECT_TRUE(d.guards_intact());
  return d.snapshot();
}

const Case kCases[] = {
    {"Filter_32f_5x5", [](VxaStatus& st) {
       static const auto k = dyadic_kernel<float>(25);
       return filter<Vxa32f>(st, [](auto... a) { return vxaiFilter_32f_C1R(a..., k.data(), {5, 5}, {2, 2}); });
     }},
    {"Filter_64f_5x5", [](VxaStatus& st) {
       static const auto k = dyadic_kernel<double>(25);
       int size = 0;
       EXPECT_EQ(vxaiFilterGetBufSize_64f_C1R({5, 5}, kW, &size), vxaStsNoErr);
       std::vector<Vxa8u> buf(size_t(size) + 1);
       return filter<Vxa64f>(st, [&](auto... a) {
         return vxaiFilter_64f_C1R(a..., k.data(), {5, 5}, {2, 2}, buf.data());
       });
     }},
    {"Filter32f_8u_5x5", [](VxaStatus& st) {
       static const auto k = dyadic_kernel<float>(25);
       return filter<Vxa8u>(st, [](auto... a) { return vxaiFilter32f_8u_C1R(a..., k.data(), {5, 5}, {2, 2}); });
     }},
    {"Filter32f_16s_3x7", [](VxaStatus& st) {
       static const auto k = dyadic_kernel<float>(21);
       return filter<Vxa16s>(st, [](auto... a) { return vxaiFilter32f_16s_C1R(a..., k.data(), {3, 7}, {1, 3}); });
     }},
    {"FilterRow_32f_7", [](VxaStatus& st) {
       static const auto k = dyadic_kernel<float>(7);
       return filter<Vxa32f>(st, [](auto... a) { return qe_vxaiFilterRow_32f_C1R(a..., k.data(), 7, 3); });
     }},
    {"FilterColumn_32f_7", [](VxaStatus& st) {
       static const auto k = dyadic_kernel<float>(7);
       return filter<Vxa32f>(st, [](auto... a) { return qd_vxaiFilterColumn_32f_C1R(a..., k.data(), 7, 3); });
     }},
    {"FilterMedian_16u_7x3", [](VxaStatus& st) {
       return filter<Vxa16u>(st, [](auto... a) { return vxaiFilterMedian_16u_C1R(a..., {7, 3}, {3, 1}); });
     }},
    {"FilterMedian_16s_9x3", [](VxaStatus& st) {
       return filter<Vxa16s>(st, [](auto... a) { return vxaiFilterMedian_16s_C1R(a..., {9, 3}, {4, 1}); });
     }},
    {"Mul_8u", [](VxaStatus& st) {
       return binary<Vxa8u>(st, [](auto... a) { return vxaiMul_8u_C1RSfs(a..., 3); });
     }},
    {"Mul_16s", [](VxaStatus& st) {
       return binary<Vxa16s>(st, [](auto... a) { return vxaiMul_16s_C1RSfs(a..., 2); });
     }},
    {"Mul_32f", [](VxaStatus& st) {
       return binary<Vxa32f>(st, [](auto... a) { return vxaiMul_32f_C1R(a...); });
     }},
    {"AbsDiff_8u", [](VxaStatus& st) {
       return binary<Vxa8u>(st, [](auto... a) { return vxaiAbsDiff_8u_C1R(a...); });
     }},
    {"AbsDiff_16u", [](VxaStatus& st) {
       return binary<Vxa16u>(st, [](auto... a) { return vxaiAbsDiff_16u_C1R(a...); });
     }},
    {"AbsDiff_32f", [](VxaStatus& st) {
       return binary<Vxa32f>(st, [](auto... a) { return vxaiAbsDiff_32f_C1R(a...); });
     }},
    {"Div_8u", [](VxaStatus& st) {
       return binary<Vxa8u>(st, [](auto... a) { return vxaiDiv_8u_C1RSfs(a..., -1); });
     }},
    {"Div_16s", [](VxaStatus& st) {
       return binary<Vxa16s>(st, [](auto... a) { return vxaiDiv_16s_C1RSfs(a..., 1); });
     }},
    {"Div_32f", [](VxaStatus& st) {
       return binary<Vxa32f>(st, [](auto... a) { return vxaiDiv_32f_C1R(a...); });
     }},
    {"Recon_8u", &recon<Vxa8u>},
    {"Recon_16u", &recon<Vxa16u>},
    {"Recon_32f", &recon<Vxa32f>},
    {"Recon_64f", &recon<Vxa64f>},
};

// Every threaded function at every level (the row and column filters, which
// are not dispatched, at the level named): one thread, then five threads
// under each grant, the same bytes and status.
class TeamGrantCases : public ::testing::TestWithParam<size_t> {};

TEST_P(TeamGrantCases, ResultsDoNotDependOnTheGrantedTeam) {
  ScopedThreads restoreThreads(1);
  const Case& c = kCases[GetParam()];
  SCOPED_TRACE(c.name);
  for_each_level([&](const Level&) {
    vxaSetNumThreads(1);
    VxaStatus want = vxaStsNoErr;
    const std::vector<uint8_t> serial = c.run(want);
    for (int grant : kTestGrants) {
      SCOPED_TRACE(testing::Message() << "grant " << grant);
      ScopedTeamGrant g(grant);
      vxaSetNumThreads(5);
      VxaStatus st = vxaStsNoErr;
      EXPECT_EQ(c.run(st), serial);
      EXPECT_EQ(st, want);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(EveryThreadedFunction, TeamGrantCases,
                         ::testing::Range(size_t(0), std::size(kCases)),
                         [](const ::testing::TestParamInfo<size_t>& i) {
                           return std::string(kCases[i.param].name);
                         });

// A forced grant bounds the team and the band code splits by the team it is
// handed: every row is visited once, whatever the grant.
TEST(TeamGrant, BandsCoverEveryRowOnceUnderAnyGrant) {
  ScopedThreads restoreThreads(1);
  for (int grant : {1, 2, 3, 7, kFullTeam}) {
    ScopedTeamGrant g(grant);
    for (int height : {1, 2, 5, 64, 1001}) {
      // Wide enough to be threaded; the 8u absolute difference of a zero and
      // an all-ones image writes 255 exactly on the rows its bands visit.
      const int w = std::max(600, 262144 / height + 1);
      GuardedImage<Vxa8u> a(w, height), b(w, height), d(w, height);
      a.fill([](int, int) { return Vxa8u(0); });
      b.fill([](int, int) { return Vxa8u(255); });
      d.fill([](int, int) { return Vxa8u(7); });
      vxaSetNumThreads(6);
      ASSERT_EQ(vxaiAbsDiff_8u_C1R(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), {w, height}),
                vxaStsNoErr);
      EXPECT_TRUE(d.guards_intact());
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(get_px(d, x, y), 255) << "grant " << grant << " at " << x << "," << y;
    }
  }
}

TeamTimes times(std::initializer_list<std::pair<int64_t, int64_t>> se, int preemptedThread = -1) {
  TeamTimes t;
  int i = 0;
  for (auto [s, e] : se) t.note(i, int(se.size()), s, e, i == preemptedThread), ++i;
  return t;
}

// Late threads: those that started well after the first and those that lost
// their core while they worked; a call that stalled without either has one.
TEST(TeamCap, LateThreadsAreTheSlowStarters) {
  using vxa::core::team_late_threads;
  constexpr int64_t us = 1000;
  // All on time: the call lasted about as long as its work.
  EXPECT_EQ(team_late_threads(times({{10 * us, 40 * us}, {12 * us, 45 * us}, {11 * us, 39 * us}}), 50 * us), 0);
  // A thread woken from sleep 300 us late is not late.
  EXPECT_EQ(team_late_threads(times({{10 * us, 40 * us}, {310 * us, 340 * us}}), 350 * us), 0);
  // Two threads waited for another process's time slice.
  EXPECT_EQ(team_late_threads(times({{10 * us, 40 * us}, {8000 * us, 8030 * us}, {12 * us, 44 * us},
                                     {6000 * us, 6020 * us}}),
                              8040 * us),
            2);
  // Everyone started together but the call still stalled (the previous
  // team's thread on its way out, or the caller itself): one thread less.
  EXPECT_EQ(team_late_threads(times({{7900 * us, 7930 * us}, {7901 * us, 7929 * us}}), 7950 * us), 1);
  // Long work is not a stall.
  EXPECT_EQ(team_late_threads(times({{0, 90000 * us}, {200 * us, 80000 * us}}), 90100 * us), 0);
  // Unless a thread lost its core while it worked (its partners then wait
  // for it inside the work, where the call's length does not show it).
  EXPECT_EQ(team_late_threads(times({{0, 90000 * us}, {200 * us, 80000 * us}}, 1), 90100 * us), 1);
}

// The cap falls to the threads that kept up, holds until a probe, and a
// probe that keeps up raises it one thread at a time. Probes are timed by a
// clock the test moves.
int64_t g_fakeNow = 0;
int64_t fake_clock() { return g_fakeNow; }

TEST(TeamCap, FallsOnLateThreadsAndProbesBackUp) {
  using namespace vxa::core;
  namespace seam = vxa::core::testing;
  constexpr int64_t us = 1000, ms = 1000 * us;
  g_fakeNow = 1000 * ms;
  seam::set_probe_clock(&fake_clock);
  seam::force_team_grant(0);
  EXPECT_EQ(seam::team_cap(), 0);
  EXPECT_EQ(team_grant(8).team, 8);
  const TeamTimes stalled = times({{10 * us, 40 * us}, {9000 * us, 9030 * us}, {12 * us, 41 * us},
                                   {9000 * us, 9030 * us}, {11 * us, 39 * us}, {13 * us, 42 * us},
                                   {9000 * us, 9030 * us}, {10 * us, 40 * us}});
  team_report({8, false}, stalled, 9040 * us);
  EXPECT_EQ(seam::team_cap(), 5);
  // No probe before its interval: the cap, and requests below it unchanged.
  g_fakeNow += 19 * ms;
  TeamTicket t = team_grant(8);
  EXPECT_EQ(t.team, 5);
  EXPECT_FALSE(t.probe);
  EXPECT_EQ(team_grant(3).team, 3);
  g_fakeNow += 2 * ms;
  t = team_grant(8);
  EXPECT_EQ(t.team, 6);
  EXPECT_TRUE(t.probe);
  // Only one caller probes at a time.
  EXPECT_EQ(team_grant(8).team, 5);
  const TeamTimes onTime = times({{10 * us, 40 * us}, {11 * us, 41 * us}, {12 * us, 42 * us},
                                  {10 * us, 40 * us}, {11 * us, 41 * us}, {12 * us, 42 * us}});
  team_report(t, onTime, 50 * us);
  EXPECT_EQ(seam::team_cap(), 6);
  // A probe that keeps up allows the next one after the shortest interval.
  EXPECT_FALSE(team_grant(8).probe);
  g_fakeNow += 21 * ms;
  t = team_grant(8);
  EXPECT_EQ(t.team, 7);
  EXPECT_TRUE(t.probe);
  // A failing probe lowers the cap again and doubles the interval.
  team_report(t, stalled, 9040 * us);
  EXPECT_EQ(seam::team_cap(), 4);
  g_fakeNow += 39 * ms;
  EXPECT_FALSE(team_grant(8).probe);
  g_fakeNow += 2 * ms;
  t = team_grant(8);
  EXPECT_TRUE(t.probe);
  // Probes that keep failing wait at most a second.
  for (int i = 0; i < 12; ++i) {
    team_report(t, stalled, 9040 * us);
    g_fakeNow += 1001 * ms;
    t = team_grant(8);
    ASSERT_TRUE(t.probe) << i;
  }
  seam::force_team_grant(0);
  seam::set_probe_clock(nullptr);
  EXPECT_EQ(seam::team_cap(), 0);
}

}  // namespace
