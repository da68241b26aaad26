/*
 * Checks how store settings are read from JSON and turned into a review link. The shipped file
 * goes through Load, while the other tests pass text to Parse together with a source name for
 * error messages. A valid result yields a link with the placeholders filled in; a bad one yields
 * an error that names the source and the problem.
 */
#include "game/flow/StoreSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/ContentLocator.h"
#include "engine/core/World.h"

namespace game {
namespace {

TEST(StoreSettingsTest, TheShippedSettingsGiveAWebLinkWithTheIdentifier) {
  engine::World world;
  // The macro is a string literal joined to "/content" at compile time, so the test reads the
  // project's real content.
  world.Service<engine::ContentLocator>().SetRoot(RAILBOOK_SOURCE_DIR "/content");
  auto settings = StoreSettings::Load(world.Service<engine::ContentLocator>());
  ASSERT_TRUE(settings) << settings.ErrorMessage();
  EXPECT_FALSE(settings->storeId.empty());
  const std::string url = settings->ReviewUrl();
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
  EXPECT_NE(url.find(settings->storeId), std::string::npos);
  EXPECT_EQ(url.find(StoreSettings::kPlaceholder), std::string::npos);
}

// The placeholder occurs twice in the link, in the path and in the query, and "app.id" must
// replace both.
TEST(StoreSettingsTest, EveryPlaceholderTakesTheIdentifier) {
  auto settings = StoreSettings::Parse(
      R"({"storeId": "app.id", "reviewLink": "https://s.example/{storeId}/review?id={storeId}"})",
      "store.json");
  ASSERT_TRUE(settings) << settings.ErrorMessage();
  EXPECT_EQ(settings->ReviewUrl(), "https://s.example/app.id/review?id=app.id");
}

// The message is a fragment that the error must contain, not its full text.
struct BadCase {
  const char* name;
  const char* json;
  const char* message;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadStoreSettingsTest : public testing::TestWithParam<BadCase> {};

TEST_P(BadStoreSettingsTest, IsRefusedNamingWhatIsWrong) {
  auto settings = StoreSettings::Parse(GetParam().json, "settings/store.json");
  // Asserted first, because the error message is meaningful only when parsing failed.
  ASSERT_FALSE(settings);
  EXPECT_NE(settings.ErrorMessage().find("settings/store.json"), std::string::npos);
  EXPECT_NE(settings.ErrorMessage().find(GetParam().message), std::string::npos)
      << settings.ErrorMessage();
}

// The cases cover malformed JSON, missing or unusable members, and extra ones. An identifier such
// as "a&b=c" is refused because filling it in would give "?id=a&b=c", which adds a second query
// parameter. The last case is valid apart from the member "x".
INSTANTIATE_TEST_SUITE_P(
    Settings, BadStoreSettingsTest,
    testing::Values(
        BadCase{"NotJson", "{", "not a JSON object"},
        BadCase{"NoIdentifier", R"({"reviewLink": "https://a.example/{storeId}"})", "storeId"},
        BadCase{"EmptyLink", R"({"storeId": "a", "reviewLink": ""})", "reviewLink"},
        BadCase{"IdentifierBreaksTheLink",
                R"({"storeId": "a&b=c", "reviewLink": "https://a.example/?id={storeId}"})",
                "may hold only"},
        BadCase{"NoPlaceholder", R"({"storeId": "a", "reviewLink": "https://a.example/"})",
                "{storeId}"},
        BadCase{"NotAWebLink", R"({"storeId": "a", "reviewLink": "file:///{storeId}"})",
                "not an http(s) link"},
        BadCase{"UnknownMember",
                R"({"storeId": "a", "reviewLink": "https://a.example/{storeId}", "x": 1})",
                "unknown member"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
