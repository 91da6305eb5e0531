// The chart of the side-by-side table: one line per function and image size,
// one panel per processor level, the ratio ours/peer at one thread and at the
// default thread count as two marks on a log axis, the target as a vertical
// line. Rows of integer images (target 1.0) and of float and double images
// (target 0.8) are drawn as two blocks, so that each block has one target
// line from top to bottom.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace vxacompare {

// One mark: the ratio of one level at one thread count. A mark that is not
// judged (a function that never opens threads, at the default count) is grey.
struct ChartMark {
  bool present = false;
  double ratio = 0;
  bool judged = true;
};

struct ChartLine {
  std::string function;  // shown on the first line of the function only
  std::string size;      // "1920x1080"
  double target = 1.0;
  std::vector<std::array<ChartMark, 2>> marks;  // [panel][0: one thread, 1: default count]
};

struct ChartText {
  std::vector<std::string> panels;  // panel titles, one per level
  std::string title, note;
  int defaultThreads = 1;
};

inline bool draw_chart(const std::vector<ChartLine>& lines, const ChartText& text, const std::string& path) {
  const int rowH = 14, labelW = 330, sizeW = 78, panelW = 400, gap = 28, right = 16;
  const int legendH = 92, headH = 40, groupH = 22, axisH = 26;
  const int nPanels = std::max<int>(1, int(text.panels.size()));

  // The two blocks, in the order of the lines within each.
  std::vector<const ChartLine*> blocks[2];
  for (const ChartLine& l : lines) blocks[l.target < 1.0 ? 1 : 0].push_back(&l);
  const char* blockName[2] = {"integer images: target 1.0", "float and double images: target 0.8"};
  int nBlocks = 0;
  for (const auto& b : blocks) nBlocks += !b.empty();

  // The axis: 0.1 to 10 in every chart, so that charts of two runs can be
  // laid side by side; a ratio beyond it is drawn at the edge as an arrow.
  const double llo = -1.0, lhi = 1.0;

  const int plotTop = legendH + headH;
  int plotH = 0;
  for (const auto& b : blocks)
    if (!b.empty()) plotH += groupH + rowH * int(b.size());
  const int H = plotTop + plotH + axisH + 8;
  const int W = labelW + sizeW + nPanels * (panelW + gap) + right;
  cv::Mat img(H, W, CV_8UC3, cv::Scalar(255, 255, 255));
  const auto font = cv::FONT_HERSHEY_SIMPLEX;
  const cv::Scalar black(0, 0, 0), dark(70, 70, 70), grid(222, 222, 222), band(246, 246, 246);
  const cv::Scalar green(60, 150, 40), red(40, 40, 215), grey(150, 150, 150);
  auto put = [&](const std::string& s, int x, int y, double scale, const cv::Scalar& c) {
    cv::putText(img, s, {x, y}, font, scale, c, 1, cv::LINE_AA);
  };
  auto panelX = [&](int p) { return labelW + sizeW + p * (panelW + gap); };
  auto xOf = [&](int p, double r) {
    const double v = std::clamp(std::log10(std::max(r, 1e-12)), llo, lhi);
    return panelX(p) + int(std::lround((v - llo) / (lhi - llo) * panelW));
  };
  auto width = [&](const std::string& s, double scale) { return cv::getTextSize(s, font, scale, 1, nullptr).width; };
  // One mark: a disc at one thread, a wider ring at the default count (drawn
  // first, so that equal ratios show as a disc inside its ring).
  auto mark = [&](cv::Point c, bool filled, const cv::Scalar& colour) {
    if (filled) cv::circle(img, c, 3, colour, cv::FILLED, cv::LINE_AA);
    else cv::circle(img, c, 5, colour, 2, cv::LINE_AA);
  };

  // Title and legend.
  put(text.title, 8, 20, 0.55, black);
  int lx = 8;
  const int ly = 44;
  auto legend = [&](bool filled, const cv::Scalar& c, const std::string& s) {
    mark({lx + 5, ly - 4}, filled, c);
    put(s, lx + 14, ly, 0.42, dark);
    lx += 30 + width(s, 0.42);
  };
  char dflt[64];
  std::snprintf(dflt, sizeof dflt, "default count (%d threads)", text.defaultThreads);
  legend(true, dark, "one thread");
  legend(false, dark, dflt);
  legend(true, green, "at target");
  legend(true, red, "over target");
  legend(false, grey, "default count of a function that runs on the caller's thread: not judged");
  put("vertical line: target; ratio = our time / OpenCV's (log axis, left is faster; an arrow: beyond the axis)", 8,
      64, 0.42, dark);
  put(text.note, 8, 82, 0.42, dark);

  // Panel titles and the ticks of the axis, above and below the plot.
  std::vector<double> ticks;
  for (double d = llo; d <= lhi + 1e-9; d += 1.0)
    for (double m : {1.0, 2.0, 5.0}) {
      const double t = m * std::pow(10.0, d);
      if (std::log10(t) <= lhi + 1e-9) ticks.push_back(t);
    }
  for (int p = 0; p < nPanels; ++p) {
    if (p < int(text.panels.size())) put(text.panels[size_t(p)], panelX(p), plotTop - 22, 0.5, black);
    for (double t : ticks) {
      const int x = xOf(p, t);
      const bool decade = std::fabs(std::log10(t) - std::round(std::log10(t))) < 1e-9;
      cv::line(img, {x, plotTop}, {x, plotTop + plotH}, decade ? cv::Scalar(200, 200, 200) : grid, 1);
      char s[16];
      std::snprintf(s, sizeof s, "%g", t);
      const int tw = width(s, 0.38);
      put(s, x - tw / 2, plotTop - 5, 0.38, dark);
      put(s, x - tw / 2, plotTop + plotH + 16, 0.38, dark);
    }
  }

  int y = plotTop;
  for (int b = 0; b < 2; ++b) {
    if (blocks[b].empty()) continue;
    put(blockName[b], 8, y + groupH - 6, 0.46, black);
    cv::line(img, {0, y + 2}, {W, y + 2}, cv::Scalar(180, 180, 180), 1);
    y += groupH;
    const int top = y;
    std::string last;
    int shade = 0;
    for (const ChartLine* l : blocks[b]) {
      if (l->function != last) shade ^= 1;
      if (shade) cv::rectangle(img, {0, y}, {W, y + rowH - 1}, band, cv::FILLED);
      if (l->function != last) put(l->function, 8, y + rowH - 3, 0.4, black);
      put(l->size, labelW, y + rowH - 3, 0.38, dark);
      last = l->function;
      y += rowH;
    }
    // Grid lines again over the shading, then the target line and the marks.
    for (int p = 0; p < nPanels; ++p) {
      for (double t : ticks) {
        const int x = xOf(p, t);
        const bool decade = std::fabs(std::log10(t) - std::round(std::log10(t))) < 1e-9;
        cv::line(img, {x, top}, {x, y}, decade ? cv::Scalar(200, 200, 200) : grid, 1);
      }
      const int xt = xOf(p, b == 0 ? 1.0 : 0.8);
      cv::line(img, {xt, top}, {xt, y - 1}, black, 2);
    }
    int ry = top;
    for (const ChartLine* l : blocks[b]) {
      const int cy = ry + rowH / 2;
      for (int p = 0; p < nPanels && p < int(l->marks.size()); ++p) {
        const auto& m = l->marks[size_t(p)];
        if (m[0].present && m[1].present)
          cv::line(img, {xOf(p, m[0].ratio), cy}, {xOf(p, m[1].ratio), cy}, grey, 1, cv::LINE_AA);
        // The default-count mark first, so that the one-thread mark is on top.
        for (int k : {1, 0}) {
          const ChartMark& mk = m[size_t(k)];
          if (!mk.present) continue;
          const cv::Scalar c = !mk.judged ? grey : mk.ratio <= l->target ? green : red;
          const double v = std::log10(std::max(mk.ratio, 1e-12));
          const int x = xOf(p, mk.ratio);
          if (v < llo || v > lhi) {
            const int d = v < llo ? -1 : 1;  // pointing out of the axis
            const cv::Point tri[3] = {{x + d * 6, cy}, {x - d * 2, cy - 5}, {x - d * 2, cy + 5}};
            if (k == 0) cv::fillConvexPoly(img, tri, 3, c, cv::LINE_AA);
            else cv::polylines(img, std::vector<cv::Point>(tri, tri + 3), true, c, 2, cv::LINE_AA);
          } else {
            mark({x, cy}, k == 0, c);
          }
        }
      }
      ry += rowH;
    }
  }
  // The smallest file (the chart is drawn once; its time is nothing).
  if (!cv::imwrite(path, img, {cv::IMWRITE_PNG_COMPRESSION, 9})) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    return false;
  }
  std::printf("wrote %s\n", path.c_str());
  return true;
}

}  // namespace vxacompare
