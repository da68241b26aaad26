/*
 * Checks the gate in front of the platform's link opener: UrlOpener::Open hands a string to its
 * Backend only if it is a web link, and otherwise fails with a message. The parameterized test
 * puts each LinkCase through both IsWebLink and Open, so the two must agree. The last test covers
 * a service with no backend.
 */
#include "engine/platform/UrlOpener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

class Catcher final : public UrlOpener::Backend {
 public:
  // Shares the list with the test, because the opener takes ownership of the backend and the test
  // still has to read what arrived.
  explicit Catcher(std::shared_ptr<std::vector<std::string>> links) : links_(std::move(links)) {}
  Status Open(const std::string& url) override {
    links_->push_back(url);
    return Done{};
  }

 private:
  std::shared_ptr<std::vector<std::string>> links_;
};

struct LinkCase {
  const char* name;
  const char* url;
  // True means Open succeeds and the backend gets the link once; false means Open fails and the
  // backend is not called.
  bool web;
};

// GoogleTest finds this by argument-dependent lookup and shows the name when it prints a case.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class UrlOpenerLinkTest : public testing::TestWithParam<LinkCase> {};

// Only a web page is ever handed on: nothing that would open a file, run a program or
// reach the opener as an option.
TEST_P(UrlOpenerLinkTest, PassesOnlyWebLinks) {
  World world;
  auto links = std::make_shared<std::vector<std::string>>();
  auto& opener = world.Service<UrlOpener>();
  opener.SetBackend(std::make_unique<Catcher>(links));
  const LinkCase& c = GetParam();
  EXPECT_EQ(UrlOpener::IsWebLink(c.url), c.web);
  const Status opened = opener.Open(c.url);
  EXPECT_EQ(opened.Ok(), c.web);
  EXPECT_EQ(links->size(), c.web ? 1u : 0u);
  if (!c.web) {
    EXPECT_NE(opened.ErrorMessage().find("not an http(s) link"), std::string::npos);
  }
}

// Test names are built from the name field, so each must be unique and a valid identifier part.
INSTANTIATE_TEST_SUITE_P(
    Links, UrlOpenerLinkTest,
    testing::Values(LinkCase{"Https", "https://example.org/app?id=a.b", true},
                    LinkCase{"Http", "http://example.org", true},
                    LinkCase{"UpperCaseScheme", "HTTPS://EXAMPLE.ORG/", true},
                    LinkCase{"ShellCharactersStayText", "https://e.org/$(touch;x)&y=`z`", true},
                    LinkCase{"File", "file:///etc/passwd", false},
                    LinkCase{"Script", "javascript:alert(1)", false},
                    LinkCase{"Mail", "mailto:a@example.org", false},
                    LinkCase{"OtherApp", "market://details?id=a", false},
                    LinkCase{"Option", "--help", false},
                    LinkCase{"NoHost", "http:///etc/passwd", false},
                    LinkCase{"SchemeOnly", "https://", false},
                    LinkCase{"Space", "https://example.org/a b", false},
                    LinkCase{"NewLine", "https://example.org/\n--x", false},
                    LinkCase{"NonAscii", "https://例え.jp", false}, LinkCase{"Empty", "", false},
                    LinkCase{"SchemeInside", "xhttps://example.org", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UrlOpenerTest, WithoutABackendALinkIsOnlyLogged) {
  World world;
  ScopedLogCapture log;
  auto& opener = world.Service<UrlOpener>();
  EXPECT_FALSE(opener.HasBackend());
  EXPECT_TRUE(opener.Open("https://example.org/page").Ok());
  bool logged = false;
  for (const std::string& line : log.Lines()) {
    logged = logged || line.find("https://example.org/page") != std::string::npos;
  }
  EXPECT_TRUE(logged);
  // The link check applies without a backend too.
  EXPECT_FALSE(opener.Open("file:///etc/passwd").Ok());
}

}  // namespace
}  // namespace engine
