#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"

namespace game::test {

// An animator on `object` playing the controller JSON (failing the test when it does
// not parse).
inline engine::Animator& AddAnimator(engine::GameObject& object, const std::string& json) {
  auto controller = engine::AnimatorController::Parse(json, "animation/Test.controller.json");
  EXPECT_TRUE(controller.Ok()) << (controller.Ok() ? "" : controller.ErrorMessage());
  engine::Animator& animator = object.AddComponent<engine::Animator>();
  if (controller.Ok()) animator.SetController(controller.Value());
  return animator;
}

inline std::string StateOf(const engine::Animator& animator) {
  return animator.GetCurrentAnimatorStateInfo(0).name;
}

}  // namespace game::test
