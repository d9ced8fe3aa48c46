#pragma once
// The finder's guide: how far the cave is from a place, along the ways the
// caveman could go.

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/level.h"

namespace hs {

/// How far the cave is, measured through the 16-unit squares that no ground
/// block fills. Two floods from the cave outwards: one along the open space
/// only (it knows where the walls are, so a cave behind a wall is far even when
/// it is near as the crow flies), and one that also knows he cannot fly: he
/// rises only within a jump of something to stand on (a block's top, a
/// platform, water), so a cave above a wall he cannot climb is far too. Where
/// the second flood reached, its way counts; elsewhere the first one's, behind
/// every place the second one reached.
class Way {
 public:
  /// `rise`: how far a full jump lifts the caveman's middle.
  Way(const LevelDescription& d, double rise) {
    double left = d.cavePosition.x, right = left, top = d.cavePosition.y, bottom = top;
    for (const Rect& b : d.groundLayout) {
      if (b.w <= 0 || b.h <= 0) continue;
      left = std::min(left, b.x - b.w / 2), right = std::max(right, b.x + b.w / 2);
      top = std::min(top, b.y - b.h / 2), bottom = std::max(bottom, b.y + b.h / 2);
    }
    left -= 400, right += 400, top -= 400, bottom += 400;
    x0_ = left, y0_ = top;
    w_ = static_cast<int>((right - left) / kSquare) + 1;
    h_ = static_cast<int>((bottom - top) / kSquare) + 1;
    if (static_cast<double>(w_) * h_ > 4e6) return;  // too large to be worth it: as the crow flies
    const std::size_t size = static_cast<std::size_t>(w_) * h_;
    std::vector<char> open(size, 1);
    for (const Rect& b : d.groundLayout) {
      if (b.w <= 0 || b.h <= 0) continue;
      // A square counts as wall when its middle lies in the block, less a margin
      // the caveman's half width would not fit through anyway.
      const int i0 = std::max(0, static_cast<int>(std::ceil((b.x - b.w / 2 + 4 - x0_) / kSquare - 0.5)));
      const int i1 = std::min(w_ - 1, static_cast<int>(std::floor((b.x + b.w / 2 - 4 - x0_) / kSquare - 0.5)));
      const int j0 = std::max(0, static_cast<int>(std::ceil((b.y - b.h / 2 + 4 - y0_) / kSquare - 0.5)));
      const int j1 = std::min(h_ - 1, static_cast<int>(std::floor((b.y + b.h / 2 - 4 - y0_) / kSquare - 0.5)));
      for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) open[static_cast<std::size_t>(j) * w_ + i] = 0;
    }
    // Where he can stand with his middle in a square: the floor under it, up the
    // columns. His feet are 19 below his middle and he is about 20 wide.
    std::vector<char> climb(size, 0);
    for (int i = 0; i < w_; ++i) {
      const double cx = x0_ + (i + 0.5) * kSquare;
      std::vector<double> ledges;  // tops of the platforms over this column
      for (const PlatformPlacement& p : d.platformLayout)
        if (std::abs(p.x - cx) < 23 + 10) ledges.push_back(p.y - 6.5);
      double floor = 1e18;  // the nearest thing to stand on below, as he goes up
      for (int j = h_ - 1; j >= 0; --j) {
        const std::size_t at = static_cast<std::size_t>(j) * w_ + i;
        const double cy = y0_ + (j + 0.5) * kSquare, topEdge = y0_ + j * kSquare;
        if (!open[at]) {
          floor = topEdge;
          continue;
        }
        for (double t : ledges)
          if (t >= topEdge && t < topEdge + kSquare) floor = std::min(floor, t);
        for (const Rect& w : d.waterLayout)
          if (std::abs(cx - w.x) < w.w / 2 && std::abs(cy + 19 - w.y) < w.h / 2) floor = std::min(floor, cy + 19);
        climb[at] = floor - 19 - cy <= rise + kSquare;
      }
    }
    int ci = 0, cj = 0;
    if (!square(d.cavePosition.x, d.cavePosition.y, ci, cj)) return;
    open_ = flood(open, nullptr, cj * w_ + ci);
    falls_ = flood(open, &climb, cj * w_ + ci);
  }

  /// Units along the way from (x, y) to the cave; `crow` where neither flood reached.
  double from(double x, double y, double crow) const {
    int i = 0, j = 0;
    if (open_.empty() || !square(x, y, i, j)) return crow;
    const std::size_t at = static_cast<std::size_t>(j) * w_ + i;
    if (falls_[at] >= 0) return std::max(crow, falls_[at] * kSquare);
    if (open_[at] >= 0) return std::max(crow, (open_[at] + farthest_) * kSquare);
    return crow;
  }

 private:
  static constexpr double kSquare = 16;

  /// Breadth first from the cave over the eight neighbours (diagonals counted as
  /// one step too, near enough for a guide). With `climb`, the way out of a
  /// square may rise only into a square he can rise into.
  std::vector<int> flood(const std::vector<char>& open, const std::vector<char>* climb, int from) {
    std::vector<int> dist(open.size(), -1);
    std::vector<int> queue = {from};
    dist[from] = 0;
    for (std::size_t q = 0; q < queue.size(); ++q) {
      const int at = queue[q], i = at % w_, j = at / w_;
      for (int dj = -1; dj <= 1; ++dj)
        for (int di = -1; di <= 1; ++di) {
          const int ni = i + di, nj = j + dj;
          if (ni < 0 || nj < 0 || ni >= w_ || nj >= h_) continue;
          const int n = nj * w_ + ni;
          if (!open[n] || dist[n] >= 0) continue;
          // From n he moves to `at`: when that goes up, `at` must be within a jump.
          if (climb && dj > 0 && !(*climb)[at]) continue;
          dist[n] = dist[at] + 1;
          farthest_ = std::max(farthest_, dist[n] + 1);
          queue.push_back(n);
        }
    }
    return dist;
  }
  bool square(double x, double y, int& i, int& j) const {
    i = static_cast<int>(std::floor((x - x0_) / kSquare));
    j = static_cast<int>(std::floor((y - y0_) / kSquare));
    return i >= 0 && j >= 0 && i < w_ && j < h_;
  }
  double x0_ = 0, y0_ = 0;
  int w_ = 0, h_ = 0;
  int farthest_ = 0;
  std::vector<int> open_, falls_;
};

}  // namespace hs
