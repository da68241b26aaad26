/*
 * Plays a controller's state machines on an object and its children. Each Update moves the layers'
 * clocks on, writes the blended pose, fires the events the clocks crossed and only then tests
 * transitions. Channels are bound to transforms on the first Update after a controller is set, and
 * the values found then are the rest pose that each frame starts from. Event receivers may change
 * or destroy the animator, so a serial number that rises with each state entry or reset tells
 * Update when to stop.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationEventReceiver.h"
#include "engine/animation/AnimatorControllerLibrary.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/FieldContext.h"

namespace engine {
namespace {

// Frame deltas are float sums (15 × 1/30 is a hair off 0.5): times this close count as
// reached, so a state ends and an event fires on the frame a person would expect.
constexpr double kTimeEpsilon = 1e-5;
// A huge delta over a tiny loop fires each event at most this many times.
constexpr double kMaxLoopsPerUpdate = 64;

float& Axis(Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
float AxisValue(const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The component an "alpha" track drives on an object: a canvas group before a graphic.
Component* FindAlphaOwner(GameObject& object) {
  // The first target found is kept as a fallback while the search goes on for one that fades its
  // children, which wins wherever it stands in the list.
  Component* first = nullptr;
  for (const auto& c : object.Components()) {
    auto* target = dynamic_cast<AlphaTarget*>(c.get());
    if (!target || c->IsDead()) continue;
    if (target->FadesChildren()) return c.get();
    if (!first) first = c.get();
  }
  return first;
}

bool IsFloat(AnimatorParameterType t) { return t == AnimatorParameterType::Float; }
bool IsInt(AnimatorParameterType t) { return t == AnimatorParameterType::Int; }
bool IsBool(AnimatorParameterType t) { return t == AnimatorParameterType::Bool; }
bool IsTrigger(AnimatorParameterType t) { return t == AnimatorParameterType::Trigger; }
bool IsBoolOrTrigger(AnimatorParameterType t) { return IsBool(t) || IsTrigger(t); }

// Builds the path from the root down, as in "Root/Child/Leaf", for use in warnings.
std::string ObjectPath(const GameObject& object) {
  std::string path = object.Name();
  for (const Transform* p = object.GetTransform().Parent(); p; p = p->Parent()) {
    path = p->GetGameObject().Name() + "/" + path;
  }
  return path;
}

}  // namespace

void Animator::Describe(ComponentType<Animator>& type) {
  type.Custom(
      "controller", "content path of an animator controller (.controller.json)",
      [](Animator& animator, const nlohmann::json& value, FieldContext& ctx) {
        if (!value.is_string()) {
          return ctx.Fail("expected a content path string, got " + field_detail::Describe(value));
        }
        auto loaded = ctx.Assets().GetWorld().Service<AnimatorControllerLibrary>().Load(
            value.get<std::string>());
        if (!loaded) return ctx.Fail(loaded.ErrorMessage());
        animator.SetController(loaded.Value());
        return true;
      });
  type.Setter("speed", &Animator::SetSpeed);
}

// --- controller and parameters

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  // The old pose has to be undone first, while the old controller is still there: Write reads its
  // bindings. The new controller then binds to the rest values and not to a half-played pose.
  RestorePose();
  controller_ = std::move(controller);
  Reset();
}

// Puts parameters and layers back to the controller's defaults and drops the binding, which the
// next Update makes anew. The raised serial stops an Update that is in the middle of firing
// events. Warnings already given stay noted.
void Animator::Reset() {
  values_.clear();
  layers_.clear();
  targets_.clear();
  rest_.clear();
  bound_ = false;
  ++serial_;
  if (!controller_) return;
  for (const auto& p : controller_->Parameters()) {
    Value v;
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    // Only a bool takes its default. A trigger starts unset whatever the data says.
    v.b = p.type == AnimatorParameterType::Bool && p.defaultBool;
    values_.push_back(v);
  }
  for (const auto& layer : controller_->Layers()) {
    layers_.push_back(LayerRun{layer.defaultState, 0.0, true});
  }
}

void Animator::SetSpeed(float speed) {
  // Negative speeds become 0, which holds the animation still, and NaN or infinity becomes 1.
  speed_ = std::isfinite(speed) ? std::max(speed, 0.0f) : 1.0f;
}

std::string Animator::Where() const {
  std::string where = "animator on '" + ObjectPath(GetGameObject()) + "'";
  if (controller_) where += " (" + controller_->File() + ")";
  return where;
}

// The key, not the text, decides what counts as the same warning, so a call repeated each frame
// logs once per animator.
void Animator::WarnOnce(const std::string& key, const std::string& message) const {
  if (warned_.insert(key).second) Log::Warning(message);
}

// Finds a parameter by name and checks its type with the given predicate. On failure it warns once
// and returns -1, which makes setters do nothing and getters return zero or false.
int Animator::ParameterFor(std::string_view name, bool (*accepts)(AnimatorParameterType),
                           const char* wanted) const {
  if (!controller_) {
    WarnOnce("no controller",
             Where() + ": no controller, parameter '" + std::string(name) + "' not set");
    return -1;
  }
  const int index = controller_->FindParameter(name);
  if (index < 0) {
    WarnOnce("parameter " + std::string(name),
             Where() + ": parameter '" + std::string(name) + "' does not exist");
    return -1;
  }
  if (!accepts(controller_->Parameters()[index].type)) {
    WarnOnce("type " + std::string(name) + wanted,
             Where() + ": parameter '" + std::string(name) + "' is not " + wanted);
    return -1;
  }
  return index;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (int i = ParameterFor(name, IsFloat, "a float"); i >= 0) values_[i].f = value;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (int i = ParameterFor(name, IsInt, "an int"); i >= 0) values_[i].i = value;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (int i = ParameterFor(name, IsBool, "a bool"); i >= 0) values_[i].b = value;
}

void Animator::SetTrigger(std::string_view name) {
  if (int i = ParameterFor(name, IsTrigger, "a trigger"); i >= 0) values_[i].b = true;
}

void Animator::ResetTrigger(std::string_view name) {
  if (int i = ParameterFor(name, IsTrigger, "a trigger"); i >= 0) values_[i].b = false;
}

float Animator::GetFloat(std::string_view name) const {
  const int i = ParameterFor(name, IsFloat, "a float");
  return i >= 0 ? values_[i].f : 0.0f;
}

int Animator::GetInteger(std::string_view name) const {
  const int i = ParameterFor(name, IsInt, "an int");
  return i >= 0 ? values_[i].i : 0;
}

bool Animator::GetBool(std::string_view name) const {
  const int i = ParameterFor(name, IsBoolOrTrigger, "a bool");
  return i >= 0 && values_[i].b;
}

// --- states

int Animator::LayerWith(std::string_view stateName, int layer, const char* caller) const {
  if (!controller_) {
    WarnOnce("no controller",
             Where() + ": no controller, " + caller + " '" + std::string(stateName) + "' ignored");
    return -1;
  }
  const auto& layers = controller_->Layers();
  // A layer of 0 or more is the only one searched. A negative layer means any, and the first layer
  // that has the state is taken.
  if (layer >= 0) {
    if (layer >= static_cast<int>(layers.size())) {
      WarnOnce("layer " + std::to_string(layer), Where() + ": no layer " + std::to_string(layer) +
                                                     ", " + caller + " '" + std::string(stateName) +
                                                     "' ignored");
      return -1;
    }
    if (layers[layer].FindState(stateName) >= 0) return layer;
  } else {
    for (size_t i = 0; i < layers.size(); ++i) {
      if (layers[i].FindState(stateName) >= 0) return static_cast<int>(i);
    }
  }
  WarnOnce("state " + std::string(stateName),
           Where() + ": state '" + std::string(stateName) + "' does not exist");
  return -1;
}

// Unlike Play, this asks without a warning when the state or the layer is missing.
bool Animator::HasState(std::string_view stateName, int layer) const {
  if (!controller_) return false;
  const auto& layers = controller_->Layers();
  for (size_t i = 0; i < layers.size(); ++i) {
    if ((layer < 0 || layer == static_cast<int>(i)) && layers[i].FindState(stateName) >= 0) {
      return true;
    }
  }
  return false;
}

void Animator::Play(std::string_view stateName, int layer) {
  const int l = LayerWith(stateName, layer, "Play");
  if (l < 0) return;
  const int state = controller_->Layers()[l].FindState(stateName);
  // Playing the state that already runs leaves its clock alone, so this can be called every frame.
  // The overload with a time always enters afresh.
  if (layers_[l].state == state) return;
  Enter(layers_[l], state, 0.0);
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  const int l = LayerWith(stateName, layer, "Play");
  if (l < 0) return;
  const int state = controller_->Layers()[l].FindState(stateName);
  // The start is a fraction of the state's length: 0.5 in a state of 2 seconds starts at 1 second.
  // Negative and non-finite values start at 0.
  const double t = std::isfinite(normalizedTime) ? std::max(normalizedTime, 0.0f) : 0.0f;
  Enter(layers_[l], state, t * controller_->Layers()[l].states[state].length);
}

// Every change of state goes through here. The fresh mark lets an event at the very start time
// fire, and the raised serial tells a running Update that its spans are out of date.
void Animator::Enter(LayerRun& run, int state, double time) {
  run.state = state;
  run.time = time;
  run.fresh = true;
  ++serial_;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!controller_) return info;
  if (layer < 0 || layer >= LayerCount()) {
    WarnOnce("layer " + std::to_string(layer), Where() + ": no layer " + std::to_string(layer));
    return info;
  }
  const LayerRun& run = layers_[layer];
  const AnimatorState& state = controller_->Layers()[layer].states[run.state];
  info.name = state.name;
  info.length = state.length;
  info.loop = state.loop;
  info.speed = RateOf(state);
  // The clock is not wrapped for loops, so a looping state of 2 seconds reads 2.5 after 5 seconds:
  // two full rounds and a half.
  info.normalizedTime = static_cast<float>(run.time / state.length);
  return info;
}

float Animator::RateOf(const AnimatorState& state) const {
  float rate = state.speed;
  // The parameter scales the state's own speed; a negative parameter counts as 0.
  if (state.speedParameter >= 0) rate *= std::max(values_[state.speedParameter].f, 0.0f);
  return rate;
}

// --- the frame

void Animator::Update() {
  if (!controller_) return;
  if (!bound_) Bind();
  const float dt = GetWorld().GetTime().deltaTime * speed_;
  std::vector<Span> spans;
  spans.reserve(layers_.size());
  // All layers advance before anything is written or fired, so the pose and the receivers see
  // every layer at the same moment.
  for (size_t i = 0; i < layers_.size(); ++i) spans.push_back(Advance(static_cast<int>(i), dt));
  Apply();

  // Receivers may destroy or disable this animator, or play another state.
  const Ref<Animator> self(this);
  // Taken after the clocks have advanced. If a receiver then plays a state or resets the animator,
  // the numbers differ and Update returns without using the old spans or testing transitions.
  const std::uint64_t serial = serial_;
  for (size_t i = 0; i < layers_.size(); ++i) {
    if (!FireEvents(static_cast<int>(i), spans[i], self, serial)) return;
  }
  // Transitions come last, so a state gets its pose and its events for this frame before it is
  // left. The state entered shows its first pose on the next Update.
  for (size_t i = 0; i < layers_.size(); ++i) EvaluateTransitions(static_cast<int>(i));
}

// Moves the layer's clock and returns the stretch of time covered. Its start counts as covered
// only for a state just entered; otherwise the previous span has already dealt with that moment.
Animator::Span Animator::Advance(int layer, float deltaTime) {
  LayerRun& run = layers_[layer];
  const AnimatorState& state = controller_->Layers()[layer].states[run.state];
  Span span{run.time, run.time + static_cast<double>(deltaTime) * RateOf(state), run.fresh};
  run.time = span.to;
  run.fresh = false;
  return span;
}

// Resolves each binding to a transform and notes its present value as rest. A binding whose path
// leads nowhere joins no target, so it is skipped in every Write, though it keeps its slot in
// rest_ because tracks use the binding's index.
void Animator::Bind() {
  bound_ = true;
  targets_.clear();
  const auto& bindings = controller_->Bindings();
  rest_.assign(bindings.size(), 0.0f);
  for (size_t b = 0; b < bindings.size(); ++b) {
    const AnimationBinding& binding = bindings[b];
    Transform* t = &GetTransform();
    for (int index : binding.childPath) {
      if (index >= t->ChildCount()) {
        t = nullptr;
        break;
      }
      t = &t->GetChild(index);
    }
    if (!t) {
      WarnOnce("path " + binding.path,
               Where() + ": there is no object at child path '" + binding.path + "' to animate");
      continue;
    }
    // Bindings on the same transform share one target, so Write sets each part of it once per
    // frame with all its axes together.
    auto target = std::find_if(targets_.begin(), targets_.end(),
                               [t](const Target& x) { return x.transform.Get() == t; });
    if (target == targets_.end()) {
      targets_.push_back(Target{Ref<Transform>(t), t->LocalEulerAngles(), {}, {}, nullptr});
      target = targets_.end() - 1;
    }
    target->bindings.push_back(static_cast<int>(b));
    const int axis = AxisOf(binding.property);
    if (PartOf(binding.property) == AnimatedPart::Alpha && !target->alphaOwner) {
      if (Component* owner = FindAlphaOwner(t->GetGameObject())) {
        // The Ref is what shows whether the component still lives. The plain AlphaTarget pointer
        // beside it is used only after the Ref has been checked.
        target->alphaOwner = Ref<Component>(owner);
        target->alpha = dynamic_cast<AlphaTarget*>(owner);
      } else {
        WarnOnce("alpha " + binding.path, Where() + ": the object at '" + binding.path +
                                              "' has nothing whose opacity can be animated");
      }
    }
    switch (PartOf(binding.property)) {
      case AnimatedPart::Position:
        rest_[b] = AxisValue(t->LocalPosition(), axis);
        break;
      case AnimatedPart::Euler:
        rest_[b] = AxisValue(target->restEuler, axis);
        break;
      case AnimatedPart::Scale:
        rest_[b] = AxisValue(t->LocalScale(), axis);
        break;
      case AnimatedPart::Alpha:
        rest_[b] = target->alphaOwner ? target->alpha->AnimatedAlpha() : 1.0f;
        break;
    }
  }
}

void Animator::Apply() {
  // Channels the current states leave alone go back to rest, so an interrupted state
  // leaves no pose behind.
  std::vector<float> values = rest_;
  const auto& layers = controller_->Layers();
  for (size_t l = 0; l < layers_.size(); ++l) {
    const AnimatorState& state = layers[l].states[layers_[l].state];
    if (!state.clip) continue;
    const double t = layers_[l].time;
    // A looping clock wraps and any other stops at the end: with a length of 1, a clock of 2.5
    // reads the curves at 0.5 or at 1.
    const float local =
        static_cast<float>(state.loop ? std::fmod(t, static_cast<double>(state.length))
                                      : std::min(t, static_cast<double>(state.length)));
    for (const auto& track : state.clip->tracks) {
      const float v = track.curve.Evaluate(local);
      // Layers apply in order. A plain clip replaces what is there and an additive one adds to it:
      // with rest 2, a plain 3 on layer 0 and an additive 0.5 on layer 1 give 3.5.
      values[track.binding] = state.clip->additive ? values[track.binding] + v : v;
    }
  }
  Write(values);
}

void Animator::Write(const std::vector<float>& values) {
  const auto& bindings = controller_->Bindings();
  for (const Target& target : targets_) {
    Transform* t = target.transform.Get();
    if (!t) continue;
    Vector3 position = t->LocalPosition();
    // Angles start from those noted at binding, so an axis that no clip drives keeps its rest
    // angle. Position and scale start from the present values, so other code may move their free
    // axes.
    Vector3 euler = target.restEuler;
    Vector3 scale = t->LocalScale();
    bool moved = false, turned = false, scaled = false;
    for (int b : target.bindings) {
      const int axis = AxisOf(bindings[b].property);
      switch (PartOf(bindings[b].property)) {
        case AnimatedPart::Position:
          Axis(position, axis) = values[b];
          moved = true;
          break;
        case AnimatedPart::Euler:
          Axis(euler, axis) = values[b];
          turned = true;
          break;
        case AnimatedPart::Scale:
          Axis(scale, axis) = values[b];
          scaled = true;
          break;
        case AnimatedPart::Alpha:
          if (target.alphaOwner) target.alpha->SetAnimatedAlpha(values[b]);
          break;
      }
    }
    // Only parts with a bound channel are set; the others stay free for other code.
    if (moved) t->SetLocalPosition(position);
    if (turned) t->SetLocalEulerAngles(euler);
    if (scaled) t->SetLocalScale(scale);
  }
}

void Animator::RestorePose() {
  // Before the first binding there is no rest pose, and nothing has been written that would need
  // undoing.
  if (controller_ && bound_) Write(rest_);
}

// Fires the events of one layer that lie within the span, in loop order and then in list order. A
// false result means a receiver changed or ended this animator, and the caller must not touch its
// state again.
bool Animator::FireEvents(int layer, const Span& span, const Ref<Animator>& self,
                          std::uint64_t serial) {
  const AnimatorState& state = controller_->Layers()[layer].states[layers_[layer].state];
  if (state.events.empty() || span.to < span.from) return true;
  const auto crossed = [&](double t) {
    // The start is left out and the end taken in, so an event on a frame boundary fires once. With
    // spans 0.1 to 0.2 and 0.2 to 0.3, an event at 0.2 belongs to the first.
    const bool afterStart =
        span.inclusive ? t >= span.from - kTimeEpsilon : t > span.from + kTimeEpsilon;
    return afterStart && t <= span.to + kTimeEpsilon;
  };
  // `state` lives in the controller; a receiver may swap the controller out.
  const std::shared_ptr<const AnimatorController> keep = controller_;
  const auto stillPlaying = [&] {
    // The Ref has to be tested first, since the receiver may have destroyed this object and the
    // members after it could then no longer be read.
    return self && serial_ == serial && IsActiveAndEnabled() && !IsDead();
  };
  if (!state.loop) {
    for (const auto& event : state.events) {
      if (!crossed(event.time)) continue;
      Dispatch(event);
      if (!stillPlaying()) return false;
    }
    return true;
  }
  const double length = state.length;
  // Counts the rounds the span touches. With length 1 and a span from 0.9 to 2.1, rounds 0 to 2
  // are tried, and an event at 0.5 fires once, at 1.5. The maximum keeps a start at 0 from giving
  // round -1.
  const double firstLoop = std::max(0.0, std::floor((span.from - kTimeEpsilon) / length));
  const double lastLoop =
      std::min(std::floor((span.to + kTimeEpsilon) / length), firstLoop + kMaxLoopsPerUpdate);
  for (double k = firstLoop; k <= lastLoop; k += 1.0) {
    for (const auto& event : state.events) {
      if (!crossed(k * length + event.time)) continue;
      Dispatch(event);
      if (!stillPlaying()) return false;
    }
  }
  return true;
}

void Animator::Dispatch(const AnimationEventData& event) {
  // The receivers are gathered as Refs before any is called, because a call may add or remove
  // components and upset a walk over the live list.
  std::vector<Ref<Component>> receivers;
  for (const auto& c : GetGameObject().Components()) {
    if (!c->IsDead() && dynamic_cast<AnimationEventReceiver*>(c.get()))
      receivers.emplace_back(c.get());
  }
  if (receivers.empty()) {
    WarnOnce("event " + event.functionName, Where() + ": animation event '" + event.functionName +
                                                "' of state '" + event.stateName +
                                                "' has no receiver");
    return;
  }
  const AnimationEventData copy = event;  // the receiver may replace the controller
  for (const auto& r : receivers) {
    Component* c = r.Get();
    // An earlier receiver may have destroyed this one.
    if (!c || c->IsDead()) continue;
    dynamic_cast<AnimationEventReceiver*>(c)->OnAnimationEvent(copy);
  }
}

// Takes at most one way out per layer and frame: any-state transitions first, then the state's
// own, then the automatic move to the next state once a non-looping state has played to its end.
void Animator::EvaluateTransitions(int layer) {
  LayerRun& run = layers_[layer];
  const AnimatorLayer& machine = controller_->Layers()[layer];
  for (const auto& t : machine.anyStateTransitions) {
    // Skipping the current state keeps a condition that stays true from restarting it every frame.
    if (t.target != run.state && Holds(t)) return Take(run, t);
  }
  const AnimatorState& state = machine.states[run.state];
  for (const auto& t : state.transitions) {
    if (Holds(t)) return Take(run, t);
  }
  if (!state.loop && state.next >= 0 && run.time >= state.length - kTimeEpsilon) {
    Enter(run, state.next, 0.0);
  }
}

bool Animator::Holds(const AnimatorTransition& transition) const {
  // All conditions must hold, so a transition without any holds at once.
  for (const auto& c : transition.conditions) {
    const Value& v = values_[c.parameter];
    const bool isFloat =
        controller_->Parameters()[c.parameter].type == AnimatorParameterType::Float;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::Trigger:
      case AnimatorConditionMode::If:
        ok = v.b;
        break;
      case AnimatorConditionMode::IfNot:
        ok = !v.b;
        break;
      case AnimatorConditionMode::Equals:
        ok = v.i == c.intThreshold;
        break;
      case AnimatorConditionMode::NotEquals:
        ok = v.i != c.intThreshold;
        break;
      case AnimatorConditionMode::Greater:
        // Greater and Less serve both number types, and the parameter's type picks which value and
        // which threshold are compared.
        ok = isFloat ? v.f > c.threshold : v.i > c.intThreshold;
        break;
      case AnimatorConditionMode::Less:
        ok = isFloat ? v.f < c.threshold : v.i < c.intThreshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::Take(LayerRun& run, const AnimatorTransition& transition) {
  for (const auto& c : transition.conditions) {
    // Only conditions in Trigger mode use the trigger up, and only when the transition is taken.
    // Parameters are shared by the layers, so a trigger used by layer 0 is already unset when
    // layer 1 is tested in the same frame.
    if (c.mode == AnimatorConditionMode::Trigger) values_[c.parameter].b = false;
  }
  Enter(run, transition.target, 0.0);
}

}  // namespace engine
