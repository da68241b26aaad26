#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace app {

// A puzzle stage made up for timing: `height` rows of straight rails `width` cells long,
// and `cars` cars of the seven colours standing on every other row, seven cells apart.
struct GeneratedStage {
  int width = 68;
  int height = 31;
  int cars = 128;

  // "Generated68x31", as `railbook bench --scene` takes it.
  std::string Label() const;
  // "000191_Generated68x31": a stage scene's name starts with its stage number.
  std::string Name(int stageNumber) const;
  // The scene file (docs/content-format.md).
  std::string SceneJson() const;
};

// A content folder for a run with generated stages: every entry of the real content
// folder linked in, plus the generated scenes under "Bench/Stage/". Removed with the
// object.
class GeneratedContent {
 public:
  GeneratedContent() = default;
  GeneratedContent(const GeneratedContent&) = delete;
  GeneratedContent& operator=(const GeneratedContent&) = delete;
  ~GeneratedContent();

  // A new folder beside `content`'s entries (links, not copies) in the temporary folder.
  static engine::Result<std::unique_ptr<GeneratedContent>> Make(
      const std::filesystem::path& content, const std::vector<GeneratedStage>& stages);

  const std::filesystem::path& Root() const { return root_; }
  // The content paths of the stages, in the order given.
  const std::vector<std::string>& Scenes() const { return scenes_; }

 private:
  std::filesystem::path root_;
  std::vector<std::string> scenes_;
};

}  // namespace app
