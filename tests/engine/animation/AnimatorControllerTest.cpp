/*
 * Feeds JSON text to AnimatorController::Parse and checks both the data it yields and the wording
 * of the errors it reports. Good input goes through Read, and the tests then look at the
 * parameters, layers, states and bindings it returns, where references by name have become
 * indices. Bad input runs as a table of texts, each with the piece of message it must produce. The
 * last two tests use Load with a World's ContentLocator, once over an empty in-memory source and
 * once over the content directory on disk.
 */
#include "engine/animation/AnimatorController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Only a label for Parse, which gets its text directly. Error messages must start with it, and the
// bad-file loop checks that.
constexpr const char* kFile = "animation/Test.controller.json";

// Returns null after recording the failure. It uses EXPECT rather than ASSERT because a fatal
// gtest assertion can only be used in a function returning void, so callers must do ASSERT_TRUE on
// the result before they dereference it.
std::shared_ptr<const AnimatorController> Read(const std::string& text) {
  auto read = AnimatorController::Parse(text, kFile);
  EXPECT_TRUE(read.Ok()) << (read.Ok() ? "" : read.ErrorMessage());
  return read.Ok() ? read.Value() : nullptr;
}

TEST(AnimatorControllerTest, ReadsParametersStatesClipsEventsAndTransitions) {
  // The input is out of order on purpose: the default state is the second one, the later event is
  // listed first, and "Opened" goes to "Idle" without naming it. A parser that merely copied the
  // file's order would fail the checks below.
  auto c = Read(R"({
    "parameters": [{"name": "Speed", "type": "float", "default": 1.5},
                   {"name": "State", "type": "int", "default": -1},
                   {"name": "Front", "type": "bool", "default": true},
                   {"name": "Open", "type": "trigger"}],
    "layers": [{"name": "Base",
      "anyState": [{"to": "Opened", "conditions": [{"parameter": "Open"}]}],
      "states": [
        {"name": "Idle", "loop": true, "speedParameter": "Speed",
         "transitions": [{"to": "Opened", "conditions": [{"parameter": "State", "greater": 2},
                                                         {"parameter": "Front", "equals": false}]}]},
        {"name": "Opened", "default": true, "speed": 2,
         "clip": {"additive": true, "tracks": [
           {"path": "0/1", "property": "localPosition.y", "keys": [[0, 0], [0.25, 1]]},
           {"path": "", "property": "localScale.x", "keys": [[0, 1], [0.75, 2]]}]},
         "events": [{"time": 0.5, "function": "Late"},
                    {"time": 0.1, "function": "Early", "string": "a", "int": 3, "float": 0.5}]}
      ]}]})");
  ASSERT_TRUE(c);
  ASSERT_EQ(c->Parameters().size(), 4u);
  EXPECT_EQ(c->Parameters()[0].type, AnimatorParameterType::Float);
  EXPECT_FLOAT_EQ(c->Parameters()[0].defaultFloat, 1.5f);
  EXPECT_EQ(c->Parameters()[1].defaultInt, -1);
  EXPECT_TRUE(c->Parameters()[2].defaultBool);
  EXPECT_EQ(c->Parameters()[3].type, AnimatorParameterType::Trigger);

  ASSERT_EQ(c->Layers().size(), 1u);
  const AnimatorLayer& layer = c->Layers()[0];
  EXPECT_EQ(layer.defaultState, 1);  // marked, not the first
  const AnimatorState& idle = layer.states[0];
  EXPECT_TRUE(idle.loop);
  EXPECT_FLOAT_EQ(idle.length, 1.0f);  // no clip, no length
  // The parameter name has been resolved to its index in Parameters(), here 0 for "Speed".
  EXPECT_EQ(idle.speedParameter, 0);
  // -1 means no following state; a looping state has none.
  EXPECT_EQ(idle.next, -1);
  ASSERT_EQ(idle.transitions.size(), 1u);
  ASSERT_EQ(idle.transitions[0].conditions.size(), 2u);
  // The key in the JSON and the parameter's type together choose the mode: "greater" on an int
  // gives Greater with the number in intThreshold, and "equals": false on a bool gives IfNot,
  // which needs no threshold.
  EXPECT_EQ(idle.transitions[0].conditions[0].mode, AnimatorConditionMode::Greater);
  EXPECT_EQ(idle.transitions[0].conditions[0].intThreshold, 2);
  EXPECT_EQ(idle.transitions[0].conditions[1].mode, AnimatorConditionMode::IfNot);
  ASSERT_EQ(layer.anyStateTransitions.size(), 1u);
  // A condition that names a trigger and gives no comparison key becomes its own mode, as a
  // trigger is either set or not.
  EXPECT_EQ(layer.anyStateTransitions[0].conditions[0].mode, AnimatorConditionMode::Trigger);

  const AnimatorState& opened = layer.states[1];
  // The two tracks end at 0.25 and 0.75, and with no "length" in the file the longest one decides.
  EXPECT_FLOAT_EQ(opened.length, 0.75f);  // the clip's last key
  EXPECT_EQ(opened.next, 0);              // non-looping states end in "Idle"
  ASSERT_TRUE(opened.clip);
  EXPECT_TRUE(opened.clip->additive);
  // Bindings belong to the controller, not to a state, and there is one for each of the two path
  // and property pairs here. "0/1" is split into child indices, while an empty path gives an empty
  // list, meaning the animator's own object.
  ASSERT_EQ(c->Bindings().size(), 2u);
  EXPECT_EQ(c->Bindings()[0].childPath, (std::vector<int>{0, 1}));
  EXPECT_EQ(c->Bindings()[0].property, AnimatedProperty::LocalPositionY);
  EXPECT_TRUE(c->Bindings()[1].childPath.empty());
  ASSERT_EQ(opened.events.size(), 2u);
  EXPECT_EQ(opened.events[0].functionName, "Early");  // in time order
  EXPECT_EQ(opened.events[0].stringParameter, "a");
  EXPECT_EQ(opened.events[0].intParameter, 3);
  EXPECT_FLOAT_EQ(opened.events[0].floatParameter, 0.5f);
  // The JSON event has no such key; the parser fills it in from the state that holds the event, so
  // a receiver can tell where it came from.
  EXPECT_EQ(opened.events[0].stateName, "Opened");
}

TEST(AnimatorControllerTest, NextIsIdleUnlessNamedOrHeld) {
  // Four ways to settle "next": A leaves it out, Idle is the fallback itself, B names a state, and
  // C gives an empty string to say that it holds.
  auto c = Read(R"({"layers": [{"states": [
    {"name": "A"}, {"name": "Idle"}, {"name": "B", "next": "A"}, {"name": "C", "next": ""}]}]})");
  ASSERT_TRUE(c);
  const auto& s = c->Layers()[0].states;
  EXPECT_EQ(s[0].next, 1);   // "Idle", though it comes later in the file
  EXPECT_EQ(s[1].next, -1);  // "Idle" itself holds
  EXPECT_EQ(s[2].next, 0);
  EXPECT_EQ(s[3].next, -1);
  // No state is marked as default, so the first one is taken, even though "Idle" exists at index
  // 1.
  EXPECT_EQ(c->Layers()[0].defaultState, 0);
}

// Each bad file fails as a whole with one message naming the file and the entry.
TEST(AnimatorControllerTest, BadFilesNameTheFileAndTheEntry) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Most rows give only the part of the message that matters for them, while the first few spell
  // out the whole path from file to condition. The trailing comma row expects the file name
  // followed by 2, the line of the JSON text on which the comma stands.
  const Case cases[] = {
      {R"({"parameters": [{"name": "Speed", "type": "float"}], "layers": [{"name": "Base", "states": [
          {"name": "Idle", "transitions": [{"to": "Idle", "conditions": [{"parameter": "Sped", "greater": 1}]}]}]}]})",
       "animation/Test.controller.json: layers[0], state 'Idle', transitions[0], conditions[0]: "
       "unknown parameter 'Sped'"},
      {R"({"layers": [{"states": [{"name": "Idle"},
          {"name": "Run", "transitions": [{"to": "Idel", "conditions": [{"parameter": "Go"}]}]}]}],
          "parameters": [{"name": "Go", "type": "trigger"}]})",
       "animation/Test.controller.json: layers[0], state 'Run', transitions[0]: \"to\": unknown "
       "state 'Idel'"},
      {R"({"layers": [{"anyState": [{"to": "Nowhere", "conditions": [{"parameter": "Go"}]}],
          "states": [{"name": "Idle"}]}], "parameters": [{"name": "Go", "type": "trigger"}]})",
       "animation/Test.controller.json: layers[0], anyState[0]: \"to\": unknown state 'Nowhere'"},
      {"{\"layers\": [{\"states\": [\n  {\"name\": \"Idle\",}]}]}",
       "animation/Test.controller.json:2:"},
      {R"({"layers": [{"states": [{"name": "Idle"}, {"name": "Hop", "next": "Jump"}]}]})",
       "state 'Hop': \"next\": unknown state 'Jump'"},
      {R"({"layers": [{"states": [{"name": "Idle"}, {"name": "Idle"}]}]})",
       "layers[0], states[1]: state 'Idle' twice"},
      {R"({"parameters": [{"name": "Go", "type": "trigger"}], "layers": [{"states": [{"name": "Idle",
          "transitions": [{"to": "Idle", "conditions": [{"parameter": "Go", "equals": 1}]}]}]}]})",
       "conditions[0]: 'Go' is a trigger: it takes no comparison"},
      {R"({"parameters": [{"name": "Speed", "type": "float"}], "layers": [{"states": [{"name": "Idle",
          "transitions": [{"to": "Idle", "conditions": [{"parameter": "Speed", "equals": 1}]}]}]}]})",
       "'Speed' is a float: compare it with \"greater\" or \"less\""},
      {R"({"parameters": [{"name": "State", "type": "int"}], "layers": [{"states": [{"name": "Idle",
          "transitions": [{"to": "Idle", "conditions": [{"parameter": "State"}]}]}]}]})",
       "'State' is an int: give \"equals\""},
      {R"({"parameters": [{"name": "State", "type": "int"}], "layers": [{"states": [{"name": "Idle",
          "transitions": [{"to": "Idle", "conditions": [{"parameter": "State", "equals": 1.5}]}]}]}]})",
       "\"equals\" of an int must be an integer, got the number 1.5"},
      {R"({"layers": [{"states": [{"name": "Idle", "length": 0.5,
          "events": [{"time": 0.6, "function": "Ring"}]}]}]})",
       "state 'Idle', events[0]: \"time\" 0.6 is outside the state"},
      {R"({"layers": [{"states": [{"name": "Idle",
          "clip": {"tracks": [{"path": "Body/Bone", "property": "localPosition.y", "keys": [[0, 1]]}]}}]}]})",
       "state 'Idle', clip, tracks[0]: \"path\" must be child indices like \"0/1\", got "
       "'Body/Bone'"},
      {R"({"layers": [{"states": [{"name": "Idle",
          "clip": {"tracks": [{"path": "0", "property": "position.y", "keys": [[0, 1]]}]}}]}]})",
       "tracks[0]: \"property\" must be localPosition"},
      {R"({"layers": [{"states": [{"name": "Idle",
          "clip": {"tracks": [{"path": "0", "property": "localScale.z", "keys": [[0.5, 1], [0.2, 0]]}]}}]}]})",
       "tracks[0]: key times must not go back"},
      {R"({"layers": [{"states": [{"name": "Idle",
          "clip": {"tracks": [{"path": "0", "property": "localScale.z", "keys": [[0, 1]]},
                              {"path": "0", "property": "localScale.z", "keys": [[0, 2]]}]}}]}]})",
       "tracks[1]: '0' localScale.z has a track already"},
      {R"({"parameters": [{"name": "State", "type": "int"}], "layers": [{"states": [{"name": "Idle",
          "speedParameter": "State"}]}]})",
       "state 'Idle': \"speedParameter\": parameter 'State' is not a float"},
      {R"({"layers": [{"states": [{"name": "Idle", "loop": true, "next": "Idle"}]}]})",
       "\"next\" is for non-looping states only"},
      {R"({"layers": [{"states": [{"name": "Idle", "lenght": 2}]}]})",
       "state 'Idle': unknown key 'lenght'"},
      {R"({"layers": [{"states": [{"name": "Idle", "length": 0}]}]})",
       "\"length\" must be a number of seconds above 0, got the number 0"},
      {R"({"layers": [{"states": [{"name": "A", "default": true}, {"name": "B", "default": true}]}]})",
       "state 'B': a second default state"},
      {R"({"parameters": [{"name": "Go", "type": "trigger", "default": true}], "layers": [{"states": [{"name": "A"}]}]})",
       "parameters[0]: parameter 'Go': \"default\" is not allowed for a trigger"},
      {R"({"parameters": [{"name": "Go", "type": "string"}], "layers": [{"states": [{"name": "A"}]}]})",
       "parameters[0]: parameter 'Go': \"type\" must be float, int, bool or trigger"},
      {R"({"parameters": []})", "animation/Test.controller.json: \"layers\" is missing"},
      {R"([1, 2])", "animation/Test.controller.json: expected an object"},
  };
  for (const Case& c : cases) {
    auto read = AnimatorController::Parse(c.text, kFile);
    // Fatal, because ErrorMessage below needs a failed result. The offending text is printed,
    // since the rows have no names.
    ASSERT_FALSE(read.Ok()) << c.text;
    EXPECT_NE(read.ErrorMessage().find(c.message), std::string::npos)
        << "message: " << read.ErrorMessage() << "\nexpected: " << c.message;
    // Searching backwards from position 0 can only match at the very start, so this is a "starts
    // with" test that also covers the rows whose expected text leaves out the file name.
    EXPECT_EQ(read.ErrorMessage().rfind(kFile, 0), 0u) << read.ErrorMessage();
  }
}

TEST(AnimatorControllerTest, AMissingFileIsNamed) {
  World world;
  // Nothing is added to this source, so the load must fail whatever lies on disk.
  auto files = std::make_shared<MemoryContentSource>();
  world.Service<ContentLocator>().SetSource(files);
  auto read =
      AnimatorController::Load(world.Service<ContentLocator>(), "animation/None.controller.json");
  ASSERT_FALSE(read.Ok());
  EXPECT_NE(read.ErrorMessage().find("animation/None.controller.json"), std::string::npos)
      << read.ErrorMessage();
}

// What the train cars rely on: the car controller's states and parameters.
TEST(AnimatorControllerTest, TheShippedCarControllerLoads) {
  World world;
  // The macro has to be a string literal set by the build, because it is joined with "/content" at
  // compile time. It makes the test independent of the working directory.
  world.Service<ContentLocator>().SetRoot(RAILBOOK_SOURCE_DIR "/content");
  auto read =
      AnimatorController::Load(world.Service<ContentLocator>(), "animation/Car.controller.json");
  ASSERT_TRUE(read.Ok()) << read.ErrorMessage();
  const AnimatorController& c = *read.Value();

  struct Param {
    const char* name;
    AnimatorParameterType type;
  };
  for (const Param& p : {Param{"Speed", AnimatorParameterType::Float},
                         Param{"IsMoveFront", AnimatorParameterType::Bool},
                         Param{"State", AnimatorParameterType::Int}}) {
    const int i = c.FindParameter(p.name);
    // A missing name gives a negative index, so this must be fatal: the next line uses the index
    // on the vector.
    ASSERT_GE(i, 0) << p.name;
    EXPECT_EQ(c.Parameters()[i].type, p.type) << p.name;
  }

  // at() throws when there are no layers, where operator[] would be undefined behavior.
  const AnimatorLayer& layer = c.Layers().at(0);
  const int idle = layer.FindState("Idle");
  ASSERT_GE(idle, 0);
  EXPECT_EQ(layer.defaultState, idle);
  EXPECT_TRUE(layer.states[idle].loop);
  // These play once and must lead back to "Idle" by themselves. The limit of 0.6 s is 18 frames at
  // 30 frames a second.
  for (const char* name : {"ConnectFront", "ConnectBack", "Tremble"}) {
    const int s = layer.FindState(name);
    ASSERT_GE(s, 0) << name;
    EXPECT_FALSE(layer.states[s].loop) << name;
    EXPECT_EQ(layer.states[s].next, idle) << name;
    EXPECT_LE(layer.states[s].length, 0.6f) << name;
    EXPECT_TRUE(layer.states[s].clip) << name;
  }
  // Everything moves the car's body bone, child 1 of the model's first child.
  for (const auto& b : c.Bindings()) EXPECT_EQ(b.path, "0/1");
}

}  // namespace
}  // namespace engine
