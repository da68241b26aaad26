#pragma once

namespace engine {

// A component whose opacity animation clips may drive (an "alpha" track): a canvas group
// fades everything under it, a UI graphic itself.
class AlphaTarget {
 public:
  virtual ~AlphaTarget() = default;
  virtual float AnimatedAlpha() const = 0;
  virtual void SetAnimatedAlpha(float alpha) = 0;
  // Chosen before the object's other targets (a canvas group over its own graphic).
  virtual bool FadesChildren() const { return false; }
};

}  // namespace engine
