#include "StageGenerator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace stagegen {
namespace {

// The grid of the shipped stages: 19 columns, 7 rows, seen whole from the stage base's
// camera centred over column 9 and row 3. Rails run from column 2 to 15 (their buffer
// stops included); cars stand on columns 3 to 14, so every car is in view on every
// screen shape the game fits.
constexpr int kColumns = 19;
constexpr int kRows = 7;
constexpr int kFirstRail = 2;
constexpr int kLastRail = 15;
constexpr const char* kViewCenter = "[9.0, 3.4]";
constexpr int kMaxCarsPerColour = 3;
constexpr int kMaxSetPieces = 6;
constexpr std::array<const char*, 7> kColours = {"Red",    "Blue",   "Yellow", "Green",
                                                 "Orange", "Purple", "Pink"};
constexpr std::array<const char*, 4> kFlowers = {"Red", "Yellow", "Pink", "White"};

// SplitMix64: the same numbers from every compiler and library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  int Between(int from, int to) { return from + Below(to - from + 1); }
  template <class T>
  void Shuffle(std::vector<T>& items) {
    for (std::size_t i = items.size(); i > 1; --i)
      std::swap(items[i - 1], items[Below(static_cast<int>(i))]);
  }

 private:
  std::uint64_t state_;
};

// Columns from..to of one rail row.
struct Stretch {
  int row = 0;
  int from = 0;
  int to = 0;
};

// Where one colour stands: its engine on `head`, its cars on `cars` (the same stretch on a
// plain track; before a junction and on the siding behind it for a siding lane).
struct Lane {
  Stretch head;
  Stretch cars;
  bool siding = false;
};

struct Car {
  std::string colour;
  int number = 1;
  bool head = false;
  int x = 0;
  int y = 0;
};

struct Piece {
  std::string prefab;
  std::string name;
  int x = 0;
  int row = 0;
};

// The start window covers the middle of the screen while it is up; no car stands under
// it. The menu button covers the upper left corner: the top row's rails start right of it.
bool UnderStartWindow(int x, int row) { return row >= 2 && row <= 4 && x >= 6 && x <= 11; }
constexpr int kTopRowFirstRail = 4;

bool Allowed(const Stretch& stretch, int x) {
  return x >= stretch.from && x <= stretch.to && !UnderStartWindow(x, stretch.row);
}

// Every way to stand `count` cars on a stretch with a free cell at least between
// neighbours, as their columns from left to right.
std::vector<std::vector<int>> Placings(const Stretch& stretch, int count) {
  std::vector<std::vector<int>> placings;
  std::vector<int> columns;
  const auto extend = [&](auto&& self, int from) -> void {
    if (static_cast<int>(columns.size()) == count) {
      placings.push_back(columns);
      return;
    }
    for (int x = from; x <= stretch.to; ++x) {
      if (!Allowed(stretch, x)) continue;
      columns.push_back(x);
      self(self, x + 2);
      columns.pop_back();
    }
  };
  extend(extend, stretch.from);
  return placings;
}

// The most cars a stretch holds apart.
int Room(const Stretch& stretch) {
  int count = 0;
  for (int x = stretch.from; x <= stretch.to; ++x) {
    if (Allowed(stretch, x)) {
      ++count;
      ++x;
    }
  }
  return count;
}

class Layout {
 public:
  Layout() : rows_(kRows, std::string(kColumns, '.')) {}

  void Track(int row, int from, int to) {
    Put(from, row, '[');
    for (int x = from + 1; x < to; ++x) Put(x, row, '-');
    Put(to, row, ']');
  }
  // A junction on a track at `column` with a siding two rows up, reached diagonally.
  void Siding(int row, int column) {
    Put(column, row, 'J');
    Put(column + 1, row + 1, '/');
    Put(column + 2, row + 2, 'c');
    for (int x = column + 3; x < kLastRail; ++x) Put(x, row + 2, '-');
    Put(kLastRail, row + 2, ']');
  }
  bool IsRail(int x, int row) const {
    return x >= 0 && x < kColumns && row >= 0 && row < kRows && At(x, row) != '.';
  }
  // Top row first, as the layout's "rows" field takes them.
  std::vector<std::string> Rows() const { return {rows_.rbegin(), rows_.rend()}; }

 private:
  char At(int x, int row) const {
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)];
  }
  void Put(int x, int row, char glyph) {
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)] = glyph;
  }
  std::vector<std::string> rows_;  // row 0 first
};

std::string Check(const Difficulty& d) {
  if (d.colours < 1 || d.colours > static_cast<int>(kColours.size())) {
    return "colours must be 1 to " + std::to_string(kColours.size());
  }
  if (d.cars < 2 * d.colours || d.cars > kMaxCarsPerColour * d.colours) {
    return "cars must be 2 to " + std::to_string(kMaxCarsPerColour) + " per colour (" +
           std::to_string(2 * d.colours) + " to " + std::to_string(kMaxCarsPerColour * d.colours) +
           " for " + std::to_string(d.colours) + " colours)";
  }
  if (d.junctions < 0 || d.junctions > 2 || d.junctions > d.colours) {
    return "junctions must be 0 to 2, and no more than colours";
  }
  if (d.setPieces < 0 || d.setPieces > kMaxSetPieces) {
    return "set pieces must be 0 to " + std::to_string(kMaxSetPieces);
  }
  return "";
}

std::string Number(int value) { return std::to_string(value); }
std::string Half(int cell) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.5", cell);
  return text;
}

std::string Emit(const Layout& layout, const std::vector<Car>& cars,
                 const std::vector<Piece>& pieces) {
  std::string out;
  out += "{\n  \"objects\": [\n";
  out += "    {\n      \"prefab\": \"PuzzleStageBase\",\n      \"overrides\": [\n";
  out += "        {\"type\": \"StageView\", \"fields\": {\"center\": " + std::string(kViewCenter) +
         "}},\n";
  out += "        {\"path\": \"RailTile\", \"type\": \"RailTileLayout\", \"fields\": {\n";
  out += "          \"rows\": [\n";
  const std::vector<std::string> rows = layout.Rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    out += "            \"" + rows[i] + "\"" + (i + 1 < rows.size() ? ",\n" : "\n");
  }
  out += "          ]\n        }}\n      ]\n    }";
  for (const Car& car : cars) {
    out += ",\n    {\"prefab\": \"" + car.colour + (car.head ? "_Head" : "_Car") +
           "\", \"name\": \"Train" + car.colour + "_" + Number(car.number) +
           "\", \"overrides\": [{\"type\": \"RailCell\", \"fields\": {\"cell\": [" + Number(car.x) +
           ", " + Number(car.y) + "]}}]}";
  }
  for (const Piece& piece : pieces) {
    out += ",\n    {\"prefab\": \"" + piece.prefab + "\", \"name\": \"" + piece.name +
           "\", \"transform\": {\"position\": [" + Half(piece.x) + ", 0, " + Half(piece.row) +
           "]}}";
  }
  out += "\n  ]\n}\n";
  return out;
}

}  // namespace

GeneratedStage Generate(std::uint64_t seed, const Difficulty& difficulty) {
  if (std::string error = Check(difficulty); !error.empty()) return {"", error};
  Random random(seed);
  Layout layout;

  // Rows: each junction takes a track and the siding two rows above it; the other even
  // rows are plain tracks.
  std::vector<int> junctionRows;
  if (difficulty.junctions == 1) junctionRows = {4 * random.Below(2)};
  if (difficulty.junctions == 2) junctionRows = {0, 4};
  std::vector<int> plainRows;
  for (int row = 0; row < kRows; row += 2) {
    const bool taken = std::any_of(junctionRows.begin(), junctionRows.end(),
                                   [row](int j) { return row == j || row == j + 2; });
    if (!taken) plainRows.push_back(row);
  }

  std::vector<Lane> sidings;
  std::vector<Stretch> plain;  // stretches that hold one colour each
  for (int row : junctionRows) {
    const int column = random.Between(5, 6);  // the siding's cars stand right of the window
    sidings.push_back(
        {{row, kFirstRail + 1, column - 1}, {row + 2, column + 3, kLastRail - 1}, true});
    plain.push_back({row, column + 2, kLastRail - 1});
  }
  std::vector<Stretch> tracks;
  const auto firstRail = [](int row) { return row == kRows - 1 ? kTopRowFirstRail : kFirstRail; };
  for (int row : plainRows) tracks.push_back({row, firstRail(row) + 1, kLastRail - 1});
  random.Shuffle(tracks);

  // The colours and how many cars each has.
  std::vector<std::string> colours(kColours.begin(), kColours.end());
  random.Shuffle(colours);
  colours.resize(static_cast<std::size_t>(difficulty.colours));
  std::vector<int> counts(colours.size(), 2);
  for (int extra = difficulty.cars - 2 * difficulty.colours; extra > 0;) {
    const std::size_t c = static_cast<std::size_t>(random.Below(difficulty.colours));
    if (counts[c] < kMaxCarsPerColour) {
      ++counts[c];
      --extra;
    }
  }

  // Lanes: a colour for each siding, then a track (or the main line beyond a junction)
  // each, then halves of tracks shared by two colours; the biggest colours choose first.
  std::vector<std::size_t> order(colours.size());
  for (std::size_t c = 0; c < order.size(); ++c) order[c] = c;
  std::stable_sort(order.begin(), order.end(),
                   [&counts](std::size_t a, std::size_t b) { return counts[a] > counts[b]; });
  const int plainColours = difficulty.colours - static_cast<int>(sidings.size());
  const int shared = plainColours - static_cast<int>(plain.size() + tracks.size());
  if (shared > static_cast<int>(tracks.size())) {
    return {"", "not enough rows for " + std::to_string(difficulty.colours) + " colours with " +
                    std::to_string(difficulty.junctions) + " junctions"};
  }
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    const Stretch& track = tracks[t];
    if (static_cast<int>(t) < shared) {
      const int middle = (track.from + track.to) / 2;
      plain.push_back({track.row, track.from, middle - 1});
      plain.push_back({track.row, middle + 2, track.to});
    } else {
      plain.push_back(track);
    }
  }
  std::vector<Lane> lanes(colours.size());
  std::vector<Lane> openSidings = sidings;
  for (std::size_t c : order) {
    const int count = counts[c];
    std::vector<std::size_t> fits;
    if (!openSidings.empty()) {
      for (std::size_t i = 0; i < openSidings.size(); ++i) {
        if (Room(openSidings[i].cars) >= count - 1) fits.push_back(i);
      }
      if (!fits.empty()) {
        const std::size_t pick =
            fits[static_cast<std::size_t>(random.Below(static_cast<int>(fits.size())))];
        lanes[c] = openSidings[pick];
        openSidings.erase(openSidings.begin() + static_cast<std::ptrdiff_t>(pick));
        continue;
      }
    }
    for (std::size_t i = 0; i < plain.size(); ++i) {
      if (Room(plain[i]) >= count) fits.push_back(i);
    }
    if (fits.empty()) {
      return {"", "no room for " + std::to_string(count) + " " + colours[c] + " cars"};
    }
    const std::size_t pick =
        fits[static_cast<std::size_t>(random.Below(static_cast<int>(fits.size())))];
    lanes[c] = {plain[pick], plain[pick], false};
    plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  if (!openSidings.empty()) return {"", "no colour fits behind every junction"};

  // Rails only where cars stand.
  std::vector<bool> used(kRows, false);
  for (const Lane& lane : lanes) used[static_cast<std::size_t>(lane.head.row)] = true;
  for (int row : junctionRows) layout.Track(row, kFirstRail, kLastRail);
  for (int row : plainRows) {
    if (used[static_cast<std::size_t>(row)]) layout.Track(row, firstRail(row), kLastRail);
  }
  for (const Lane& lane : sidings) layout.Siding(lane.head.row, lane.head.to + 1);

  const auto placing = [&random](const Stretch& stretch, int count) {
    const std::vector<std::vector<int>> all = Placings(stretch, count);
    return all[static_cast<std::size_t>(random.Below(static_cast<int>(all.size())))];
  };
  std::vector<Car> cars;
  for (std::size_t c = 0; c < colours.size(); ++c) {
    const Lane& lane = lanes[c];
    const int count = counts[c];
    if (lane.siding) {
      cars.push_back(
          {colours[c], 1, true, random.Between(lane.head.from, lane.head.to), lane.head.row});
      int number = 2;
      for (int x : placing(lane.cars, count - 1)) {
        cars.push_back({colours[c], number++, false, x, lane.cars.row});
      }
      continue;
    }
    const std::vector<int> columns = placing(lane.cars, count);
    const bool headLeft = random.Below(2) == 0;
    for (int i = 0; i < count; ++i) {
      const int at = headLeft ? i : count - 1 - i;
      cars.push_back(
          {colours[c], i + 1, i == 0, columns[static_cast<std::size_t>(at)], lane.cars.row});
    }
  }

  // Set pieces in the rows between the rails, off the rails and two columns from any car
  // beside them, so a finger on a car never lands on one.
  std::vector<std::pair<int, int>> spots;
  for (int row = 1; row < kRows; row += 2) {
    for (int x = kFirstRail + 1; x < kLastRail; ++x) {
      bool clear =
          !layout.IsRail(x, row) && !layout.IsRail(x - 1, row) && !layout.IsRail(x + 1, row);
      for (const Car& car : cars) {
        if (std::abs(car.y - row) == 1 && std::abs(car.x - x) < 2) clear = false;
      }
      if (clear) spots.emplace_back(x, row);
    }
  }
  random.Shuffle(spots);
  std::vector<Piece> pieces;
  for (const auto& spot : spots) {
    // Copies: clang 14 cannot capture structured bindings in a lambda.
    const int x = spot.first;
    const int row = spot.second;
    if (static_cast<int>(pieces.size()) == difficulty.setPieces) break;
    const bool crowded = std::any_of(pieces.begin(), pieces.end(), [&](const Piece& p) {
      return p.row == row && std::abs(p.x - x) < 3;
    });
    if (crowded) continue;
    // Trees stand tall: only where no rail runs on either side.
    const bool open = !layout.IsRail(x, row - 1) && !layout.IsRail(x, row + 1) &&
                      x > kFirstRail + 1 && x < kLastRail - 1;
    const int kind = random.Below(open ? 3 : 2);
    if (kind == 0) {
      pieces.push_back({"TouchFlower",
                        "Flower" + std::string(kFlowers[static_cast<std::size_t>(random.Below(4))]),
                        x, row});
    } else if (kind == 1) {
      pieces.push_back({"SoftBush", "Bush", x, row});
    } else {
      pieces.push_back({"TouchTree", "Tree", x, row});
    }
  }
  std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
    return std::pair(a.row, a.x) < std::pair(b.row, b.x);
  });
  // Numbered per kind in file order.
  std::map<std::string, int> numbers;
  for (Piece& piece : pieces) {
    piece.name += "_" + Number(++numbers[piece.name]);
  }
  return {Emit(layout, cars, pieces), ""};
}

}  // namespace stagegen
