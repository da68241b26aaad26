/*
 * Runs a set of spring bones through world frames and checks where their sway ends up. The fixture
 * builds a fresh world with one started set. A test then changes settings or a bone's force, steps
 * the world and reads the result back through Bones() or SwayOf(). The later tests cover clamped
 * settings, a force that is not finite, a disabled set, and bones named by reference in a scene
 * file.
 */
#include "engine/springbone/SpringBoneSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/SceneFile.h"
#include "support/CaseName.h"

namespace engine {
namespace {

class SpringBoneSetTest : public testing::Test {
 protected:
  SpringBoneSetTest() {
    auto& object = world.CreateGameObject("Bush");
    springs = &object.AddComponent<SpringBoneSet>();
    world.Step();  // the first frame starts the component
  }

  World world;
  // Points into an object that belongs to the world, so it must not be used after the world is
  // gone.
  SpringBoneSet* springs = nullptr;
};

// At rest the spring's pull equals the push, so sway is force divided by stiffness: 0.02 / 0.2 =
// 0.1 in x and -0.01 / 0.2 = -0.05 in y. The force is set once and keeps acting on the following
// frames.
TEST_F(SpringBoneSetTest, ABonePushedSteadilySettlesWhereTheStiffnessHoldsTheForce) {
  springs->SetStiffnessForce(0.2f);
  springs->SetDragForce(0.3f);
  SpringBone& bone = springs->AddBone();
  bone.externalForce = {0.02f, -0.01f, 0.0f};
  // Enough frames for the swinging to die down to within the tolerances below.
  for (int i = 0; i < 300; ++i) world.Step();
  const SpringBone& settled = springs->Bones().front();
  EXPECT_NEAR(settled.sway.x, 0.1f, 1e-4f);
  EXPECT_NEAR(settled.sway.y, -0.05f, 1e-4f);
  EXPECT_NEAR(settled.velocity.Magnitude(), 0.0f, 1e-5f);
}

TEST_F(SpringBoneSetTest, ABoneLetGoSwingsPastRestAndComesBack) {
  springs->SetStiffnessForce(0.3f);
  springs->SetDragForce(0.1f);
  SpringBone& bone = springs->AddBone();
  bone.sway = {0.5f, 0.0f, 0.0f};
  // Starts above the initial sway of 0.5, so the first frame already replaces it.
  float lowest = 1.0f;
  for (int i = 0; i < 20; ++i) {
    world.Step();
    lowest = std::min(lowest, springs->Bones().front().sway.x);
  }
  EXPECT_LT(lowest, 0.0f);  // a spring, not a slow creep
  // The second run checks that drag takes the swing out and the bone ends at rest.
  for (int i = 0; i < 400; ++i) world.Step();
  EXPECT_NEAR(springs->Bones().front().sway.x, 0.0f, 1e-4f);
}

TEST_F(SpringBoneSetTest, ADynamicRatioOfZeroKeepsTheBonesStill) {
  springs->SetDynamicRatio(0.0f);
  springs->AddBone().externalForce = {0.5f, 0.5f, 0.5f};
  for (int i = 0; i < 30; ++i) world.Step();
  // Compared exactly, since a ratio of zero must let no part of the force through.
  EXPECT_EQ(springs->Bones().front().sway, Vector3::Zero());
}

TEST_F(SpringBoneSetTest, AHigherDynamicRatioAnswersFaster) {
  auto swayAfter = [this](float ratio) {
    springs->SetDynamicRatio(ratio);
    // Drops the bone of the previous measurement, so both ratios start from rest.
    springs->SetBones({});
    springs->AddBone().externalForce = {0.01f, 0.0f, 0.0f};
    // Few frames on purpose: the ratios are compared while the bone is still on its way.
    for (int i = 0; i < 3; ++i) world.Step();
    return springs->Bones().front().sway.x;
  };
  const float slow = swayAfter(0.2f);
  const float fast = swayAfter(1.0f);
  // Without this, a slow run that did not move at all would make the next comparison easy to pass.
  EXPECT_GT(slow, 0.0f);
  EXPECT_GT(fast, slow * 2.0f);
}

struct ClampCase {
  float given;
  float kept;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ClampCase.
void PrintTo(const ClampCase& c, std::ostream* os) { *os << "given " << c.given; }

class SpringBoneSetClampTest : public SpringBoneSetTest,
                               public testing::WithParamInterface<ClampCase> {};

// Values outside 0..1 from a scene would make the bones swing ever wider.
TEST_P(SpringBoneSetClampTest, KeepsItsValuesBetweenZeroAndOne) {
  springs->SetDynamicRatio(GetParam().given);
  springs->SetStiffnessForce(GetParam().given);
  springs->SetDragForce(GetParam().given);
  EXPECT_EQ(springs->DynamicRatio(), GetParam().kept);
  EXPECT_EQ(springs->StiffnessForce(), GetParam().kept);
  EXPECT_EQ(springs->DragForce(), GetParam().kept);
}

// One value inside the range, one below, one above, and NaN. NaN compares false with both limits,
// so a clamp has to be written with it in mind; here it must become 0.
INSTANTIATE_TEST_SUITE_P(Values, SpringBoneSetClampTest,
                         testing::Values(ClampCase{0.4f, 0.4f}, ClampCase{-2.0f, 0.0f},
                                         ClampCase{7.0f, 1.0f},
                                         ClampCase{std::numeric_limits<float>::quiet_NaN(), 0.0f}),
                         ::test::ByPrinted);

// The input is infinity. One frame must leave the sway at exactly zero, because a value that is
// not finite would carry over into later frames.
TEST_F(SpringBoneSetTest, AForceThatIsNotANumberLeavesTheSwayAlone) {
  springs->AddBone().externalForce = {std::numeric_limits<float>::infinity(), 0.0f, 0.0f};
  world.Step();
  EXPECT_EQ(springs->Bones().front().sway, Vector3::Zero());
}

TEST_F(SpringBoneSetTest, ADisabledSetHoldsItsBonesWhereTheyAre) {
  springs->AddBone().externalForce = {0.1f, 0.0f, 0.0f};
  world.Step();
  const Vector3 before = springs->Bones().front().sway;
  // The force stays on the bone, so a set that still updated would have a reason to move it.
  springs->SetEnabled(false);
  for (int i = 0; i < 5; ++i) world.Step();
  EXPECT_EQ(springs->Bones().front().sway, before);
}

// How a renderer finds the sway to draw at a bone object, and how a prefab lists its bones.
TEST_F(SpringBoneSetTest, APrefabNamesItsBonesAndARendererReadsTheirSwayByObject) {
  // The fixture's world already holds an object called "Bush". The test therefore takes the loaded
  // one from the result of Instantiate and does not look it up by name.
  const auto content = ContentContext::Of(world);
  auto document = SceneFile::Load(R"({"objects": [{"name": "Bush", "components": [
      {"type": "SpringBoneSet", "fields": {"dynamicRatio": 0.5, "stiffnessForce": 0.25,
        "dragForce": 0.2, "bones": [{"ref": "Bush/Left"}, {"ref": "Bush/Right"}]}}],
      "children": [{"name": "Left"}, {"name": "Right"}]}]})",
                                  "bush.scene.json", content);
  ASSERT_TRUE(document) << document.ErrorMessage();
  auto roots = SceneFile::Instantiate(document.Value(), world, world.ActiveScene(), content);
  ASSERT_TRUE(roots) << roots.ErrorMessage();
  GameObject& bush = *roots.Value().front();
  auto* loaded = bush.GetComponent<SpringBoneSet>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->DynamicRatio(), 0.5f);
  EXPECT_EQ(loaded->StiffnessForce(), 0.25f);
  ASSERT_EQ(loaded->Bones().size(), 2u);
  GameObject& left = bush.GetTransform().GetChild(0).GetGameObject();
  GameObject& right = bush.GetTransform().GetChild(1).GetGameObject();
  // Bones keep the order of the file, so index 1 is "Bush/Right".
  loaded->Bones()[1].externalForce = {0.0f, 0.0f, 0.05f};
  world.Step();
  world.Step();
  EXPECT_EQ(loaded->SwayOf(left), Vector3::Zero());
  EXPECT_GT(loaded->SwayOf(right).z, 0.0f);
  // The bush itself is not in the bone list, and asking for its sway gives zero rather than an
  // error.
  EXPECT_EQ(loaded->SwayOf(bush), Vector3::Zero());
}

}  // namespace
}  // namespace engine
