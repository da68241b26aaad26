/*
 * Takes the stage number from the active scene's name and keeps it in statics that outlast the
 * scene. Awake comes first: it sets CurrentStageNo, fixes the mode the stage counts as, and starts
 * a replay or a recording. When a stage ends, SaveStageNo and GetNextStageName both look at the
 * scene that follows in the build list, and TransitScene makes the switch and ends the recording.
 * Dividing a stage number by 100 gives its story, so 312 belongs to story 3.
 */
#include "game/flow/GameModeBase.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "game/audio/EffectManager.h"
#include "game/flow/SceneChange.h"
#include "game/input/InputUtility.h"
#include "game/trains/TrainColor.h"

namespace game {
namespace {

// Zero-padded keys keep a fixed width: stage 312 gives "ClearNormal000312" and story 3 gives
// "TenderHeart0003". Stored progress is found by these exact strings, so a changed prefix or width
// would lose it.
std::string Formatted(const char* prefix, const char* format, int value) {
  char digits[32];
  std::snprintf(digits, sizeof digits, format, value);
  return std::string(prefix) + digits;
}

// The first six characters as a decimal number; -1 when they are not six digits.
int ParseStageNo(const std::string& name) {
  if (name.size() < 6) return -1;
  int value = 0;
  for (int i = 0; i < 6; ++i) {
    if (name[static_cast<size_t>(i)] < '0' || name[static_cast<size_t>(i)] > '9') return -1;
    // Leading zeros drop out: "000312Puzzle" gives 312. Six digits reach 999999 at most, which
    // fits an int.
    value = value * 10 + (name[static_cast<size_t>(i)] - '0');
  }
  return value;
}

}  // namespace

// Indexed by story number, so the order matters and a new story needs an entry at its own index.
const std::array<std::string, 10> GameModeBase::BgmList = {
    "SoundBgmMountain01", "SoundBgmMountain02", "SoundBgmForest01",   "SoundBgmSea",
    "SoundBgmSea",        "SoundBgmMountain03", "SoundBgmMountain03", "SoundBgmForest02",
    "SoundBgmNight",      "SoundBgmNight"};

int GameModeBase::CurrentStageNo = -1;
bool GameModeBase::ReplayMode = false;
bool GameModeBase::EasyMode = false;
std::vector<int> GameModeBase::newClearStages;

void GameModeBase::ResetStaticState() {
  CurrentStageNo = -1;
  ReplayMode = false;
  EasyMode = false;
  newClearStages.clear();
}

std::string GameModeBase::ClearNormalKey(int stageNo) {
  return Formatted("ClearNormal", "%06d", stageNo);
}
std::string GameModeBase::TenderHeartKey(int storyNo) {
  return Formatted("TenderHeart", "%04d", storyNo);
}
std::string GameModeBase::LikePointKey(int storyNo) {
  return Formatted("LikePoint", "%04d", storyNo);
}

int GameModeBase::StageNoOfName(const std::string& name) { return ParseStageNo(name); }

int GameModeBase::ColorTypeOf(const std::string& colorWord) const {
  // The match is exact and the first one wins, so a colour's number is its position in the list
  // and changes when the list's order does.
  for (size_t i = 0; i < trainColorTypeList_.size(); ++i) {
    if (trainColorTypeList_[i] == colorWord) return static_cast<int>(i);
  }
  return -1;
}

void GameModeBase::Awake() {
  // The colour names: every train texture the asset registry knows, in its order.
  trainColorTypeList_.clear();
  for (const auto& entry : GetWorld().Service<engine::AssetRegistry>().Entries()) {
    if (entry.type == "texture" && entry.name.find("Train") != std::string::npos) {
      trainColorTypeList_.push_back(entry.name);
    }
  }

  // Cars learn their colour from this mode's list while it lives.
  engine::Ref<GameModeBase> self(*this);
  // The provider holds a Ref instead of a bare pointer, so a lookup after this mode has gone gives
  // -1.
  TrainColor::SetProvider([self](std::string_view word) {
    const GameModeBase* mode = self.Get();
    return mode ? mode->ColorTypeOf(std::string(word)) : -1;
  });

  const std::string& sceneName = GetWorld().Service<engine::SceneManager>().GetActiveScene().Name();
  InputUtility* input = InputUtility::Get();
  // A stage scene needs at least one character after its six digits; a name of digits alone counts
  // as no stage here, though StageNoOfName would accept it.
  const int stageNo = sceneName.size() >= 7 ? ParseStageNo(sceneName) : -1;
  // Set before the early return, so modes of scenes without a stage number have it too.
  startedInEasyMode_ = EasyMode;
  // Leaving here keeps the CurrentStageNo of the last stage and starts neither replay nor
  // recording.
  if (stageNo < 0 || !input) return;
  CurrentStageNo = stageNo;
  if (ReplayMode) {
    auto easy = input->BeginReplay(CurrentStageNo);
    if (easy) {
      // The recording decides the mode, so both the shared flag and this mode's own copy take its
      // value.
      EasyMode = startedInEasyMode_ = *easy;
    } else {
      // A missing or unreadable recording must not take the stage down: it runs live.
      engine::Log::Error("Replay of stage " + std::to_string(CurrentStageNo) +
                         " not started: " + easy.ErrorMessage());
    }
  } else {
    input->BeginRecord(EasyMode);
  }
}

void GameModeBase::OnDestroy() { TrainColor::SetProvider({}); }

std::string GameModeBase::NextBuildPath() {
  auto& scenes = engine::World::Current().Service<engine::SceneManager>();
  const int active = scenes.BuildIndexOf(scenes.GetActiveScene().Name());
  // The result is empty when the active scene has no build index or no entry follows it; callers
  // then find no "/Stage/" in it and treat the stage as the last one.
  const engine::BuildEntry* next = active >= 0 ? scenes.GetBuildEntry(active + 1) : nullptr;
  return next ? next->path : std::string();
}

int GameModeBase::StageNoOfPath(const std::string& path) {
  return ParseStageNo(std::filesystem::path(path).stem().string());
}

std::string GameModeBase::GetNextStageName() {
  const std::string path = NextBuildPath();
  if (path.find("/Stage/") == std::string::npos) {
    // The game ends after story 8 or 9; the last stage built of an earlier story is only
    // the end of what is there so far, and the book shows it.
    const bool lastOfTheGame = CurrentStageNo / 100 >= kFirstStoryAfterEnding;
    return ReplayMode || !lastOfTheGame ? "MainMenu" : "Ending2";
  }
  const int n = StageNoOfPath(path);
  // Stage 800 opens story 8, and the ending is shown before it. A replay skips this and falls
  // through to the story comparison.
  if (n == 800 && !ReplayMode) return "Ending";
  // From 312 a next stage 313 stays in story 3 and its path is returned; a next stage 400 belongs
  // to story 4, so the menu comes first.
  if (CurrentStageNo / 100 == n / 100) return path;
  return "MainMenu";
}

void GameModeBase::SaveStageNo() {
  // Without a following stage, the next number is the start of the next story: 312 gives 3 * 100 +
  // 100 = 400.
  const std::string path = NextBuildPath();
  const int next = path.find("/Stage/") != std::string::npos ? StageNoOfPath(path)
                                                             : (CurrentStageNo / 100) * 100 + 100;
  auto& prefs = engine::Preferences::Instance();
  prefs.SetInt("LastStage", CurrentStageNo);
  prefs.SetInt("NextStage", next);
  // The stage's own mode: the flag may have been switched off by a way out that failed.
  if (!startedInEasyMode_) {
    const std::string key = ClearNormalKey(CurrentStageNo);
    // The old value is read before the key is set, so a stage enters newClearStages only on its
    // first clear in normal mode.
    if (prefs.GetInt(key, 0) == 0) newClearStages.push_back(CurrentStageNo);
    prefs.SetInt(key, 1);
  }
  if (!ReplayMode) {
    const std::string key = TenderHeartKey(CurrentStageNo / 100);
    prefs.SetInt(key, prefs.GetInt(key, 0) + 1);
  }
  if (auto saved = prefs.Save(); !saved)
    engine::Log::Error("Progress not saved: " + saved.ErrorMessage());
}

// The name is taken by value because the routine still needs it after it has been suspended and
// the caller's string may be gone.
engine::Routine GameModeBase::TransitScene(std::string sceneName) {
  if (IsSceneChangeUnderWay(GetWorld().Service<engine::SceneManager>())) {
    // Another transition is under way: this one only ends the recording.
    if (InputUtility* input = InputUtility::Get()) input->EndRecord(CurrentStageNo);
    co_return;
  }
  const std::string failure = "Scene transition to '" + sceneName + "' failed";
  auto load = BeginSceneChange(sceneName, failure);
  // A stage that stays goes on recording.
  if (!load) co_return;
  // "Ending2" contains "Ending" as well, so both endings get the slow fade.
  const float fadeTime = sceneName.find("Ending") != std::string::npos ? 3.0f : 1.0f;
  // Passed on as a callback and not called here; it looks InputUtility up again when it runs,
  // since the instance may have changed by then.
  std::function<void()> endRecord = [] {
    if (InputUtility* input = InputUtility::Get()) input->EndRecord(CurrentStageNo);
  };
  co_await FadeToScene(load, fadeTime, failure, endRecord);
}

void GameModeBase::PlayStageBgm(float volume) {
  EffectManager* effects = EffectManager::Get();
  // A track named in the scene data wins over the story's entry in BgmList.
  if (!bgm.empty()) {
    if (effects) effects->PlayBgm(bgm, false, volume);
    return;
  }
  const int index = CurrentStageNo / 100;
  if (index >= static_cast<int>(BgmList.size())) {
    engine::Log::Info("BGMリストにBGMが指定されていません。BgmListを増やしてください");
    return;
  }
  // With CurrentStageNo at -1 the integer division already gives 0, so a scene without a stage
  // plays the first track; the clamp covers numbers of -100 and below.
  if (effects) effects->PlayBgm(BgmList[static_cast<size_t>(index < 0 ? 0 : index)], false, volume);
}

}  // namespace game
