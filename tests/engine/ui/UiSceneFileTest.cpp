/*
 * Builds object trees from JSON scene text written in the tests and checks the live components
 * that come out, or the error message when the text is wrong. Build runs the load and the
 * instantiation against one World, and the tests then walk from the first root down by child name.
 * The click tests add a component of their own, Bell, which has to be registered with the World
 * before Build so that the scene text can name it. Clicks are played through the touch device,
 * with a World step after each change so that it takes effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

using test::ExpectNear;

// Loading and instantiating can each fail, and both failures reach the caller as one Result, so a
// test reads a single ErrorMessage whichever step refused the text. "ui.scene.json" is just a name
// handed over with the text; the content itself comes from the string.
Result<std::vector<Ref<GameObject>>> Build(World& world, const std::string& text) {
  auto document = SceneFile::Load(text, "ui.scene.json", ContentContext::Of(world));
  if (!document) return Fail(document.ErrorMessage());
  return SceneFile::Instantiate(document.Value(), world, world.ActiveScene(),
                                ContentContext::Of(world));
}

// One scene covers many field kinds at once: enum names, colours, vectors, string lists and a
// reference to another object. The numbers are picked so that the expected layout can be worked
// out by hand from the 1280 by 720 reference resolution.
TEST(UiSceneFileTest, AWindowIsPlacedFromItsSceneFile) {
  World world;
  auto roots = Build(world, R"({"objects": [
    {"name": "Window", "components": [
       {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceOverlay", "sortingOrder": 3,
         "referenceResolution": [1280, 720], "screenMatchMode": "MatchWidthOrHeight",
         "matchWidthOrHeight": 1}},
       {"type": "CanvasGroup", "fields": {"alpha": 0.5, "interactable": false}}],
     "children": [
       {"name": "Panel", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
            "sizeDelta": [-40, -40]}},
          {"type": "Image", "fields": {"sprite": "Frame", "color": "#FF000080",
            "type": "Filled", "fillMethod": "Radial360", "fillAmount": 0.25}}],
        "children": [
          {"name": "OkButton", "components": [
             {"type": "Image"},
             {"type": "Button", "fields": {"interactable": false}},
             {"type": "RectTransform", "fields": {"anchoredPosition": [0, -100],
               "sizeDelta": [160, 60]}}]},
          {"name": "Title", "components": [
             {"type": "RichText", "fields": {"text": "<b>駅</b>", "fontSize": 28,
               "alignment": "MiddleCenter", "visibleCharacterCount": 0,
               "horizontalOverflow": "Overflow", "verticalOverflow": "Truncate"}}]},
          {"name": "Note", "components": [{"type": "Text", "fields": {"text": "<b>x</b>",
             "richText": false, "raycastTarget": false}}]},
          {"name": "Photo", "components": [{"type": "RawImage", "fields": {"texture": "Map",
             "uvRect": [0, 0, 0.5, 0.5]}}]},
          {"name": "Choice", "components": [{"type": "Dropdown", "fields": {
             "options": ["a", "b", "c"], "value": 2, "captionText": {"ref": "Window/Panel/Note"}}}]}
        ]}
     ]}
  ]})");
  // The assertion ends the test on a failed build, so the dereferences of the roots below are not
  // reached without a tree.
  ASSERT_TRUE(roots.Ok()) << roots.ErrorMessage();
  GameObject& window = *roots->front();
  const Canvas& canvas = *window.GetComponent<Canvas>();
  EXPECT_EQ(canvas.sortingOrder, 3);
  EXPECT_FLOAT_EQ(canvas.matchWidthOrHeight, 1.0f);
  EXPECT_FLOAT_EQ(window.GetComponent<CanvasGroup>()->Alpha(), 0.5f);

  // Find takes a name relative to the transform it is called on, whereas the "ref" in the scene
  // text is a path that starts at the root, as in Window/Panel/Note.
  Transform& panel = *window.GetTransform().Find("Panel");
  // The anchors span the whole parent, so sizeDelta is added to the parent's size: 1280 - 40 =
  // 1240 and 720 - 40 = 680. The rect is measured from the pivot in the middle, hence the corner
  // at -620, -340.
  ExpectNear(panel.GetComponent<RectTransform>()->GetRect(), Rect{-620, -340, 1240, 680});
  const Image& frame = *panel.GetComponent<Image>();
  EXPECT_EQ(frame.sprite, "Frame");
  EXPECT_EQ(frame.type, Image::Type::Filled);
  EXPECT_EQ(frame.fillMethod, Image::FillMethod::Radial360);
  // The colour's alpha byte 80 is 128 / 255, about 0.502, and the group's 0.5 halves it to about
  // 0.251. The tolerance of 0.01 takes up the difference from 0.25.
  EXPECT_NEAR(frame.DrawColor().a, 0.25f, 0.01f);  // half, in a half-transparent group

  // Exactly one RectTransform, though the file lists it after the graphic.
  GameObject& ok = panel.Find("OkButton")->GetGameObject();
  EXPECT_EQ(ok.GetComponents<RectTransform>().size(), 1u);
  // Corner 0 is the one with the smallest x and y. The button's centre is 100 below the middle of
  // the screen, so x is 640 - 160 / 2 = 560 and y is 360 - 100 - 60 / 2 = 230.
  ExpectNear(ok.GetComponent<RectTransform>()->GetWorldCorners()[0],
             Vector3{640.0f - 80.0f, 360.0f - 130.0f, 0.0f});
  EXPECT_FALSE(ok.GetComponent<Button>()->IsInteractable());
  // The scene text gives the button no target graphic, so the reference has to end up at the Image
  // on the same object.
  EXPECT_EQ(ok.GetComponent<Button>()->targetGraphic.Get(), ok.GetComponent<Image>());

  const RichText& title = *panel.Find("Title")->GetComponent<RichText>();
  // The tags are gone from the plain text, and a visible character count of 0 does not shorten it:
  // hiding characters leaves the content alone.
  EXPECT_EQ(title.PlainText(), "駅");
  EXPECT_FLOAT_EQ(title.FontSize(), 28.0f);
  EXPECT_EQ(title.Alignment(), TextAnchor::MiddleCenter);
  EXPECT_EQ(title.VisibleCharacterCount(), 0);
  EXPECT_EQ(title.VerticalOverflow(), VerticalWrapMode::Truncate);

  const Text& note = *panel.Find("Note")->GetComponent<Text>();
  EXPECT_FALSE(note.raycastTarget);

  const RawImage& photo = *panel.Find("Photo")->GetComponent<RawImage>();
  EXPECT_EQ(photo.texture, "Map");
  // The four numbers of uvRect are read as x, y, width and height, so the width is the third one.
  EXPECT_FLOAT_EQ(photo.uvRect.width, 0.5f);

  const Dropdown& choice = *panel.Find("Choice")->GetComponent<Dropdown>();
  // The value is an index from zero, so 2 picks "c" from a, b, c. The caption reference leads to
  // the Note object, whose own text "<b>x</b>" is replaced by the option.
  EXPECT_EQ(choice.Value(), 2);
  EXPECT_EQ(note.GetText(), "c");  // the caption shows the chosen option
}

// "Middle" is not a full enumerator name, unlike the "MiddleCenter" that the window above uses.
// The build has to fail rather than fall back to some alignment, and the message has to name the
// field so that an author can find it.
TEST(UiSceneFileTest, ABadEnumNameIsReportedWithItsField) {
  World world;
  auto roots = Build(world, R"({"objects": [{"name": "Label", "components": [
    {"type": "Text", "fields": {"alignment": "Middle"}}]}]})");
  ASSERT_FALSE(roots.Ok());
  EXPECT_NE(roots.ErrorMessage().find("field 'alignment'"), std::string::npos)
      << roots.ErrorMessage();
}

// What a button's click list calls in these tests.
class Bell : public Component {
 public:
  int rings = 0;
  void Ring() { ++rings; }
  void RingTimes(int times) { rings += times; }
  void Silence() { rings = 0; }
  std::string TypeName() const override { return "Bell"; }
  // The strings are the names that scene text uses in "method", so renaming one breaks the scenes
  // that call it. The signature behind each pointer decides which argument a call must bring: Ring
  // takes none, RingTimes needs an integer.
  static void Describe(ComponentType<Bell>& type) {
    type.Method("Ring", &Bell::Ring)
        .Method("RingTimes", &Bell::RingTimes)
        .Method("Silence", &Bell::Silence);
  }
};

// CALLS is a placeholder, so the text is not valid JSON until BellWindow has filled it in. The
// button is 200 by 200 around the centre of the canvas, which lets a touch at the middle of the
// screen hit it.
constexpr const char* kBellWindow = R"({"objects": [
  {"name": "Window", "components": [
     {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceOverlay",
       "referenceResolution": [1280, 720]}}],
   "children": [
     {"name": "Bell", "components": [{"type": "Bell"}]},
     {"name": "RingButton", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [200, 200]}},
        {"type": "Image"},
        {"type": "Button", "fields": {"onClick": CALLS}}]}]}
]})";

// The 5 is the length of "CALLS". The calls go in as raw JSON without quoting, which lets a test
// pass a malformed list on purpose. The template is copied first and stays unchanged for the next
// case.
std::string BellWindow(const std::string& calls) {
  std::string text = kBellWindow;
  text.replace(text.find("CALLS"), 5, calls);
  return text;
}

TEST(UiSceneFileTest, AClickCallsTheMethodsItsListNames) {
  World world;
  // Registration comes before Build because the scene text names the type "Bell", which is looked
  // up while the tree is being made.
  world.Service<ComponentRegistry>().Register<Bell>("Bell");
  auto roots = Build(world, BellWindow(R"([
      {"ref": "Window/Bell", "component": "Bell", "method": "Ring"},
      {"ref": "Window/Bell", "component": "Bell", "method": "RingTimes", "argument": 3}])"));
  ASSERT_TRUE(roots.Ok()) << roots.ErrorMessage();
  // The result is dropped: the request is made for its effect on the world, ahead of the first
  // touch.
  world.Service<EventSystem>();
  const Bell& bell = *roots->front()->GetTransform().Find("Bell")->GetComponent<Bell>();
  TouchDevice& touch = world.Service<TouchDevice>();
  world.Step();
  // The point is the middle of a 1280 by 720 screen and so lies inside the button. The release
  // below uses the same touch id, 0, which makes the two one gesture.
  touch.Press(0, {640, 360});
  world.Step();
  EXPECT_EQ(bell.rings, 0);  // a press is no click
  touch.Release(0);
  world.Step();
  // Both entries of the list ran for the one click: Ring adds 1 and RingTimes adds its argument 3.
  EXPECT_EQ(bell.rings, 4);
}

// Apart from the first case, which passes a bare object where a list belongs, the cases hold a
// list with one call that has a single thing wrong with it. A case pairs that text with a piece of
// the message that must point at the mistake.
TEST(UiSceneFileTest, ABadClickCallNamesWhatIsWrong) {
  struct Case {
    const char* calls;
    const char* message;
  };
  const Case cases[] = {
      {R"({"ref": "Window/Bell"})", "expected a list of calls"},
      {R"([{"ref": "Window/Bell", "component": "Bell"}])", "\"method\""},
      {R"([{"ref": "Window/Bell", "method": "Ring"}])", "\"component\""},
      {R"([{"ref": "Window/Nobody", "component": "Bell", "method": "Ring"}])", "Window/Nobody"},
      {R"([{"ref": "Window/Bell", "component": "Bell", "method": "Chime"}])", "no method 'Chime'"},
      {R"([{"ref": "Window/RingButton", "component": "Bell", "method": "Ring"}])",
       "has no component 'Bell'"},
      {R"([{"ref": "Window/Bell", "component": "Bell", "method": "RingTimes", "argument": true}])",
       "the method takes an integer, got true"},
      {R"([{"ref": "Window/Bell", "component": "Bell", "method": "RingTimes"}])",
       "the method takes an integer (\"argument\")"},
      {R"([{"ref": "Window/Bell", "component": "Bell", "method": "Ring", "argument": "loud"}])",
       "the method takes no argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.calls);
    // A fresh World for each case keeps a failed build from leaving objects behind for the next
    // one, and it means Bell has to be registered again.
    World world;
    world.Service<ComponentRegistry>().Register<Bell>("Bell");
    auto roots = Build(world, BellWindow(c.calls));
    ASSERT_FALSE(roots.Ok());
    // The closing quote after onClick is left out on purpose, so the message may carry more
    // detail, such as a position in the list, before the quote ends.
    EXPECT_NE(roots.ErrorMessage().find("field 'onClick"), std::string::npos)
        << roots.ErrorMessage();
    EXPECT_NE(roots.ErrorMessage().find(c.message), std::string::npos) << roots.ErrorMessage();
  }
}

}  // namespace
}  // namespace engine
