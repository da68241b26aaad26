/*
 * Tests the scenery book at three levels: parsing its JSON text, the places in the project's own
 * content, and the choice of a place for a scene or a request. Parsing tests build small books
 * from shared text snippets and damage one detail at a time to check the error message. The
 * content tests load the real file and hold each story's place against its music title. The
 * selection tests give a world an in-memory file, open a scene and ask PlaceLibrary. There a
 * result has three outcomes: a failure, a success holding a place, and a success holding null.
 */
#include "game/scenery/PlaceBook.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/flow/GameModeBase.h"
#include "game/scenery/PlaceLibrary.h"
#include "game/scenery/StagePlace.h"

namespace game {
namespace {

// Serves both as the name that error messages must quote and as the path under which the in-memory
// source offers the text.
constexpr const char* kFile = "scenery/places.json";

// Ten stories over one or two places, each place complete but small.
std::string Book(const std::string& places, const std::string& stories) {
  // The stories come first, right after the opening brace. A key inserted at index 1 of this text
  // thus becomes a valid first top-level key.
  return R"({"stories": )" + stories + R"(, "places": [)" + places + "]}";
}
// Stories 0 to 8 show Meadow and story 9 shows Sea, so getting Sea proves that story 9 was picked.
const std::string kTenMeadows =
    R"(["Meadow", "Meadow", "Meadow", "Meadow", "Meadow", "Meadow", "Meadow", "Meadow", "Meadow", "Sea"])";
// The failing cases below replace exact substrings of this text, so its spacing and numbers must
// match theirs. It has no water, which the wave case relies on.
const std::string kMeadow =
    R"({"name": "Meadow", "sky": {"top": "#96CEFA", "horizon": "#ECF6FF"}, "ground": "#A6DA88",
        "pieces": [{"kind": "tree", "density": 0.2, "size": [0.8, 1.2], "colors": ["#6CC462"]}]})";
// The wave piece is allowed here because the place also has water.
const std::string kSea =
    R"({"name": "Sea", "sky": {"top": "#7CC8F4", "horizon": "#F0FAFF"}, "ground": "#E8DCA8",
        "light": {"ambient": 0.5, "diffuse": 0.3},
        "water": {"side": "top", "depth": 2, "color": "#5CB8E6", "shore": "#F6EAC0"},
        "pieces": [{"kind": "wave", "density": 0.3, "colors": ["#FFFFFF"]}]})";

TEST(PlaceBookTest, ReadsPlacesAndWhichStoryShowsWhich) {
  auto book = PlaceBook::Parse(Book(kMeadow + "," + kSea, kTenMeadows), kFile);
  ASSERT_TRUE(book) << book.ErrorMessage();
  EXPECT_EQ(book->Names(), "Meadow, Sea");
  EXPECT_EQ(book->ForStory(0).name, "Meadow");
  EXPECT_EQ(book->ForStory(9).name, "Sea");
  const Place* sea = book->Find("Sea");
  ASSERT_NE(sea, nullptr);
  ASSERT_TRUE(sea->water);
  EXPECT_EQ(sea->water->side, WaterRule::Side::Top);
  EXPECT_FLOAT_EQ(sea->ambient, 0.5f);
  ASSERT_EQ(sea->pieces.size(), 1u);
  EXPECT_EQ(sea->pieces[0].kind, PieceKind::Wave);
  const Place* meadow = book->Find("Meadow");
  ASSERT_NE(meadow, nullptr);
  EXPECT_FALSE(meadow->water);
  EXPECT_FLOAT_EQ(meadow->pieces[0].minSize, 0.8f);
  EXPECT_FLOAT_EQ(meadow->pieces[0].maxSize, 1.2f);
  // The bed defaults to the ground a shade darker.
  EXPECT_LT(meadow->bed.g, meadow->ground.g);
  // An unknown name gives null and is not an error at this level.
  EXPECT_EQ(book->Find("Moon"), nullptr);
}

// One broken book: the name becomes the test's suffix, so it must be unique and consist of
// letters, digits or underscores.
struct BadBook {
  const char* name;
  std::string text;
  std::vector<std::string> fragments;  // all must appear in the message
};

// GoogleTest finds this by argument lookup and prints the short name in place of the struct's raw
// contents.
void PrintTo(const BadBook& c, std::ostream* os) { *os << c.name; }

class PlaceBookErrorTest : public testing::TestWithParam<BadBook> {};

TEST_P(PlaceBookErrorTest, NamesTheFileThePlaceAndWhatIsWrong) {
  auto book = PlaceBook::Parse(GetParam().text, kFile);
  ASSERT_FALSE(book);
  for (const std::string& fragment : GetParam().fragments) {
    EXPECT_NE(book.ErrorMessage().find(fragment), std::string::npos)
        << "'" << fragment << "' missing in: " << book.ErrorMessage();
  }
}

// Changes the first match only. The searched text must occur: otherwise find gives npos and
// std::string::replace throws std::out_of_range, so a case that no longer fits its snippet cannot
// pass unnoticed by parsing an unchanged book.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceBookErrorTest,
    testing::Values(
        BadBook{"Malformed", "{\"places\": [\n  {\"name\": }\n]}", {"scenery/places.json:2:"}},
        BadBook{"NoPlaces", R"({"stories": [], "places": []})", {kFile, "at least one place"}},
        BadBook{"UnknownTopKey",
                Book(kMeadow, kTenMeadows).insert(1, R"("extra": 1, )"),
                {kFile, "unknown key 'extra'"}},
        BadBook{"BadColour",
                Book(Replace(kMeadow, "\"#A6DA88\"", "\"green\""), kTenMeadows),
                {kFile, "place 1 ('Meadow')", "\"ground\"", "\"green\""}},
        BadBook{"MissingSky",
                Book(Replace(kMeadow, R"("sky": {"top": "#96CEFA", "horizon": "#ECF6FF"}, )", ""),
                     kTenMeadows),
                {"('Meadow')", "\"sky\" is missing"}},
        BadBook{"UnknownKind",
                Book(Replace(kMeadow, "\"tree\"", "\"castle\""), kTenMeadows),
                {"('Meadow')", "piece 1", "\"castle\"", "hill, peak, tree"}},
        BadBook{"DensityAboveOne",
                Book(Replace(kMeadow, "0.2", "1.5"), kTenMeadows),
                {"('Meadow')", "piece 1", "\"density\"", "from 0 to 1", "1.5"}},
        BadBook{"SizeTheWrongWayRound",
                Book(Replace(kMeadow, "[0.8, 1.2]", "[1.2, 0.8]"), kTenMeadows),
                {"piece 1", "\"size\"", "smallest <= largest"}},
        BadBook{"NoColours",
                Book(Replace(kMeadow, R"("colors": ["#6CC462"])", R"("colors": [])"), kTenMeadows),
                {"piece 1", "\"colors\""}},
        BadBook{"WaveWithoutWater",
                Book(Replace(kMeadow, "\"tree\"", "\"wave\""), kTenMeadows),
                {"('Meadow')", "lies on the water", "no \"water\""}},
        BadBook{
            "BadWaterSide",
            Book(kMeadow + "," + Replace(kSea, R"("side": "top")", R"("side": "up")"), kTenMeadows),
            {"place 2 ('Sea')", "water \"side\"", "\"up\""}},
        BadBook{"SameNameTwice",
                Book(kMeadow + "," + kMeadow, kTenMeadows),
                {"place 2 ('Meadow')", "used twice"}},
        BadBook{"NineStories",
                Book(kMeadow + "," + kSea, R"(["Meadow"])"),
                {kFile, "\"stories\"", "each of the 10 stories"}},
        BadBook{"StoryNamesNoPlace",
                Book(kMeadow + "," + kSea, Replace(kTenMeadows, "\"Sea\"", "\"Moon\"")),
                {"story 9", "\"Moon\"", "not listed", "Meadow, Sea"}}),
    [](const testing::TestParamInfo<BadBook>& info) { return info.param.name; });

// --- the shipped places

std::shared_ptr<const PlaceBook> ShippedPlaces() {
  // The world, and the library in it, end with this function. The returned shared pointer is a
  // copy that keeps the book alive for the caller.
  engine::World world;
  world.Service<engine::ContentLocator>().SetRoot(RAILBOOK_SOURCE_DIR "/content");
  // Loading can fail, or succeed with a null book when there is no file. Both are reported here,
  // and both return null, which callers must assert on before use.
  const auto& loaded = world.Service<PlaceLibrary>().Get();
  EXPECT_TRUE(loaded) << loaded.ErrorMessage();
  EXPECT_TRUE(loaded && *loaded) << "the content has no " << kFile;
  return loaded && *loaded ? *loaded : nullptr;
}

bool Has(const Place& place, PieceKind kind) {
  for (const PieceRule& rule : place.pieces) {
    if (rule.kind == kind) return true;
  }
  return false;
}

struct StoryPlace {
  int story;
  const char* place;
};

void PrintTo(const StoryPlace& c, std::ostream* os) { *os << "story " << c.story; }

class ShippedStoryPlaceTest : public testing::TestWithParam<StoryPlace> {};

// Each story shows its own place, and the place is what its music is about.
TEST_P(ShippedStoryPlaceTest, ShowsThePlaceItsMusicIsAbout) {
  const auto book = ShippedPlaces();
  ASSERT_NE(book, nullptr);
  const Place& place = book->ForStory(GetParam().story);
  EXPECT_EQ(place.name, GetParam().place);
  // The story number indexes the music list as well as the book, so reordering either one breaks
  // the pairing tested here. The checks that follow are independent: a title containing several of
  // the words must meet the demands of each.
  const std::string& music = GameModeBase::BgmList[static_cast<std::size_t>(GetParam().story)];
  if (music.find("Sea") != std::string::npos) {
    EXPECT_TRUE(place.water) << music;
    EXPECT_TRUE(Has(place, PieceKind::Wave)) << music;
  }
  // An ambient light of 0.6 divides night from day: night titles need less, all other titles need
  // at least that much.
  if (music.find("Night") != std::string::npos) {
    EXPECT_LT(place.ambient, 0.6f) << music;
    EXPECT_TRUE(Has(place, PieceKind::Moon)) << music;
    EXPECT_TRUE(Has(place, PieceKind::Star)) << music;
  } else {
    EXPECT_GE(place.ambient, 0.6f) << music;
  }
  if (music.find("Forest") != std::string::npos) {
    // Tree and pine densities count together, so 0.2 of each passes although neither reaches 0.35
    // alone.
    float trees = 0.0f;
    for (const PieceRule& rule : place.pieces) {
      if (rule.kind == PieceKind::Tree || rule.kind == PieceKind::Pine) trees += rule.density;
    }
    EXPECT_GE(trees, 0.35f) << music;
  }
  if (music.find("Mountain") != std::string::npos) {
    EXPECT_TRUE(Has(place, PieceKind::Hill) || Has(place, PieceKind::Peak)) << music;
  }
}

INSTANTIATE_TEST_SUITE_P(Stories, ShippedStoryPlaceTest,
                         testing::Values(StoryPlace{0, "Meadow"}, StoryPlace{1, "Highland"},
                                         StoryPlace{2, "Forest"}, StoryPlace{3, "Seaside"},
                                         StoryPlace{4, "Harbour"}, StoryPlace{5, "MountainVillage"},
                                         StoryPlace{6, "AutumnHills"}, StoryPlace{7, "WoodLake"},
                                         StoryPlace{8, "NightTown"}, StoryPlace{9, "SnowyNight"}),
                         [](const testing::TestParamInfo<StoryPlace>& info) {
                           // Builds names such as Story3. Story numbers must not repeat in the
                           // list, as GoogleTest requires unique test names.
                           return "Story" + std::to_string(info.param.story);
                         });

TEST(ShippedPlacesTest, TenStoriesTenPlaces) {
  const auto book = ShippedPlaces();
  ASSERT_NE(book, nullptr);
  // The set drops duplicates, so ten names are left only if no two stories share a place.
  std::set<std::string> names;
  for (int story = 0; story < PlaceBook::kStoryCount; ++story)
    names.insert(book->ForStory(story).name);
  EXPECT_EQ(names.size(), 10u);
}

// --- which place the active scene shows

class PlaceForSceneTest : public testing::Test {
 protected:
  // Replaces the world's content with this single file. The tests call it before they first ask
  // the library for anything, so the book that gets read is this one.
  void Use(std::string text) {
    auto source = std::make_shared<engine::MemoryContentSource>();
    source->Add(kFile, std::move(text));
    world_.Service<engine::ContentLocator>().SetSource(source);
  }
  // A newly opened scene becomes the active one; earlier scenes are not removed.
  void Open(const std::string& scene) { world_.SetActiveScene(world_.CreateScene(scene)); }

  engine::World world_;
};

TEST_F(PlaceForSceneTest, AStageShowsItsStorysPlaceUnlessTheSceneSetsOne) {
  Use(Book(kMeadow + "," + kSea, kTenMeadows));
  // Only story 9 is set at the Sea, so this scene name has to yield story 9.
  Open("000905_Puzzle");
  auto chosen = world_.Service<PlaceLibrary>().ForActiveScene();
  ASSERT_TRUE(chosen) << chosen.ErrorMessage();
  ASSERT_NE(*chosen, nullptr);
  EXPECT_EQ((*chosen)->name, "Sea");

  Open("000102_Story");
  chosen = world_.Service<PlaceLibrary>().ForActiveScene();
  ASSERT_TRUE(chosen && *chosen);
  EXPECT_EQ((*chosen)->name, "Meadow");

  // The active scene's own story would give Meadow, so Sea here shows that the StagePlace
  // component wins over the story number.
  world_.CreateGameObject("Place").AddComponent<StagePlace>().place = "Sea";
  chosen = world_.Service<PlaceLibrary>().ForActiveScene();
  ASSERT_TRUE(chosen && *chosen);
  EXPECT_EQ((*chosen)->name, "Sea");
}

TEST_F(PlaceForSceneTest, AMenuSceneShowsNoPlace) {
  Use(Book(kMeadow + "," + kSea, kTenMeadows));
  Open("MainMenu");
  auto chosen = world_.Service<PlaceLibrary>().ForActiveScene();
  ASSERT_TRUE(chosen) << chosen.ErrorMessage();
  // A scene that belongs to no story is a success holding null, so a caller has to test the
  // pointer as well as the result.
  EXPECT_EQ(*chosen, nullptr);
}

TEST_F(PlaceForSceneTest, ASceneNamingAnUnlistedPlaceFailsNamingIt) {
  Use(Book(kMeadow + "," + kSea, kTenMeadows));
  Open("000001_Puzzle");
  // The message has to name the scene, the wrong place and the listed places, enough to correct
  // the scene without opening the book.
  world_.CreateGameObject("Place").AddComponent<StagePlace>().place = "Moon";
  auto chosen = world_.Service<PlaceLibrary>().ForActiveScene();
  ASSERT_FALSE(chosen);
  EXPECT_NE(chosen.ErrorMessage().find("'000001_Puzzle'"), std::string::npos);
  EXPECT_NE(chosen.ErrorMessage().find("'Moon'"), std::string::npos);
  EXPECT_NE(chosen.ErrorMessage().find("Meadow, Sea"), std::string::npos);
}

// A place asked for by name or by story number, as `railbook screenshot --place` asks.
TEST_F(PlaceForSceneTest, APlaceIsChosenByNameOrByItsStorysNumber) {
  Use(Book(kMeadow + "," + kSea, kTenMeadows));
  struct Case {
    const char* asked;
    const char* place;                   // null: refused
    std::vector<std::string> fragments;  // in the refusal
  };
  // A number from 0 to 9 picks a story's place. A number beyond that is refused as a story, not as
  // a name. Names must match in case, and -1 is treated as an unknown name, not as a number.
  const std::vector<Case> cases = {
      {"Sea", "Sea", {}},
      {"Meadow", "Meadow", {}},
      {"0", "Meadow", {}},
      {"9", "Sea", {}},
      {"10", nullptr, {"no story 10", "0 to 9"}},
      {"Moon", nullptr, {"no place 'Moon'", kFile, "Meadow, Sea", "story 0 to 9"}},
      {"sea", nullptr, {"no place 'sea'"}},
      {"-1", nullptr, {"no place '-1'"}},
  };
  auto& library = world_.Service<PlaceLibrary>();
  for (const Case& c : cases) {
    auto chosen = library.Chosen(c.asked);
    if (c.place) {
      ASSERT_TRUE(chosen) << c.asked << ": " << chosen.ErrorMessage();
      ASSERT_NE(*chosen, nullptr) << c.asked;
      EXPECT_EQ((*chosen)->name, c.place) << c.asked;
      // Accepted requests end here; what follows applies to refusals, where place is null.
      continue;
    }
    ASSERT_FALSE(chosen) << c.asked;
    for (const std::string& fragment : c.fragments) {
      EXPECT_NE(chosen.ErrorMessage().find(fragment), std::string::npos)
          << "'" << fragment << "' missing in: " << chosen.ErrorMessage();
    }
  }
}

TEST_F(PlaceForSceneTest, NoPlaceCanBeChosenFromABadFileOrWithoutOne) {
  // This is well-formed JSON of the wrong shape, so the failure comes from the book's own checks
  // and not from the JSON syntax.
  Use(R"({"places": 3})");
  auto bad = world_.Service<PlaceLibrary>().Chosen("0");
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.ErrorMessage().find(kFile), std::string::npos) << bad.ErrorMessage();

  // A second world with an empty source stands for content without a scenery file. Asking for a
  // place by name is then an error, although Get() on the same kind of world succeeds with null.
  engine::World bare;
  bare.Service<engine::ContentLocator>().SetSource(std::make_shared<engine::MemoryContentSource>());
  auto none = bare.Service<PlaceLibrary>().Chosen("Sea");
  ASSERT_FALSE(none);
  EXPECT_NE(none.ErrorMessage().find("there is no scenery/places.json"), std::string::npos)
      << none.ErrorMessage();
}

TEST_F(PlaceForSceneTest, ABadFileFailsEveryTimeAndNoFileMeansNoPlaces) {
  Use(R"({"places": 3})");
  Open("000001_Puzzle");
  auto& library = world_.Service<PlaceLibrary>();
  const auto& first = library.Get();
  ASSERT_FALSE(first);
  // Comparing addresses shows that the library hands out the same stored result again, failure
  // included.
  EXPECT_EQ(&library.Get(), &first);
  // The failure also reaches the scene lookup, so a broken file is not mistaken for a scene
  // without a place.
  EXPECT_FALSE(library.ForActiveScene());

  engine::World bare;
  bare.Service<engine::ContentLocator>().SetSource(std::make_shared<engine::MemoryContentSource>());
  const auto& none = bare.Service<PlaceLibrary>().Get();
  ASSERT_TRUE(none) << none.ErrorMessage();
  EXPECT_EQ(*none, nullptr);
}

}  // namespace
}  // namespace game
