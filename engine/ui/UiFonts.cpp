/*
 * Keeps fonts by name beside a default that is never null, which lets Find return a reference for
 * any name. Each call that sets a font raises the version cached layouts compare.
 */
#include "engine/ui/UiFonts.h"

#include "engine/ui/FixedFontMetrics.h"

namespace engine {

UiFonts::UiFonts(World& world) : default_(std::make_shared<FixedFontMetrics>()) { (void)world; }

void UiFonts::SetDefault(std::shared_ptr<const FontMetrics> font) {
  default_ = font ? std::move(font) : std::make_shared<FixedFontMetrics>();
  ++version_;
}

void UiFonts::Set(const std::string& name, std::shared_ptr<const FontMetrics> font) {
  if (name.empty()) {
    SetDefault(std::move(font));
    return;
  }
  if (font) {
    named_[name] = std::move(font);
  } else {
    // Null removes the name, so Find falls back to the default for it.
    named_.erase(name);
  }
  ++version_;
}

bool UiFonts::Has(std::string_view name) const { return named_.find(name) != named_.end(); }

const FontMetrics& UiFonts::Find(std::string_view name) const {
  if (name.empty()) return *default_;
  auto it = named_.find(name);
  return it != named_.end() ? *it->second : *default_;
}

}  // namespace engine
