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
constexpr int kMaxRoadCars = 2;
// The crossing posts stand this far left and right of the road, in the gap the road car
// drives into.
constexpr float kCrossingSide = 1.6f;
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

// A road car standing on the rails of `row` (the bottom or the top one) at column `x`:
// its road runs from there into the gap on the inner side of the track, `gap` (the
// middle of the next row inwards).
struct RoadCar {
  int x = 0;
  int row = 0;
  int gap = 0;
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
  // Rows 0 to 4 as one loop: the bottom and the fourth row joined by curves and a short
  // upright at columns 2 and 15.
  void Loop() {
    Put(3, 0, 'g');
    Put(14, 0, 'a');
    Put(3, 4, 'c');
    Put(14, 4, 'e');
    for (int x = 4; x < 14; ++x) {
      Put(x, 0, '-');
      Put(x, 4, '-');
    }
    for (const auto& [x, up, middle, down] :
         {std::array<int, 4>{2, 'f', '|', 'd'}, std::array<int, 4>{15, 'b', '|', 'h'}}) {
      Put(x, 3, static_cast<char>(up));
      Put(x, 2, static_cast<char>(middle));
      Put(x, 1, static_cast<char>(down));
    }
  }
  bool IsRail(int x, int row) const {
    return x >= 0 && x < kColumns && row >= 0 && row < kRows && At(x, row) != '.';
  }
  // Top row first, as the layout's "rows" field takes them.
  std::vector<std::string> Rows() const { return {rows_.rbegin(), rows_.rend()}; }
  char At(int x, int row) const {
    if (x < 0 || x >= kColumns || row < 0 || row >= kRows) return '.';
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)];
  }

 private:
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
  if (d.loop && d.junctions > 0) return "a loop takes the rows a junction would need";
  if (d.roadCars < 0 || d.roadCars > kMaxRoadCars) {
    return "road cars must be 0 to " + std::to_string(kMaxRoadCars);
  }
  return "";
}

std::string Number(int value) { return std::to_string(value); }
std::string Half(int cell) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.5", cell);
  return text;
}

std::string Decimal(float value) {
  char text[24];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
  return text;
}

// Where the main character stands: its left half on cell (x, row), its right half on the
// cell to the right.
struct MainCharacter {
  bool placed = false;
  int x = 0;
  int row = 0;
};

// The two coupled cars of a locked chain, on (x, row) and the cell to its right; `car`
// names the left one, which the lock watches.
struct Locked {
  bool placed = false;
  std::string car;
  int x = 0;
  int row = 0;
};

std::string Emit(const Layout& layout, const std::vector<Car>& cars, const MainCharacter& main,
                 const Locked& locked, const std::vector<RoadCar>& roadCars,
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
  if (main.placed) {
    // The root stands between its halves: on the boundary of their two cells.
    out +=
        ",\n    {\"prefab\": \"TrainMain\", \"name\": \"TrainMain\", \"transform\": "
        "{\"position\": [" +
        Number(main.x + 1) + ", 0, " + Decimal(static_cast<float>(main.row) + 0.4f) + "]}}";
  }
  if (locked.placed) {
    // The lock: a yellow plate on the ground under the two cars, gone once they part.
    out += ",\n    {\"name\": \"Lock\", \"transform\": {\"position\": [" + Number(locked.x + 1) +
           ", 0.01, " + Decimal(static_cast<float>(locked.row) + 0.4f) +
           "], \"rotation\": [90, 0, 0]}, \"components\": [{\"type\": \"SpriteRenderer\", "
           "\"fields\": {\"sprite\": {\"rect\": [0, 0, 230, 110], \"pixelsPerUnit\": 100}, "
           "\"color\": \"#FFD54F\"}}]}";
    out +=
        ",\n    {\"name\": \"LockedChain\", \"components\": [{\"type\": \"WaitConnectActive\", "
        "\"fields\": {\"train\": {\"ref\": \"" +
        locked.car + "\"}, \"activeTarget\": {\"ref\": \"Lock\"}}}]}";
  }
  int crossings = 0;
  for (std::size_t i = 0; i < roadCars.size(); ++i) {
    const RoadCar& road = roadCars[i];
    const float x = static_cast<float>(road.x) + 0.5f;
    const float z = static_cast<float>(road.row) + 0.4f;
    const float gap = static_cast<float>(road.gap) + 0.5f;
    out += ",\n    {\"prefab\": \"RoadCar\", \"name\": \"RoadCar_" +
           Number(static_cast<int>(i) + 1) + "\", \"transform\": {\"position\": [" + Decimal(x) +
           ", 0, " + Decimal(z) +
           "]}, \"overrides\": [{\"type\": \"Car\", \"fields\": {\"moveTop\": " +
           Decimal(std::max(z, gap)) + ", \"moveBottom\": " + Decimal(std::min(z, gap)) + "}}]}";
    for (const float side : {kCrossingSide, -kCrossingSide}) {
      out += ",\n    {\"prefab\": \"Crossing\", \"name\": \"Crossing_" + Number(++crossings) +
             "\", \"transform\": {\"position\": [" + Decimal(x + side) + ", 0, " + Decimal(gap) +
             "]" + (side > 0.0f ? ", \"rotation\": [0, 180, 0]" : "") + "}}";
    }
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
  for (int row = difficulty.loop ? 6 : 0; row < kRows; row += 2) {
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

  // The main character and the black cars each take a whole track first. The colour
  // without an engine, the smallest, rides on the main character's track.
  std::vector<Car> cars;
  MainCharacter hero;
  std::size_t helped = colours.size();
  const auto takeTrack = [&](const auto& placings) -> std::vector<std::vector<int>> {
    std::vector<std::size_t> fits;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      if (!placings(tracks[i]).empty()) fits.push_back(i);
    }
    if (fits.empty()) return {};
    const std::size_t pick =
        fits[static_cast<std::size_t>(random.Below(static_cast<int>(fits.size())))];
    const std::vector<std::vector<int>> all = placings(tracks[pick]);
    std::vector<int> chosen =
        all[static_cast<std::size_t>(random.Below(static_cast<int>(all.size())))];
    chosen.push_back(tracks[pick].row);
    tracks.erase(tracks.begin() + static_cast<std::ptrdiff_t>(pick));
    return {chosen};
  };
  if (difficulty.mainCharacter) {
    helped = order.back();
    const int count = counts[helped];
    // Its two halves on p and p + 1, the cars all to one side of it, a free cell apart.
    const auto placings = [count](const Stretch& track) {
      std::vector<std::vector<int>> all;
      for (int p = track.from; p < track.to; ++p) {
        if (!Allowed(track, p) || !Allowed(track, p + 1)) continue;
        for (const Stretch& side :
             {Stretch{track.row, p + 3, track.to}, Stretch{track.row, track.from, p - 2}}) {
          if (side.from > side.to) continue;
          for (std::vector<int> columns : Placings(side, count)) {
            columns.insert(columns.begin(), p);
            all.push_back(columns);
          }
        }
      }
      return all;
    };
    const std::vector<std::vector<int>> taken = takeTrack(placings);
    if (taken.empty()) return {"", "no track has room for the main character and its cars"};
    const std::vector<int>& columns = taken.front();
    hero = {true, columns.front(), columns.back()};
    for (int i = 0; i < count; ++i) {
      cars.push_back(
          {colours[helped], i + 1, false, columns[static_cast<std::size_t>(i) + 1], hero.row});
    }
  }
  if (difficulty.blackCars) {
    // Two coupled on p and p + 1, the third a free cell away on either side.
    const auto placings = [](const Stretch& track) {
      std::vector<std::vector<int>> all;
      for (int p = track.from; p < track.to; ++p) {
        if (!Allowed(track, p) || !Allowed(track, p + 1)) continue;
        for (int s = track.from; s <= track.to; ++s) {
          if (Allowed(track, s) && (s >= p + 3 || s <= p - 2)) all.push_back({p, p + 1, s});
        }
      }
      return all;
    };
    const std::vector<std::vector<int>> taken = takeTrack(placings);
    if (taken.empty()) return {"", "no track has room for the black cars"};
    const std::vector<int>& columns = taken.front();
    for (int i = 0; i < 3; ++i) {
      cars.push_back({"Black", i + 1, false, columns[static_cast<std::size_t>(i)], columns[3]});
    }
  }
  // The locked chain: an engine, its car coupled to a car of another colour, that
  // colour's engine, the cars pinned between the engines.
  std::vector<bool> special(colours.size(), false);
  if (helped < colours.size()) special[helped] = true;
  Locked locked;
  if (difficulty.lockedChain) {
    std::vector<std::size_t> pair;
    for (std::size_t c : order) {
      if (!special[c] && counts[c] == 2 && pair.size() < 2) pair.push_back(c);
    }
    if (pair.size() < 2) return {"", "a locked chain needs two colours of two cars"};
    const auto placings = [](const Stretch& track) {
      std::vector<std::vector<int>> all;
      for (int p = track.from; p < track.to; ++p) {
        if (!Allowed(track, p) || !Allowed(track, p + 1)) continue;
        for (int a = track.from; a <= p - 2; ++a) {
          for (int b = p + 3; b <= track.to; ++b) {
            if (Allowed(track, a) && Allowed(track, b)) all.push_back({a, p, b});
          }
        }
      }
      return all;
    };
    const std::vector<std::vector<int>> taken = takeTrack(placings);
    if (taken.empty()) return {"", "no track has room for the locked chain"};
    const std::vector<int>& columns = taken.front();
    const int row = columns[3];
    cars.push_back({colours[pair[0]], 1, true, columns[0], row});
    cars.push_back({colours[pair[0]], 2, false, columns[1], row});
    cars.push_back({colours[pair[1]], 2, false, columns[1] + 1, row});
    cars.push_back({colours[pair[1]], 1, true, columns[2], row});
    locked = {true, "Train" + colours[pair[0]] + "_2", columns[1], row};
    special[pair[0]] = true;
    special[pair[1]] = true;
  }
  std::vector<int> specialRows;
  for (const Car& car : cars) specialRows.push_back(car.y);

  // The loop's colours, the biggest, stand one after the other round it, on every other
  // place where a car may stand (a free cell between neighbours on a row), each colour's
  // cars together, so that one way round to the next car of its colour is always free.
  std::vector<std::size_t> onLoop;
  if (difficulty.loop) {
    for (std::size_t c : order) {
      if (!special[c] && onLoop.size() < 2) onLoop.push_back(c);
    }
    for (std::size_t c : onLoop) special[c] = true;
    std::vector<std::pair<int, int>> ring;
    for (int x = 4; x <= 13; ++x) ring.emplace_back(x, 0);
    for (int x = 13; x >= 4; --x) {
      if (!UnderStartWindow(x, 4)) ring.emplace_back(x, 4);
    }
    const std::size_t parity = static_cast<std::size_t>(random.Below(2));
    std::vector<std::pair<int, int>> slots;
    for (std::size_t i = parity; i < ring.size(); i += 2) slots.push_back(ring[i]);
    std::size_t needed = 0;
    for (std::size_t c : onLoop) needed += static_cast<std::size_t>(counts[c]);
    if (needed > slots.size()) return {"", "the loop has no room for its colours' cars"};
    std::size_t k = static_cast<std::size_t>(random.Below(static_cast<int>(slots.size())));
    for (std::size_t c : onLoop) {
      const int count = counts[c];
      const bool headFirst = random.Below(2) == 0;
      for (int i = 0; i < count; ++i) {
        const auto& slot = slots[(k + static_cast<std::size_t>(i)) % slots.size()];
        const int number = headFirst ? i + 1 : count - i;
        cars.push_back({colours[c], number, number == 1, slot.first, slot.second});
      }
      k += static_cast<std::size_t>(count);
    }
  }

  const int plainColours = difficulty.colours - static_cast<int>(sidings.size()) -
                           static_cast<int>(std::count(special.begin(), special.end(), true));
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
    if (special[c]) continue;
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
    // Road cars stand on the bottom and the top track: colours go there first.
    if (difficulty.roadCars > 0) {
      std::vector<std::size_t> outer;
      for (std::size_t i : fits) {
        if (plain[i].row == 0 || plain[i].row == kRows - 1) outer.push_back(i);
      }
      if (!outer.empty()) fits = outer;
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
  for (std::size_t c = 0; c < lanes.size(); ++c) {
    if (!special[c]) used[static_cast<std::size_t>(lanes[c].head.row)] = true;
  }
  if (difficulty.loop) layout.Loop();
  for (int row : specialRows) used[static_cast<std::size_t>(row)] = true;
  for (int row : junctionRows) layout.Track(row, kFirstRail, kLastRail);
  for (int row : plainRows) {
    if (used[static_cast<std::size_t>(row)]) layout.Track(row, firstRail(row), kLastRail);
  }
  for (const Lane& lane : sidings) layout.Siding(lane.head.row, lane.head.to + 1);

  const auto placing = [&random](const Stretch& stretch, int count) {
    const std::vector<std::vector<int>> all = Placings(stretch, count);
    return all[static_cast<std::size_t>(random.Below(static_cast<int>(all.size())))];
  };
  for (std::size_t c = 0; c < colours.size(); ++c) {
    if (special[c]) continue;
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

  // Every cell a car or the main character stands on.
  std::vector<std::pair<int, int>> standing;
  for (const Car& car : cars) standing.emplace_back(car.x, car.y);
  if (hero.placed) {
    standing.emplace_back(hero.x, hero.row);
    standing.emplace_back(hero.x + 1, hero.row);
  }

  // Road cars on a straight of the bottom or the top track with no car within a column
  // of them, the gap inwards free of rails for them to drive into. Crossings that stand
  // between two cars of a colour come first: a train has to pass them.
  std::vector<RoadCar> roads;
  if (difficulty.roadCars > 0) {
    std::vector<RoadCar> between;
    std::vector<RoadCar> others;
    for (const auto& [row, gap] : {std::pair(0, 1), std::pair(kRows - 1, kRows - 2)}) {
      for (int x = kFirstRail + 1; x < kLastRail; ++x) {
        bool fits = true;
        for (int dx = -1; dx <= 1; ++dx) {
          fits = fits && layout.At(x + dx, row) == '-' && !layout.IsRail(x + dx, gap);
          for (const auto& cell : standing) fits = fits && cell != std::pair(x + dx, row);
        }
        // The crossing posts stand in the gap too.
        fits = fits && !layout.IsRail(x - 2, gap) && !layout.IsRail(x + 2, gap);
        if (!fits) continue;
        bool passed = false;
        for (const Car& a : cars) {
          for (const Car& b : cars) {
            passed =
                passed || (a.colour == b.colour && a.y == row && b.y == row && a.x < x && b.x > x);
          }
        }
        (passed ? between : others).push_back({x, row, gap});
      }
    }
    random.Shuffle(between);
    random.Shuffle(others);
    std::vector<RoadCar> candidates = between;
    candidates.insert(candidates.end(), others.begin(), others.end());
    for (const RoadCar& candidate : candidates) {
      if (static_cast<int>(roads.size()) == difficulty.roadCars) break;
      // Roads on one track stand apart, their crossings between them.
      const bool crowded = std::any_of(roads.begin(), roads.end(), [&](const RoadCar& r) {
        return r.row == candidate.row && std::abs(r.x - candidate.x) < 5;
      });
      if (!crowded) roads.push_back(candidate);
    }
    if (static_cast<int>(roads.size()) < difficulty.roadCars) {
      return {"", "the bottom and the top track have no room for " +
                      std::to_string(difficulty.roadCars) + " road cars"};
    }
    std::sort(roads.begin(), roads.end(), [](const RoadCar& a, const RoadCar& b) {
      return std::pair(a.row, a.x) < std::pair(b.row, b.x);
    });
  }

  // Set pieces in the rows between the rails, off the rails and two columns from any car
  // beside them, so a finger on a car never lands on one; none on a road or by its
  // crossings.
  std::vector<std::pair<int, int>> spots;
  for (int row = 1; row < kRows; row += 2) {
    for (int x = kFirstRail + 1; x < kLastRail; ++x) {
      bool clear =
          !layout.IsRail(x, row) && !layout.IsRail(x - 1, row) && !layout.IsRail(x + 1, row);
      for (const auto& [cx, cy] : standing) {
        if (std::abs(cy - row) == 1 && std::abs(cx - x) < 2) clear = false;
      }
      for (const RoadCar& road : roads) {
        if (road.gap == row && std::abs(road.x - x) < 4) clear = false;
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
  return {Emit(layout, cars, hero, locked, roads, pieces), ""};
}

}  // namespace stagegen
