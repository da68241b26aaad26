/*
 * Keeps the readings of a text in step with it while their objects arrive through callbacks.
 * RequestRubies asks the loader for one object per group, and each arrival goes to the derived
 * class's LayOutRuby, which can have AttachRuby fill and record it. A generation number, raised by
 * each ClearRubies, ties a request to its text. ShowTableText starts a routine that waits for the
 * text table and then goes through Restructur.
 */
#include "game/story/RubyTextBase.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/RoutineWait.h"
#include "game/audio/ResourceLoader.h"
#include "game/devtools/SimulationEvents.h"
#include "game/story/TextData.h"

namespace game {

void RubyTextBase::ClearRubies() {
  // Requests still on their way carry the older number, which is how the callback tells them
  // apart.
  ++generation_;
  for (RubyData& data : rubyData) {
    if (engine::GameObject* ruby = data.ruby.Get()) {
      ruby->SetActive(false);
      GetWorld().Destroy(*ruby);
    }
  }
  rubyData.clear();
}

std::string RubyTextBase::RequestRubies(std::string_view marked, const char* assetId) {
  RubyMarkup parsed = ParseRubyMarkup(marked);
  ResourceLoader* loader = ResourceLoader::Get();
  // A missing loader matters only when there are groups; otherwise the loop below never touches
  // it.
  if (!loader && !parsed.groups.empty()) {
    engine::Log::Error("RubyText: no resource loader for the rubies of \"" + parsed.text + "\"");
    return std::move(parsed.text);
  }
  const engine::Ref<RubyTextBase> self(*this);
  const int generation = generation_;
  for (RubyGroup& group : parsed.groups) {
    loader->GetObject(
        assetId,
        [self, generation, group = std::move(group)](engine::GameObject& ruby) {
          RubyTextBase* live = self.Get();
          // The order counts: the generation can be read only once the component is known to
          // exist.
          if (!live || live->IsDead() || live->generation_ != generation) {
            ruby.SetActive(false);
            ruby.GetWorld().Destroy(ruby);
            return;
          }
          live->LayOutRuby(group, ruby);
        },
        false);
  }
  return std::move(parsed.text);
}

void RubyTextBase::AttachRuby(const RubyGroup& group, engine::GameObject& ruby, int fontSize,
                              const engine::TextGraphic& base) {
  ruby.GetTransform().SetParent(&GetTransform(), false);
  if (engine::TextGraphic* reading = ruby.GetComponent<engine::TextGraphic>()) {
    reading->SetText(group.reading);
    reading->SetFontSize(static_cast<float>(fontSize));
    const auto& characters = base.Characters();
    // The base may not be laid out that far; the ruby then keeps its own colour.
    if (group.first >= 0 && group.first < static_cast<int>(characters.size())) {
      reading->SetColor(characters[static_cast<std::size_t>(group.first)].color);
    }
  } else {
    engine::Log::Error("RubyText: the ruby \"" + ruby.Name() + "\" has no text");
  }
  // Recorded even without a text component, so that ClearRubies still destroys it.
  rubyData.push_back({group.first, group.last, engine::Ref<engine::GameObject>(ruby)});
}

void RubyTextBase::ShowTableText(engine::TextGraphic& base) {
  engine::StartRoutine(*this, WaitForTable(this, engine::Ref<engine::TextGraphic>(base)));
}

engine::Routine RubyTextBase::WaitForTable(RubyTextBase* self,
                                           engine::Ref<engine::TextGraphic> base) {
  co_await engine::WaitUntil([] {
    const TextData* table = TextData::Get();
    return table && table->IsSetuped();
  });
  if (!base) co_return;
  // The id has to be read first, because Restructur overwrites the text that holds it.
  const std::string id = base->GetText();
  self->Restructur(TextData::Get()->GetText(id));
  if (SimulationEvents::Active()) {
    SimulationEvents::Emit("text", {{"id", id}, {"text", base->PlainText()}});
  }
}

}  // namespace game
