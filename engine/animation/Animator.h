#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AlphaTarget.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace engine {

template <class T>
class ComponentType;

// Plays an AnimatorController on its object: keeps the parameter values, runs each
// layer's state machine and drives the transforms below the object that the clips
// name. Each Update (in the world's update step, by the frame's delta time × speed):
// advance the states, apply the clips, fire the events whose time was crossed, then
// take at most one transition per layer.
//
// A disabled animator (or one on an inactive object) does not advance and does not
// write its clips, so the model holds still wherever it is.
class Animator : public Component {
 public:
  // Scene files: "controller" (content path of a .controller.json), "speed".
  static void Describe(ComponentType<Animator>& type);

  // Starts over: parameters at their defaults, each layer in its default state. The
  // channels the old controller drove go back to their rest values.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& Controller() const { return controller_; }

  float Speed() const { return speed_; }
  void SetSpeed(float speed);

  // Unknown names and wrong types are logged (once per name) and change nothing.
  void SetFloat(std::string_view name, float value);
  void SetInteger(std::string_view name, int value);
  void SetBool(std::string_view name, bool value);
  // A trigger stays set until a transition uses it or it is reset.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  bool GetBool(std::string_view name) const;  // bools and triggers

  // Switches to a state at once (the state info reports it right away; its pose shows
  // from the next Update). Layer -1 is the first layer that has the state. Without a
  // normalized time a state that is already playing keeps playing; with one, the
  // state restarts there (0 = its start, 0.5 = half way).
  void Play(std::string_view stateName, int layer = -1);
  void Play(std::string_view stateName, int layer, float normalizedTime);
  bool HasState(std::string_view stateName, int layer = -1) const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  int LayerCount() const { return static_cast<int>(layers_.size()); }

  void Update() override;

  std::string TypeName() const override { return "Animator"; }

 private:
  struct Value {
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  struct LayerRun {
    int state = 0;
    double time = 0.0;  // seconds into the state, counting every loop
    bool fresh = true;  // entered since the last advance: events at its start fire
  };
  // The part of a state's timeline one Update went over.
  struct Span {
    double from = 0.0;
    double to = 0.0;
    bool inclusive = false;
  };
  // One transform the clips drive, with the channels bound on it.
  struct Target {
    Ref<Transform> transform;
    Vector3 restEuler;
    std::vector<int> bindings;
    // The opacity an "alpha" track drives; read only while its component lives.
    Ref<Component> alphaOwner;
    AlphaTarget* alpha = nullptr;
  };

  void Reset();
  void Bind();
  void RestorePose();
  Span Advance(int layer, float deltaTime);
  void Apply();
  void Write(const std::vector<float>& values);  // per binding
  // False when a receiver changed the animator (destroyed, disabled, replayed it).
  bool FireEvents(int layer, const Span& span, const Ref<Animator>& self, std::uint64_t serial);
  void Dispatch(const AnimationEventData& event);
  void EvaluateTransitions(int layer);
  bool Holds(const AnimatorTransition& transition) const;
  void Take(LayerRun& run, const AnimatorTransition& transition);
  void Enter(LayerRun& run, int state, double time);
  float RateOf(const AnimatorState& state) const;
  int LayerWith(std::string_view stateName, int layer, const char* caller) const;
  // The parameter's index when it exists and is of an accepted type, else -1 (logged).
  int ParameterFor(std::string_view name, bool (*accepts)(AnimatorParameterType),
                   const char* wanted) const;
  void WarnOnce(const std::string& key, const std::string& message) const;
  std::string Where() const;  // "animator on 'Car/Animation' (animation/Car.controller.json)"

  std::shared_ptr<const AnimatorController> controller_;
  float speed_ = 1.0f;
  std::vector<Value> values_;
  std::vector<LayerRun> layers_;
  bool bound_ = false;
  std::vector<float> rest_;  // per controller binding
  std::vector<Target> targets_;
  std::uint64_t serial_ = 0;  // bumped whenever a layer changes state
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
