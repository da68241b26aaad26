/*
 * Checks that a short JSON description of a story becomes two JSON texts, a scene and an animation
 * controller, with the paths they belong at. The tests start from one sample description, alter it
 * where needed, pass it to Generate and parse the texts back to look at objects, tracks and keys.
 * Pieces of the picture are matched to their tracks by their index in the list, so the order of
 * the sample matters. A description that can't be used must give a message and leave both texts
 * empty.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "StoryGenerator.h"

namespace storygen {
namespace {

using nlohmann::json;

// Two lines need three positions: one for the start and one for the end of each line, at 0, 2 and
// 4 seconds. A single number is a starting place. Friend_Yellow follows only from line index 1,
// which begins at 2 seconds. The tests rely on these numbers and on the order of the pieces.
json TwoLines() {
  return json::parse(R"({
    "scene": "000204_Story", "lines": ["A", "B"],
    "picture": [
      {"name": "MainCharacter", "look": "Engine", "x": [3.0, 7.0, 9.0]},
      {"name": "Car_Red", "look": "Car", "color": "Red", "x": 1.4, "follow": "MainCharacter"},
      {"name": "Friend_Yellow", "look": "Friend", "color": "Yellow", "x": 8.5, "follow": "MainCharacter", "from": 1},
      {"name": "Sun", "prop": "Sun", "size": 1.2, "x": 12, "z": [5, 6, 6]}
    ],
    "scenery": [{"prefab": "TouchTree", "at": [5, 6]}, {"prefab": "TouchTree", "at": [9, 6]}]})");
}

// The keys of one track of the picture's state.
json TrackOf(const json& controller, const std::string& path, const std::string& property) {
  // State 0 is the default one and state 1 holds the picture's animation. `path` is the piece's
  // index as text, so "0" is MainCharacter and "3" is the Sun.
  for (const auto& track : controller["layers"][0]["states"][1]["clip"]["tracks"]) {
    if (track["path"] == path && track["property"] == property) return track["keys"];
  }
  // Becomes a JSON null, which the tests use to prove that a piece has no such track.
  return nullptr;
}

// A key is a [time, value] pair and the time must match exactly; nothing is interpolated. ASSERT
// macros can't be used in a function that returns a value, so a missing key is recorded with
// ADD_FAILURE and 0 is returned.
float ValueAt(const json& keys, double time) {
  for (const auto& key : keys) {
    if (key[0].get<double>() == time) return key[1].get<float>();
  }
  ADD_FAILURE() << "no key at " << time;
  return 0.0f;
}

TEST(StoryGeneratorTest, WritesTheStageOnTheBaseAndAStateOfTwoSecondsPerLine) {
  const GeneratedStory story = Generate(TwoLines());
  ASSERT_EQ(story.error, "");
  EXPECT_EQ(story.scenePath, "Scenes/Stage/000204_Story.scene.json");
  // The number moves behind the word: 000204_Story gives Story000204 here, while the state inside
  // the controller keeps the scene's name.
  EXPECT_EQ(story.controllerPath, "animation/Story000204.controller.json");
  const json scene = json::parse(story.sceneText);
  EXPECT_EQ(scene["objects"][0]["prefab"], "StoryStageBase");
  const json& mode = scene["objects"][0]["overrides"][0];
  EXPECT_EQ(mode["type"], "GameModeStory");
  EXPECT_EQ(mode["fields"]["textIds"], json({"A", "B"}));
  EXPECT_EQ(scene["objects"][1]["name"], "Picture");
  EXPECT_EQ(scene["objects"][1]["children"].size(), 4u);
  // Neither tree is named in the description, so they are numbered in order, and the prefab's
  // "Touch" is dropped. Scenery follows the stage base at 0 and the picture at 1.
  EXPECT_EQ(scene["objects"][2]["name"], "Tree_1");
  EXPECT_EQ(scene["objects"][3]["name"], "Tree_2");

  const json controller = json::parse(story.controllerText);
  const json& state = controller["layers"][0]["states"][1];
  EXPECT_EQ(state["name"], "000204_Story");
  EXPECT_EQ(state["length"], 4);
  EXPECT_EQ(controller["layers"][0]["states"][0]["default"], true);
}

// Cars in tow keep their distance to the engine; a friend waits where it stands until
// it is coupled, then goes along.
TEST(StoryGeneratorTest, FollowersKeepTheirDistanceFromTheLineTheyCoupleOn) {
  const json controller = json::parse(Generate(TwoLines()).controllerText);
  const json engine = TrackOf(controller, "0", "localPosition.x");
  const json red = TrackOf(controller, "1", "localPosition.x");
  const json yellow = TrackOf(controller, "2", "localPosition.x");
  ASSERT_TRUE(engine.is_array() && red.is_array() && yellow.is_array());
  // The car starts at 1.4 and the engine at 3.0, a gap of 1.6. It must therefore stand at 5.4 when
  // the engine is at 7.0 and at 7.4 when it is at 9.0.
  for (double t : {0.0, 2.0, 4.0}) EXPECT_FLOAT_EQ(ValueAt(red, t), ValueAt(engine, t) - 1.6f);
  // The friend's distance is taken when it couples, not at the start: at 2 seconds it is 8.5 - 7.0
  // = 1.5 ahead, so it ends at 9.0 + 1.5 = 10.5.
  EXPECT_FLOAT_EQ(ValueAt(yellow, 0.0), 8.5f);
  EXPECT_FLOAT_EQ(ValueAt(yellow, 2.0), 8.5f);
  EXPECT_FLOAT_EQ(ValueAt(yellow, 4.0), 10.5f);
  // Eased: a quarter of the way in time is less than a quarter of the way.
  EXPECT_LT(ValueAt(engine, 0.5), 3.0f + 0.25f * 4.0f);
  // Even motion from 3 to 7 would have reached 4.0 by now. The value must lie between 3 and 4, and
  // a key must exist at 0.5, so an eased move carries keys between the line boundaries.
  EXPECT_GT(ValueAt(engine, 0.5), 3.0f);
  // The engine rocks only while it runs; nothing moves what stands still.
  EXPECT_TRUE(TrackOf(controller, "0", "localPosition.y").is_array());
  // A missing track is the expected result: the car has no change in z, whereas the Sun's z goes
  // from 5 to 6.
  EXPECT_TRUE(TrackOf(controller, "1", "localPosition.z").is_null());
  EXPECT_TRUE(TrackOf(controller, "3", "localPosition.z").is_array());
}

// A leaf flies at a leaf's height and turns as it falls; a star grows out of nothing.
TEST(StoryGeneratorTest, PropsTakeTheirKindsHeightAndTurnAndGrow) {
  // The two props are appended after the sample's four pieces, so the leaf is child 4 and the star
  // is child 5.
  json description = TwoLines();
  description["picture"].push_back(json::parse(
      R"({"name": "Red_Leaf_1", "prop": "Leaf", "size": 0.4, "x": 6, "z": [6, 5, 4], "turn": [30, 150, 270]})"));
  description["picture"].push_back(json::parse(
      R"({"name": "Star_1", "prop": "Star", "size": 0.5, "x": 8, "z": 6, "scale": [0.01, 0.5, 1]})"));
  const GeneratedStory story = Generate(description);
  ASSERT_EQ(story.error, "");
  const json leaf = json::parse(story.sceneText)["objects"][1]["children"][4];
  EXPECT_EQ(leaf["name"], "Red_Leaf_1");
  // The description gives no height, so 0.8 comes from the kind of prop. The x, z and turn placed
  // in the scene are the first values of their lists.
  EXPECT_EQ(leaf["transform"]["position"], json({6, 0.8, 6}));
  EXPECT_EQ(leaf["transform"]["rotation"], json({0, 30, 0}));
  EXPECT_EQ(leaf["components"][0]["fields"]["kind"], "Leaf");
  const json controller = json::parse(story.controllerText);
  const json turn = TrackOf(controller, "4", "localEulerAngles.y");
  ASSERT_TRUE(turn.is_array());
  EXPECT_FLOAT_EQ(ValueAt(turn, 4.0), 270.0f);
  // The sky and what flies in it move evenly: keys at the line boundaries only.
  EXPECT_EQ(turn.size(), 3u);
  const json grow = TrackOf(controller, "5", "localScale.x");
  ASSERT_TRUE(grow.is_array());
  // The scale is written as given: the star's size of 0.5 is not multiplied in, which would make
  // this 0.25.
  EXPECT_FLOAT_EQ(ValueAt(grow, 2.0), 0.5f);
  EXPECT_EQ(TrackOf(controller, "5", "localScale.z"), grow);
}

struct BadCase {
  const char* what;
  const char* patch;  // a JSON merge patch on TwoLines()
  const char* message;
};

// Each case spoils the valid sample in one respect, and `message` is the part of the error that
// tells this refusal from the others.
class StoryGeneratorRefusesTest : public testing::TestWithParam<BadCase> {};

TEST_P(StoryGeneratorRefusesTest, SaysWhatIsWrong) {
  json description = TwoLines();
  // A merge patch replaces arrays whole. A case that sets "picture" is left with only its own
  // piece, while SameName changes only the scenery and so still meets the picture's Sun.
  description.merge_patch(json::parse(GetParam().patch));
  const GeneratedStory story = Generate(description);
  EXPECT_NE(story.error.find(GetParam().message), std::string::npos) << story.error;
  // Both texts stay empty after an error, so there is no half-finished story for a caller to write
  // out.
  EXPECT_EQ(story.sceneText, "");
  EXPECT_EQ(story.controllerText, "");
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, StoryGeneratorRefusesTest,
    testing::Values(
        BadCase{"NotAStory", R"({"scene": "000204_Puzzle"})", "like 000100_Story"},
        BadCase{"NoLines", R"({"lines": []})", "\"lines\""},
        BadCase{"TooFewPositions",
                R"({"picture": [{"name": "MainCharacter", "look": "Engine", "x": [1, 2]}]})",
                "one per line"},
        BadCase{"UnknownColour",
                R"({"picture": [{"name": "Car", "look": "Car", "color": "Teal"}]})", "car colours"},
        BadCase{"FollowsNothing",
                R"({"picture": [{"name": "Car", "look": "Car", "color": "Red", "follow": "Bus"}]})",
                "follows 'Bus'"},
        BadCase{"UnknownKey", R"({"music": "x"})", "unknown key \"music\""},
        BadCase{"OnlyPropsTurn",
                R"({"picture": [{"name": "Car", "look": "Car", "color": "Red", "turn": 90}]})",
                "only props turn"},
        BadCase{"UnknownProp", R"({"picture": [{"name": "Moon", "prop": "Moon"}]})",
                "\"prop\" must be"},
        BadCase{"SameName",
                R"({"scenery": [{"prefab": "TouchTree", "name": "Sun", "at": [1, 1]}]})",
                "two pieces are named 'Sun'"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace storygen
