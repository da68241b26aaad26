/*
 * Checks the build list's stage scenes against the numbering rules, and a scene's game mode
 * against the kind word in its name. CheckStageNumbering goes through the list comparing each
 * stage with the highest number before it, then looks for other scenes in between and for stages
 * lacking at a story's end. CheckStageGameMode takes one scene's resolved objects. Both return
 * messages and keep no state.
 */
#include "game/devtools/StageNumbering.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

namespace game {
namespace {

constexpr int kStories = 10;

// The number a name begins with: six digits and "_".
std::optional<int> LeadingStageNo(const std::string& name) {
  // Six digits and '_' make seven characters; the length test comes first so that name[6] exists.
  if (name.size() < 7 || name[6] != '_') return std::nullopt;
  for (int i = 0; i < 6; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
  }
  // At most 999999, so stoi cannot overflow; it reads base ten, so "000108" is 108 despite the
  // zeros.
  return std::stoi(name.substr(0, 6));
}

// Cuts at the first dot, not the last: "a/000108_Story.scene.json" gives "000108_Story".
std::string FileStem(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = file.find('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

std::string D6(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%06d", n);
  return text;
}

std::string Range(int first, int last) {
  return first == last ? D6(first) : D6(first) + "-" + D6(last);
}

void GameModesOf(const engine::ResolvedObject& object, std::vector<std::string>& out) {
  for (const auto& c : object.components) {
    // Matches by prefix, so a new GameMode type is counted here without a change, but `fits` in
    // CheckStageGameMode must name it.
    if (c.type.starts_with("GameMode")) out.push_back(c.type);
  }
  for (const auto& child : object.children) GameModesOf(child, out);
}

}  // namespace

// Returns one message or none. A name with neither kind word is left alone here, as
// CheckStageNumbering reports it; a name with both may run any of the three modes.
std::vector<std::string> CheckStageGameMode(const engine::BuildEntry& e,
                                            const std::vector<engine::ResolvedObject>& roots) {
  const bool story = e.name.find("Story") != std::string::npos;
  const bool puzzle = e.name.find("Puzzle") != std::string::npos;
  if (!e.IsStage() || (!story && !puzzle)) return {};
  std::vector<std::string> modes;
  for (const auto& root : roots) GameModesOf(root, modes);
  const std::string kind = story ? "story stage" : "puzzle stage";
  const std::string wanted = story ? (puzzle ? "GameModeStory, GameModePrologue or GameModePuzzle"
                                             : "GameModeStory or GameModePrologue")
                                   : "GameModePuzzle";
  if (modes.empty()) return {e.path + ": the " + kind + " has no game mode; it needs " + wanted};
  if (modes.size() > 1) {
    std::string list;
    for (const auto& m : modes) list += (list.empty() ? "" : ", ") + m;
    return {e.path + ": the " + kind + " has " + std::to_string(modes.size()) + " game modes (" +
            list + "); a scene runs one"};
  }
  const std::string& mode = modes.front();
  const bool fits = (story && (mode == "GameModeStory" || mode == "GameModePrologue")) ||
                    (puzzle && mode == "GameModePuzzle");
  if (fits) return {};
  return {e.path + ": the " + kind + " runs " + mode + "; it needs " + wanted};
}

int StageCountOfStory(int storyNo) {
  if (storyNo == 0) return 8;
  if (storyNo == 1) return 9;
  return 12;
}

ContentFindings CheckStageNumbering(const std::vector<engine::BuildEntry>& buildList,
                                    const std::string& manifest) {
  ContentFindings found;
  auto problem = [&](const engine::BuildEntry& e, const std::string& what) {
    found.problems.push_back(manifest + ": '" + e.name + "' (" + e.path + ") " + what);
  };

  int firstStage = -1;
  int lastStage = -1;
  std::optional<int> previous;
  std::string previousName;
  std::vector<int> lastOfStory(kStories, -1);
  for (std::size_t i = 0; i < buildList.size(); ++i) {
    const engine::BuildEntry& e = buildList[i];
    const std::optional<int> number = LeadingStageNo(e.name);
    if (!e.IsStage()) {
      if (number) problem(e, "is named like a stage but lies outside a /Stage/ folder");
      continue;
    }
    if (firstStage < 0) firstStage = static_cast<int>(i);
    lastStage = static_cast<int>(i);
    if (!number) {
      problem(e, "is a stage scene whose name does not begin with six digits and '_'");
      continue;
    }
    const int n = *number;
    const std::optional<int> fileNumber = LeadingStageNo(FileStem(e.path));
    // An absent file number differs from a present one too, so one test covers both cases.
    if (fileNumber != number) {
      problem(e, "has a file name that does not begin with its stage number " + D6(n));
    }
    if (e.name.find("Story") == std::string::npos && e.name.find("Puzzle") == std::string::npos) {
      problem(e, "names neither \"Story\" nor \"Puzzle\"");
    }
    // The last two digits are the place within the story: 108 is story 1, index 8.
    const int story = n / 100;
    const int index = n % 100;
    if (story >= kStories) {
      problem(e, "is in story " + std::to_string(story) + "; the stories are 0 to 9");
    } else if (index >= StageCountOfStory(story)) {
      problem(e, "is past the last stage of story " + std::to_string(story) + " (" +
                     Range(story * 100, story * 100 + StageCountOfStory(story) - 1) + ")");
    }
    // This chain gives one report at most. After 201, another 201 is a repeat, 105 is out of
    // order, 204 leaves out 202-203, and 302 opens story 3 without 300-301.
    if (previous && n <= *previous) {
      problem(e, n == *previous
                     ? "has the stage number of '" + previousName + "'"
                     : "comes after '" + previousName + "'; stages stand in ascending order");
    } else if (previous && *previous / 100 == story && n != *previous + 1) {
      problem(e, "follows '" + previousName + "': story " + std::to_string(story) +
                     " has no stage " + Range(*previous + 1, n - 1));
    } else if ((!previous || *previous / 100 != story) && index != 0) {
      problem(e, "opens story " + std::to_string(story) + ", which has no stage " +
                     Range(story * 100, n - 1));
    }
    if (index == 0 && e.name.find("Story") == std::string::npos) {
      problem(e, "opens story " + std::to_string(story) + " but is not a story stage");
    }
    // A repeat or a step back does not move the mark: in 201, 105, 202 the order check reports 105
    // alone, and 202 still follows 201. The story test keeps a number such as 1000 from indexing
    // past lastOfStory.
    if (!previous || n > *previous) {
      if (story < kStories) lastOfStory[story] = std::max(lastOfStory[story], index);
      previous = n;
      previousName = e.name;
    }
  }
  // With no stage in the list firstStage is -1 and the loop does not run.
  for (int i = firstStage; i >= 0 && i < lastStage; ++i) {
    if (!buildList[i].IsStage()) {
      problem(buildList[i], "stands between stage scenes; a stage's next stage is the next scene");
    }
  }

  for (int story = 0; story < kStories; ++story) {
    const int count = StageCountOfStory(story);
    // lastOfStory is -1 for a story without stages, so adding 1 gives the first index lacking. If
    // story 2 ends at 209, the note names 000210-000211; gaps before that are problems above, not
    // notes.
    if (lastOfStory[story] + 1 >= count) continue;
    found.notes.push_back(manifest + ": story " + std::to_string(story) + " has no stage " +
                          Range(story * 100 + lastOfStory[story] + 1, story * 100 + count - 1) +
                          " yet");
  }
  return found;
}

}  // namespace game
