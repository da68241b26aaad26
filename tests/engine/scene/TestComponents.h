/*
 * Supplies components for scene tests, together with a shared journal of their lifecycle steps.
 * RegisterTestComponents makes the types known to a registry under fixed names. TestProbe lists
 * its fields in Describe, TestMarker's one field is chained at registration, and TestGrid is
 * filled by a custom parser. When the components run, TestProbe and TestMarker append to the
 * journal, so a test can compare the order of steps across objects.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/TextAsset.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine::test {

// Lifecycle steps and notifications, in the order they happened.
inline std::vector<std::string>& Journal() {
  // One list for the whole process, and nothing here empties it. A test that compares the full
  // journal has to clear it through the returned reference first.
  static std::vector<std::string> journal;
  return journal;
}

enum class Direction { Left, Right, Up };

inline const EnumNames<Direction>& DirectionNames() {
  static const EnumNames<Direction> names = {
      {"Left", Direction::Left}, {"Right", Direction::Right}, {"Up", Direction::Up}};
  return names;
}

// A component with a field of every kind. Its creation step notes what it saw, so tests
// can tell whether the fields were set before it.
class TestProbe : public Component {
 public:
  // Being a static member, this can name the private secret_ as well as the public fields. The
  // members recorded in Awake are left out of the list, so a scene cannot set them by name.
  static void Describe(ComponentType<TestProbe>& type) {
    type.Field("label", &TestProbe::label)
        .Field("speed", &TestProbe::speed)
        .Field("count", &TestProbe::count)
        .Field("flag", &TestProbe::flag)
        .Field("offset", &TestProbe::offset)
        .Field("position", &TestProbe::position)
        .Field("cell2", &TestProbe::cell2)
        .Field("cell", &TestProbe::cell)
        .Field("color", &TestProbe::color)
        .Field("direction", &TestProbe::direction,
               {{"Left", Direction::Left}, {"Right", Direction::Right}, {"Up", Direction::Up}})
        .Field("directions", &TestProbe::directions, DirectionNames())
        .Field("numbers", &TestProbe::numbers)
        .Field("points", &TestProbe::points)
        .Field("target", &TestProbe::target)
        .Field("targets", &TestProbe::targets)
        .Field("peer", &TestProbe::peer)
        .Field("greeting", &TestProbe::greeting)
        .Field("secret", &TestProbe::secret_);
  }

  std::string label;
  float speed = 0.0f;
  int count = 0;
  bool flag = false;
  Vector2 offset;
  Vector3 position;
  Vector2Int cell2;
  Vector3Int cell;
  Color color = Color::White();
  Direction direction = Direction::Left;
  std::vector<Direction> directions;
  std::vector<int> numbers;
  std::vector<Vector3> points;
  Ref<GameObject> target;
  std::vector<Ref<GameObject>> targets;
  Ref<TestProbe> peer;
  std::shared_ptr<const TextAsset> greeting;

  int Secret() const { return secret_; }

  // Seen in the creation step.
  bool awoke = false;
  // Starts at -1 while speed starts at 0, so "Awake saw the default speed" differs from "Awake has
  // not run".
  float speedAtAwake = -1.0f;
  std::string labelAtAwake;
  bool targetAtAwake = false;
  bool peerAtAwake = false;

  // Copies the fields as they stand at this moment, so a value set later cannot pass for one set
  // in time. With the label "a" the journal gets "awake:a".
  void Awake() override {
    awoke = true;
    speedAtAwake = speed;
    labelAtAwake = label;
    targetAtAwake = static_cast<bool>(target);
    peerAtAwake = static_cast<bool>(peer);
    Journal().push_back("awake:" + label);
  }
  void Start() override { Journal().push_back("start:" + label); }
  void OnDestroy() override { Journal().push_back("destroy:" + label); }

 private:
  int secret_ = 0;
};

// A second type, for references that name a component and for overrides.
class TestMarker : public Component {
 public:
  int value = 0;
  // A value of 3 gives "awake:marker3", which shows in the journal whether the field was set
  // before this step.
  void Awake() override { Journal().push_back("awake:marker" + std::to_string(value)); }
};

// Reads "grid" rows of equal length, the way a stage reads its tile rows.
class TestGrid : public Component {
 public:
  std::vector<std::string> rows;
};

inline void RegisterTestComponents(ComponentRegistry& registry) {
  registry.Register<TestProbe>("TestProbe");
  registry.Register<TestMarker>("TestMarker").Field("value", &TestMarker::value);
  registry.Register<TestGrid>("TestGrid")
      .Custom("grid", "text rows",
              [](TestGrid& grid, const nlohmann::json& value, FieldContext& ctx) {
                if (!value.is_string()) return ctx.Fail("expected the rows as one string");
                std::string text = value.get<std::string>();
                size_t start = 0;
                std::vector<std::string> rows;
                // "ab\ncd" gives the rows "ab" and "cd". A newline at the end opens one more,
                // empty row, so "ab\n" fails below with 0 cells against 2. An empty string gives a
                // single empty row and passes.
                while (start <= text.size()) {
                  const size_t end = text.find('\n', start);
                  // Without a further newline the length is npos, which makes substr take the rest
                  // of the text.
                  rows.push_back(text.substr(start, end == std::string::npos ? end : end - start));
                  if (end == std::string::npos) break;
                  start = end + 1;
                }
                for (size_t i = 1; i < rows.size(); ++i) {
                  if (rows[i].size() != rows[0].size()) {
                    return ctx.Fail("row " + std::to_string(i + 1) + " has " +
                                    std::to_string(rows[i].size()) + " cells, row 1 has " +
                                    std::to_string(rows[0].size()));
                  }
                }
                // Assigned after the length check, so a refused grid leaves the component's rows
                // as they were.
                grid.rows = std::move(rows);
                return true;
              });
}

}  // namespace engine::test
