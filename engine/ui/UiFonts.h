#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/ui/FontMetrics.h"

namespace engine {

// The fonts texts are measured with, by the name a text gives (empty: the default).
// Until the program sets one, the default is a FixedFontMetrics with a square em, so
// headless runs lay text out the same everywhere. A name that was never set measures
// with the default.
class UiFonts final : public WorldService {
 public:
  explicit UiFonts(World& world);

  static UiFonts& Get() { return World::Current().Service<UiFonts>(); }

  // Null restores the built-in fixed font.
  void SetDefault(std::shared_ptr<const FontMetrics> font);
  void Set(const std::string& name, std::shared_ptr<const FontMetrics> font);
  bool Has(std::string_view name) const;

  const FontMetrics& Default() const { return *default_; }
  const FontMetrics& Find(std::string_view name) const;

  // Changes whenever a font is set, so texts know to lay themselves out again.
  int Version() const { return version_; }

 private:
  std::shared_ptr<const FontMetrics> default_;
  std::map<std::string, std::shared_ptr<const FontMetrics>, std::less<>> named_;
  int version_ = 0;
};

}  // namespace engine
