/*
 * Runs ParseRubyMarkup over a table of marked texts and compares the text left to show and the
 * groups found with the expected ones. A second test checks WithoutTags, which takes out rich text
 * tags but leaves ruby markup alone. The two are separate steps: the parser counts tags as
 * ordinary characters.
 */
#include "game/story/RubyMarkup.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

struct Group {
  // Both ends are inclusive and count characters, not bytes, of the shown text: [大喜:おおよろこ]び gives
  // 0 and 1.
  int first;
  int last;
  std::string reading;
  bool operator==(const Group&) const = default;
};

struct MarkupCase {
  std::string name;
  std::string marked;
  std::string shown;
  std::vector<Group> groups;
};

void PrintTo(const MarkupCase& c, std::ostream* os) { *os << c.name; }

void PrintTo(const Group& g, std::ostream* os) {
  *os << "{" << g.first << ", " << g.last << ", \"" << g.reading << "\"}";
}

class RubyMarkupTest : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(RubyMarkupTest, ShowsTheBasesAndIndexesThemInTheTextWithoutMarkup) {
  const MarkupCase& c = GetParam();
  const RubyMarkup parsed = ParseRubyMarkup(c.marked);
  EXPECT_EQ(parsed.text, c.shown);
  std::vector<Group> groups;
  // Copied into the local Group, which has the equality and the printer that the vector comparison
  // uses.
  for (const RubyGroup& g : parsed.groups) groups.push_back({g.first, g.last, g.reading});
  EXPECT_EQ(groups, c.groups);
}

// Stray markup is kept while a text has no whole group, as in NoColon, but dropped once it has
// one: [あ[駅:えき]に[い shows あ駅にい. In TagsStayInTheText the base has index 15 because the opening tag
// is 15 characters long.
INSTANTIATE_TEST_SUITE_P(
    Texts, RubyMarkupTest,
    ::testing::Values(
        MarkupCase{
            "GoToTheStation", "[駅:えき]に[行:い]く", "駅に行く", {{0, 0, "えき"}, {2, 2, "い"}}},
        MarkupCase{"BaseOfTwoCharacters", "[大喜:おおよろこ]び", "大喜び", {{0, 1, "おおよろこ"}}},
        MarkupCase{"IndicesCountWordSpaces", "もりの [駅:えき]", "もりの 駅", {{4, 4, "えき"}}},
        MarkupCase{"NoOpeningBracket", "えき:に いく]", "えき:に いく]", {}},
        MarkupCase{"NoColon", "[えき]に いく", "[えき]に いく", {}},
        MarkupCase{"NoClosingBracket", "[駅:えき に いく", "[駅:えき に いく", {}},
        MarkupCase{"FullWidthColonIsText", "じかん：[駅:えき]", "じかん：駅", {{4, 4, "えき"}}},
        MarkupCase{"ClosingBracketBeforeAGroup", "あ]い[駅:えき]", "あい駅", {{2, 2, "えき"}}},
        MarkupCase{"ColonBeforeAGroup", "あ:い[駅:えき]", "あい駅", {{2, 2, "えき"}}},
        MarkupCase{
            "OpeningBracketWithoutAGroup", "[あ[駅:えき]に[い", "あ駅にい", {{1, 1, "えき"}}},
        MarkupCase{"GroupWithoutBase", "[:x][駅:えき]", "x駅", {{1, 1, "えき"}}},
        MarkupCase{"EmptyReadingKeepsItsBase", "[駅:]に", "駅に", {{0, 0, ""}}},
        MarkupCase{"TagsStayInTheText",
                   "<color=#FF0000>[駅:えき]</color>",
                   "<color=#FF0000>駅</color>",
                   {{15, 15, "えき"}}}),
    [](const ::testing::TestParamInfo<MarkupCase>& info) { return info.param.name; });

TEST(RubyMarkupWithoutTagsTest, LeavesOutTheTagsTheTextComponentsRead) {
  EXPECT_EQ(WithoutTags("<color=#FF0000>[駅:えき]</color>に<b>い</b>く"), "[駅:えき]にいく");
  // Not a tag the components read: it is shown, so it stays.
  EXPECT_EQ(WithoutTags("<wave>え</wave>"), "<wave>え</wave>");
}

}  // namespace
}  // namespace game
