/*
 * Turns a place's rules, a seed and the blocked cells into a list of pieces and an optional water
 * strip. LayPlace first builds a Grid of distances to blocked cells, then Water from that grid and
 * one of the rails alone, and only then the pieces, because their tests ask both. Random choices
 * come from Hash on seed, cell, rule and salt, not from a running generator, so a cell's draws
 * don't depend on the visiting order. The pieces do share the `taken` flags: what is placed
 * earlier closes cells to what comes later.
 */
#include "game/scenery/PlaceLayout.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace game {
namespace {

using engine::Vector2Int;
using engine::Vector3;

// The same numbers always give the same bits: the layout is stable from run to run.
std::uint32_t Mix(std::uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

// The salt keeps the draws of one cell and rule apart: 0 decides whether a piece appears, 1 its
// size, 2 and 3 its position, 4 its color, 5 its turn, 6 its variant; 7 with rule -1 is the
// water's phase. Reusing a salt would tie two choices together. Negative cells are fine, since the
// cast to unsigned wraps.
std::uint32_t Hash(std::uint32_t seed, int x, int y, int rule, int salt) {
  std::uint32_t h = Mix(seed + 0x9e3779b9u);
  h = Mix(h ^ static_cast<std::uint32_t>(x));
  h = Mix(h ^ static_cast<std::uint32_t>(y) * 0x85ebca6bu);
  h = Mix(h ^ static_cast<std::uint32_t>(rule) * 0xc2b2ae35u);
  return Mix(h ^ static_cast<std::uint32_t>(salt));
}

// Keeps the top 24 bits, which a float holds exactly, and divides by 2^24, so the result is at
// least 0 and always below 1. A density of 1 therefore accepts every draw and a density of 0 none.
float Unit(std::uint32_t h) { return static_cast<float>(h >> 8) * (1.0f / 16777216.0f); }

// Also the value cells start with, so it caps the distances.
constexpr int kFar = 99;
// Water keeps this many cells from the rails, so its shore never reaches them.
constexpr int kWaterClearance = 2;
constexpr float kShoreBand = 0.9f;  // the sand and a little room beyond it
constexpr float kGap = 0.15f;       // between a piece and a rail cell

bool OnWater(PieceKind kind) {
  return kind == PieceKind::Wave || kind == PieceKind::Star || kind == PieceKind::Moon;
}

// The area as a grid of cells, with each cell's distance (in whole cells, counting
// diagonal steps as one) to the nearest blocked cell.
class Grid {
 public:
  // Floor and ceil widen the area to whole cells before the margin is added: x from -8.5 to 8.5
  // with margin 3 gives x0 = -9 - 3 = -12 and a width of 9 + 3 + 12 = 24.
  Grid(const PlaceArea& area, const std::vector<Vector2Int>& blocked)
      : x0_(static_cast<int>(std::floor(area.design.xMin())) - area.margin),
        z0_(static_cast<int>(std::floor(area.design.yMin())) - area.margin),
        width_(static_cast<int>(std::ceil(area.design.xMax())) + area.margin - x0_),
        height_(static_cast<int>(std::ceil(area.design.yMax())) + area.margin - z0_),
        distance_(static_cast<std::size_t>(width_ * height_), kFar) {
    std::deque<Vector2Int> open;
    for (const Vector2Int& cell : blocked) {
      if (!Inside(cell)) continue;
      blocked_.push_back(cell);
      distance_[Index(cell)] = 0;
      open.push_back(cell);
    }
    // Spreads from all blocked cells at once, nearest first, so the first distance a cell gets is
    // its smallest and the <= test keeps it from being queued again. A cell 3 across and 2 up from
    // the only blocked cell gets 3.
    while (!open.empty()) {
      const Vector2Int cell = open.front();
      open.pop_front();
      const int next = Distance(cell) + 1;
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dz = -1; dz <= 1; ++dz) {
          const Vector2Int n{cell.x + dx, cell.y + dz};
          if (!Inside(n) || Distance(n) <= next) continue;
          distance_[Index(n)] = next;
          open.push_back(n);
        }
      }
    }
  }

  int X0() const { return x0_; }
  int Z0() const { return z0_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Inside(Vector2Int c) const {
    return c.x >= x0_ && c.y >= z0_ && c.x < x0_ + width_ && c.y < z0_ + height_;
  }
  // Outside the grid nothing is known to be near.
  int Distance(Vector2Int c) const { return Inside(c) ? distance_[Index(c)] : kFar; }

  // No blocked cell within `radius` + the gap of the point.
  bool Clear(float x, float z, float radius) const {
    // Measures to the nearest point of a blocked cell's square, not to its centre. At x = 2.5 with
    // radius 0.5 the reach is 0.65, so cells 1 to 3 are looked at; a blocked cell 3 in the same
    // row is 0.5 away and refuses the point.
    const float reach = radius + kGap;
    for (int cx = static_cast<int>(std::floor(x - reach)); cx <= static_cast<int>(x + reach);
         ++cx) {
      for (int cz = static_cast<int>(std::floor(z - reach)); cz <= static_cast<int>(z + reach);
           ++cz) {
        if (Distance({cx, cz}) != 0) continue;
        const float dx =
            std::max({static_cast<float>(cx) - x, 0.0f, x - static_cast<float>(cx + 1)});
        const float dz =
            std::max({static_cast<float>(cz) - z, 0.0f, z - static_cast<float>(cz + 1)});
        if (dx * dx + dz * dz < reach * reach) return false;
      }
    }
    return true;
  }

 private:
  std::size_t Index(Vector2Int c) const {
    return static_cast<std::size_t>((c.y - z0_) * width_ + (c.x - x0_));
  }

  // Members are initialised in this order, and the sizes use x0_ and z0_ while distance_ uses the
  // sizes, so the order has to stay.
  int x0_, z0_, width_, height_;
  std::vector<int> distance_;
  std::vector<Vector2Int> blocked_;
};

// The water strip in the grid's terms: `along` runs beside the side, `in` from its outer
// edge towards the land, both in cells.
class Water {
 public:
  // `rails` measures from the rails only, `grid` from everything blocked.
  Water(const WaterRule& rule, const PlaceArea& area, const Grid& grid, const Grid& rails,
        std::uint32_t seed)
      : rule_(rule), grid_(grid) {
    const bool across = rule.side == WaterRule::Side::Top || rule.side == WaterRule::Side::Bottom;
    along_ = across ? grid.Width() : grid.Height();
    inCount_ = across ? grid.Height() : grid.Width();
    // The depth counts from the picture's edge, not the grid's, so the strip also fills the
    // margin. With yMin -4.5 and margin 3 the grid starts at -8, the picture's edge lies 3.5 in,
    // and a depth of 2 gives `most` = 5.5.
    float designEdge = 0.0f;
    switch (rule.side) {
      case WaterRule::Side::Bottom:
        designEdge = area.design.yMin() - static_cast<float>(grid.Z0());
        break;
      case WaterRule::Side::Top:
        designEdge = static_cast<float>(grid.Z0() + grid.Height()) - area.design.yMax();
        break;
      case WaterRule::Side::Left:
        designEdge = area.design.xMin() - static_cast<float>(grid.X0());
        break;
      case WaterRule::Side::Right:
        designEdge = static_cast<float>(grid.X0() + grid.Width()) - area.design.xMax();
        break;
    }
    const float most = designEdge + rule.depth;
    std::vector<float> free(static_cast<std::size_t>(along_), 0.0f);
    for (int a = 0; a < along_; ++a) {
      // The first cell too near a rail or blocked by an object ends the column, so water never
      // goes on behind it. b can step past a fractional `most` (6 for 5.5), hence the min below.
      int b = 0;
      while (b < inCount_ && static_cast<float>(b) < most &&
             rails.Distance(Cell(a, b)) >= kWaterClearance && grid.Distance(Cell(a, b)) >= 1) {
        ++b;
      }
      free[static_cast<std::size_t>(a)] = std::min(most, static_cast<float>(b));
    }
    // A bay never pokes into a narrow gap: each column reaches no further than its
    // neighbours two either side.
    reach_.resize(free.size());
    for (int a = 0; a < along_; ++a) {
      // Free depths 5 5 5 1 5 5 5 become 5 1 1 1 1 1 5.
      float r = free[static_cast<std::size_t>(a)];
      for (int d = -2; d <= 2; ++d) {
        const int n = std::clamp(a + d, 0, along_ - 1);
        r = std::min(r, free[static_cast<std::size_t>(n)]);
      }
      reach_[static_cast<std::size_t>(a)] = r;
    }
    phase_ = Unit(Hash(seed, 0, 0, -1, 7)) * 6.28f;
  }

  // The shore at a distance along the side, a little wavy and never further out than the
  // columns it lies between.
  float ShoreAt(float u) const {
    // A column's reach holds at its centre, hence the half: u = 2.0 gives c = 1.5, midway between
    // columns 1 and 2. Beyond the outermost centres the end value holds.
    const float c = std::clamp(u - 0.5f, 0.0f, static_cast<float>(along_ - 1));
    const int a = static_cast<int>(std::floor(c));
    const int b = std::min(a + 1, along_ - 1);
    const float t = c - static_cast<float>(a);
    const float ra = reach_[static_cast<std::size_t>(a)];
    const float rb = reach_[static_cast<std::size_t>(b)];
    const float r = std::min({ra + (rb - ra) * t, std::max(ra, rb)});
    if (r <= 0.0f) return 0.0f;
    const float wobble = 0.15f * (1.0f + std::sin(u * 1.7f + phase_));  // 0 to 0.3, inward only
    return std::max(0.0f, r - wobble);
  }

  // Split undoes this mapping and Cell does the same for whole cells, so a change to one side's
  // case has to be made in all three.
  Vector3 Point(float u, float in) const {
    const float x0 = static_cast<float>(grid_.X0());
    const float z0 = static_cast<float>(grid_.Z0());
    const float x1 = x0 + static_cast<float>(grid_.Width());
    const float z1 = z0 + static_cast<float>(grid_.Height());
    switch (rule_.side) {
      case WaterRule::Side::Bottom:
        return {x0 + u, 0.0f, z0 + in};
      case WaterRule::Side::Top:
        return {x0 + u, 0.0f, z1 - in};
      case WaterRule::Side::Left:
        return {x0 + in, 0.0f, z0 + u};
      case WaterRule::Side::Right:
        return {x1 - in, 0.0f, z0 + u};
    }
    return {};
  }

  // Where a world point lies: its distance along the side and in from the outer edge.
  void Split(float x, float z, float& u, float& in) const {
    const float x0 = static_cast<float>(grid_.X0());
    const float z0 = static_cast<float>(grid_.Z0());
    switch (rule_.side) {
      case WaterRule::Side::Bottom:
        u = x - x0, in = z - z0;
        return;
      case WaterRule::Side::Top:
        u = x - x0, in = z0 + static_cast<float>(grid_.Height()) - z;
        return;
      case WaterRule::Side::Left:
        u = z - z0, in = x - x0;
        return;
      case WaterRule::Side::Right:
        u = z - z0, in = x0 + static_cast<float>(grid_.Width()) - x;
        return;
    }
  }

  // How far a point lies inside the water (negative: on the land side of the shore).
  float Inside(float x, float z) const {
    // Measured straight in from the side, not to the nearest bit of shore: with the shore at 4, a
    // point 3 in gives 1 and a point 5 in gives -1.
    float u = 0.0f, in = 0.0f;
    Split(x, z, u, in);
    return ShoreAt(u) - in;
  }

  WaterShape Shape() const {
    WaterShape shape;
    const Vector3 a = Point(0.0f, 0.0f);
    const Vector3 b = Point(0.0f, 1.0f);
    shape.inward = b - a;
    // Samples every half cell with both ends, so 20 cells give 41 points. edge[i] and shore[i]
    // share one u and coincide where there is no water.
    for (int i = 0; i <= along_ * 2; ++i) {
      const float u = static_cast<float>(i) * 0.5f;
      shape.edge.push_back(Point(u, 0.0f));
      shape.shore.push_back(Point(u, ShoreAt(u)));
    }
    return shape;
  }

 private:
  // b = 0 is the outermost row, hence the -1 on the sides counted from the far end.
  Vector2Int Cell(int a, int b) const {
    switch (rule_.side) {
      case WaterRule::Side::Bottom:
        return {grid_.X0() + a, grid_.Z0() + b};
      case WaterRule::Side::Top:
        return {grid_.X0() + a, grid_.Z0() + grid_.Height() - 1 - b};
      case WaterRule::Side::Left:
        return {grid_.X0() + b, grid_.Z0() + a};
      case WaterRule::Side::Right:
        return {grid_.X0() + grid_.Width() - 1 - b, grid_.Z0() + a};
    }
    return {};
  }

  // Only references are kept, so the rule and the grid must outlive this object. The rails grid is
  // read in the constructor alone, which lets LayPlace pass a temporary.
  const WaterRule& rule_;
  const Grid& grid_;
  int along_ = 0;
  int inCount_ = 0;
  std::vector<float> reach_;
  float phase_ = 0.0f;
};

}  // namespace

float PieceHeight(PieceKind kind, float size) {
  switch (kind) {
    case PieceKind::Hill:
      return size * 0.3f;
    case PieceKind::Peak:
      return size * 0.75f;
    case PieceKind::Tree:
      return size * 1.4f;
    case PieceKind::Pine:
      return size * 1.7f;
    case PieceKind::Flower:
      return 0.12f;
    case PieceKind::Rock:
      return size * 0.35f;
    case PieceKind::House:
      return size * 0.95f;
    case PieceKind::Lamp:
      return size * 2.6f;
    case PieceKind::Wave:
    case PieceKind::Star:
    case PieceKind::Moon:
      return 0.01f;
  }
  return size;
}

PlaceLayout LayPlace(const Place& place, std::uint32_t seed, const PlaceArea& area,
                     const BlockedGround& blocked) {
  std::vector<Vector2Int> all = blocked.rails;
  all.insert(all.end(), blocked.objects.begin(), blocked.objects.end());
  const Grid grid(area, all);
  PlaceLayout layout;
  layout.ground = {static_cast<float>(grid.X0()), static_cast<float>(grid.Z0()),
                   static_cast<float>(grid.Width()), static_cast<float>(grid.Height())};
  std::optional<Water> water;
  if (place.water) {
    water.emplace(*place.water, area, grid, Grid(area, blocked.rails), seed);
    layout.water = water->Shape();
  }
  // Without water every point counts as 99 inland, which lets land pieces pass and refuses water
  // pieces.
  auto wetness = [&](float x, float z) { return water ? water->Inside(x, z) : -kFar; };

  // Whether a piece there is on its own ground and covers no blocked cell, also where its
  // top shows on screen.
  auto fits = [&](const PieceRule& rule, Vector3 at, float size) {
    // Tests eight points on the rim, 45 degrees apart: water pieces need each one at least 0.3
    // inside the shore, the others at least 0.9 on the land side.
    const float r = size * 0.5f;
    for (int k = 0; k < 8; ++k) {
      const float a = static_cast<float>(k) * 0.785398f;
      const float wet = wetness(at.x + std::cos(a) * r, at.z + std::sin(a) * r);
      if (OnWater(rule.kind) ? wet < 0.3f : wet > -kShoreBand) return false;
    }
    if (!grid.Clear(at.x, at.z, r)) return false;
    if (!area.perspective) return true;
    const float h = PieceHeight(rule.kind, size);
    const Vector3 eye = area.eye;
    // The eye must be well above the top, or the division below would blow up or turn negative.
    if (eye.y <= h + 0.5f) return false;
    // Follows the line from the eye through the top down to the ground. With the eye at 10 and a
    // height of 2 the stretch is 1.25, and 10 + (2 - 10) * 1.25 = 0.
    const float stretch = eye.y / (eye.y - h);
    const Vector3 top{at.x, h, at.z};
    const Vector3 seen = eye + (top - eye) * stretch;
    return grid.Clear(seen.x, seen.z, r * stretch) &&
           grid.Clear((at.x + seen.x) * 0.5f, (at.z + seen.z) * 0.5f, r * (1.0f + stretch) * 0.5f);
  };

  std::vector<bool> taken(static_cast<std::size_t>(grid.Width() * grid.Height()), false);
  auto index = [&](int x, int z) {
    return static_cast<std::size_t>((z - grid.Z0()) * grid.Width() + (x - grid.X0()));
  };
  // Claims the square of cells around a piece, at least its own cell: x = 2.3 with size 1 spans
  // 1.8 to 2.8 and takes cells 1 and 2.
  auto take = [&](Vector3 at, float size) {
    const float r = std::max(0.5f, size * 0.5f);
    for (int x = static_cast<int>(std::floor(at.x - r)); x < static_cast<int>(std::ceil(at.x + r));
         ++x) {
      for (int z = static_cast<int>(std::floor(at.z - r));
           z < static_cast<int>(std::ceil(at.z + r)); ++z) {
        if (grid.Inside({x, z})) taken[index(x, z)] = true;
      }
    }
  };
  // Depends only on the seed, the cell and the rule's index, so reordering a place's rules changes
  // its layout. The position stays between 0.2 and 0.8 of the cell. rule.colors must not be empty,
  // as it is the divisor for the color pick.
  auto make = [&](const PieceRule& rule, int ruleNo, int x, int z) {
    PlacedPiece piece;
    piece.kind = rule.kind;
    piece.size = rule.minSize + (rule.maxSize - rule.minSize) * Unit(Hash(seed, x, z, ruleNo, 1));
    piece.position = {static_cast<float>(x) + 0.2f + 0.6f * Unit(Hash(seed, x, z, ruleNo, 2)), 0.0f,
                      static_cast<float>(z) + 0.2f + 0.6f * Unit(Hash(seed, x, z, ruleNo, 3))};
    piece.color =
        rule.colors[Hash(seed, x, z, ruleNo, 4) % static_cast<std::uint32_t>(rule.colors.size())];
    piece.turn = 360.0f * Unit(Hash(seed, x, z, ruleNo, 5));
    piece.variant = Hash(seed, x, z, ruleNo, 6);
    return piece;
  };

  // One moon at most, before the rest: on the water cell its rule's numbers favour most,
  // inside the 16:9 picture where it can, so every screen shows it.
  const engine::Rect seen = area.design;
  // Each moon rule places one piece at most. The second pass, over the whole grid, runs only if
  // the first found no spot in the picture.
  for (std::size_t k = 0; k < place.pieces.size(); ++k) {
    const PieceRule& rule = place.pieces[k];
    if (rule.kind != PieceKind::Moon) continue;
    const int ruleNo = static_cast<int>(k);
    std::optional<PlacedPiece> best;
    for (const bool inPicture : {true, false}) {
      // Starting at the density makes it the limit for the first candidate; after that only a
      // lower draw wins.
      float bestDraw = rule.density;
      for (int z = grid.Z0(); z < grid.Z0() + grid.Height(); ++z) {
        for (int x = grid.X0(); x < grid.X0() + grid.Width(); ++x) {
          const float draw = Unit(Hash(seed, x, z, ruleNo, 0));
          if (taken[index(x, z)] || draw >= bestDraw) continue;
          PlacedPiece piece = make(rule, ruleNo, x, z);
          const float r = piece.size * 0.5f;
          const bool inside =
              piece.position.x - r >= seen.xMin() && piece.position.x + r <= seen.xMax() &&
              piece.position.z - r >= seen.yMin() && piece.position.z + r <= seen.yMax();
          if ((inPicture && !inside) || !fits(rule, piece.position, piece.size)) continue;
          best = piece;
          bestDraw = draw;
        }
      }
      if (best) break;
    }
    if (best) {
      take(best->position, best->size);
      layout.pieces.push_back(*best);
    }
  }
  for (int z = grid.Z0(); z < grid.Z0() + grid.Height(); ++z) {
    for (int x = grid.X0(); x < grid.X0() + grid.Width(); ++x) {
      // Rules earlier in the list go first: a placed piece takes its own cell, so later rules skip
      // it.
      for (std::size_t k = 0; k < place.pieces.size(); ++k) {
        const PieceRule& rule = place.pieces[k];
        const int ruleNo = static_cast<int>(k);
        if (rule.kind == PieceKind::Moon || taken[index(x, z)]) continue;
        if (grid.Distance({x, z}) < rule.clearance) continue;
        // A density of 0.25 lets about one cell in four through.
        if (Unit(Hash(seed, x, z, ruleNo, 0)) >= rule.density) continue;
        const PlacedPiece piece = make(rule, ruleNo, x, z);
        if (!fits(rule, piece.position, piece.size)) continue;
        take(piece.position, piece.size);
        layout.pieces.push_back(piece);
      }
    }
  }
  return layout;
}

}  // namespace game
