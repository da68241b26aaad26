/*
 * Builds the shipped scenes and prefabs in one world, shows the Japanese table texts through the
 * ruby components, and checks the result as a pre-reader would see it. The content must be built
 * first, because the next step finds its components in that world and takes the text each label
 * holds as a table key. The map of covered characters is keyed by the text objects of the same
 * world, so the test body can look the same pointers up when it judges kanji. The whole pass runs
 * once for each screen size.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LineBreaking.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/Utf8.h"
#include "game/GameComponents.h"
#include "game/audio/ResourceLoader.h"
#include "game/story/RubyMarkup.h"
#include "game/story/RubyTextData.h"
#include "game/story/RubyTextProData.h"
#include "game/story/TextData.h"

namespace game {
namespace {

// One range spans the hiragana and katakana blocks, so the long vowel mark U+30FC counts as kana.
// The ideographic full stop U+3002 lies below it and does not make a text Japanese by itself.
bool IsKana(char32_t c) { return c >= 0x3041 && c <= 0x30FF; }

// Kanji, which a child who cannot read yet needs ruby for.
bool IsKanji(char32_t c) {
  // The main ideograph block, Extension A, the compatibility ideographs and the two supplementary
  // ideographic planes.
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Climbs from the object to its root and puts each parent's name in front, so a "Text" under
// "Label" gives "Label/Text". Failure messages use it to say which label is meant.
std::string PathOf(const engine::GameObject& object) {
  std::string path = object.Name();
  for (const engine::Transform* t = object.GetTransform().Parent(); t; t = t->Parent()) {
    path = t->GetGameObject().Name() + "/" + path;
  }
  return path;
}

// Every scene of the build list and every prefab of the asset list, built side by side
// in one world and laid out on the screen as the game does.
void BuildShippedContent(engine::World& world) {
  // The content root and the component types come first: the lists are read below that root, and
  // the scenes are instantiated from the registered types.
  world.Service<engine::ContentLocator>().SetRoot(RAILBOOK_SOURCE_DIR "/content");
  RegisterGameComponents(world.Service<engine::ComponentRegistry>());
  auto& scenes = world.Service<engine::SceneManager>();
  // A failed ASSERT leaves only this helper, not the test that called it, so the caller has to ask
  // for fatal failures afterwards.
  ASSERT_TRUE(scenes.LoadBuildList("scenes.json").Ok());
  auto& assets = world.Service<engine::AssetRegistry>();
  ASSERT_TRUE(assets.LoadManifest("assets.json").Ok());
  const engine::ContentContext context = engine::ContentContext::Of(world);
  for (int i = 0; i < scenes.SceneCountInBuildSettings(); ++i) {
    const engine::BuildEntry& entry = *scenes.GetBuildEntry(i);
    auto text = world.Service<engine::ContentLocator>().ReadText(entry.path);
    ASSERT_TRUE(text) << text.ErrorMessage();
    auto document = engine::SceneFile::Load(text.Value(), entry.path, context);
    ASSERT_TRUE(document) << document.ErrorMessage();
    engine::Scene& scene = world.CreateScene(entry.name, entry.path);
    auto built = engine::SceneFile::Instantiate(document.Value(), world, scene, context);
    ASSERT_TRUE(built) << built.ErrorMessage();
  }
  for (const auto& entry : assets.Entries()) {
    if (entry.type != "prefab") continue;
    auto prefab = assets.LoadNow<engine::Prefab>(entry.address);
    ASSERT_TRUE(prefab) << prefab.ErrorMessage();
    assets.Instantiate(*prefab.Value());
  }
  ResourceLoader::Create();
  // The test never steps the world, so the layout pass is asked for by hand. It needs the screen
  // size, which the caller sets before building.
  world.Service<engine::EventSystem>().UpdateLayout();
}

// What the text-id ruby components show once the text table is ready: each shows its
// table text. Gives, per text, the characters that stand under a ruby.
std::map<const engine::TextGraphic*, std::set<int>> ShowTableTexts(engine::World& world) {
  std::map<const engine::TextGraphic*, std::set<int>> underRuby;
  std::ifstream in(RAILBOOK_SOURCE_DIR "/content/text/TextData.json", std::ios::binary);
  std::stringstream file;
  file << in.rdbuf();
  // This function returns a value, and ASSERT macros work only in functions returning void. Hence
  // the EXPECT followed by an early return with an empty map.
  auto table = TextData::BuildTable(file.str(), TextData::Language::Japanese);
  EXPECT_TRUE(table) << table.ErrorMessage();
  if (!table) return underRuby;
  for (RubyTextBase* ruby : world.FindObjectsOfType<RubyTextBase>(true)) {
    // Other ruby components are passed over, so that their text is not mistaken for a table key.
    if (!dynamic_cast<RubyTextData*>(ruby) && !dynamic_cast<RubyTextProData*>(ruby)) continue;
    const auto* text = ruby->GetGameObject().GetComponent<engine::TextGraphic>();
    // At this point the label still holds its text id. It has to be looked up before Restructur
    // puts the table text in its place.
    const auto found = table.Value().find(text->GetText());
    EXPECT_NE(found, table.Value().end()) << PathOf(ruby->GetGameObject()) << " names no text";
    if (found == table.Value().end()) continue;
    ruby->Restructur(found->second);
    // Group positions count characters of the text without tags, and both ends belong to the
    // group: first 2 and last 4 mark 2, 3 and 4.
    for (const RubyGroup& group : ParseRubyMarkup(WithoutTags(found->second)).groups) {
      for (int i = group.first; i <= group.last; ++i) underRuby[text].insert(i);
    }
  }
  return underRuby;
}

// One screen to lay the content out on; the name becomes the last part of the test's name.
struct ScreenCase {
  const char* name;
  int width;
  int height;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw
// bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class ShippedTextTest : public testing::TestWithParam<ScreenCase> {};

// A pre-reader's texts: kana, and kanji only under ruby; a line never ends inside a
// word, at every screen shape the game runs on.
TEST_P(ShippedTextTest, EveryJapaneseTextIsKanaAndWrapsOnlyBetweenWords) {
  engine::World world;
  world.Service<engine::Screen>().SetSize(GetParam().width, GetParam().height);
  BuildShippedContent(world);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  const auto underRuby = ShowTableTexts(world);

  std::vector<std::string> checked;
  for (const engine::TextGraphic* text : world.FindObjectsOfType<engine::TextGraphic>(true)) {
    // Decoded to whole code points, so that an index means a character and not a UTF-8 byte, as in
    // the ruby positions.
    const std::u32string plain = engine::DecodeUtf8(text->PlainText());
    bool japanese = false;
    // One kana or kanji is enough for a text to be judged; a text of digits or Latin letters alone
    // is skipped.
    for (char32_t c : plain) japanese = japanese || IsKana(c) || IsKanji(c);
    if (!japanese) continue;
    const std::string where = PathOf(text->GetGameObject()) + " \"" + text->PlainText() + "\"";
    checked.push_back(where);
    const auto ruby = underRuby.find(text);
    for (std::size_t i = 0; i < plain.size(); ++i) {
      // A text without an entry in the map has no ruby at all, so any kanji in it fails.
      const bool covered = ruby != underRuby.end() && ruby->second.count(static_cast<int>(i));
      EXPECT_FALSE(IsKanji(plain[i]) && !covered)
          << where << " has a kanji without ruby: " << engine::EncodeUtf8(plain.substr(i, 1));
    }
    const auto& lines = text->Lines();
    const auto& characters = text->Characters();
    // The last line ends with the text and does not wrap, so it is left out. Writing k + 1 < size
    // also keeps an empty list from underflowing.
    for (size_t k = 0; k + 1 < lines.size(); ++k) {
      const char32_t last = characters[static_cast<size_t>(lines[k].lastCharacterIndex)].character;
      EXPECT_TRUE(last == U'\n' || engine::line_breaking::IsSpace(last))
          << where << " wraps inside a word after line " << k << " at a box "
          << text->GetRectTransform()->GetRect().width << " wide";
    }
  }
  // Without this, a world in which no Japanese text was found would pass with nothing checked.
  EXPECT_FALSE(checked.empty());
}

// The names give the aspect ratios: 2340 by 1080 is 19.5 to 9, written with an underscore because
// a test name may not hold a dot.
INSTANTIATE_TEST_SUITE_P(Screens, ShippedTextTest,
                         testing::Values(ScreenCase{"Wide16x9", 1280, 720},
                                         ScreenCase{"Tablet4x3", 2048, 1536},
                                         ScreenCase{"Phone19_5x9", 2340, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
