/*
 * Checks that TextureLibrary returns a PNG's pixels unchanged and gives a reason when it refuses
 * one. Decode works on bytes alone, while Find looks a name up through the world's asset registry
 * and content source, so the second test fills both first.
 */
#include "app/render/TextureLibrary.h"

#include <gtest/gtest.h>

#include <string>

#include "app/render/PngWriter.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/Log.h"

namespace app {
namespace {

TEST(TextureLibraryTest, DecodesAPngRowsTopDown) {
  RgbaImage picture;
  picture.width = 1;
  picture.height = 2;
  // One opaque red pixel above one half-transparent blue one: a vertical flip, swapped channels or
  // colours multiplied by alpha would each change these bytes.
  picture.pixels = {255, 0, 0, 255, 0, 0, 255, 128};
  auto png = EncodePng(picture);
  ASSERT_TRUE(png.Ok());
  auto image = TextureLibrary::Decode(std::string(png->begin(), png->end()), "two.png");
  ASSERT_TRUE(image.Ok()) << image.ErrorMessage();
  EXPECT_EQ(image->width, 1);
  EXPECT_EQ(image->height, 2);
  EXPECT_EQ(image->rgba, picture.pixels);
}

TEST(TextureLibraryTest, RefusalsNameWhatIsWrong) {
  engine::World world;
  auto files = std::make_shared<engine::MemoryContentSource>();
  files->Add("sound/Beep.wav", "RIFF");
  world.Service<engine::ContentLocator>().SetSource(files);
  auto& assets = world.Service<engine::AssetRegistry>();
  ASSERT_TRUE(assets.AddEntry({"Beep", "audio", "sound/Beep.wav", {}, {}}).Ok());
  ASSERT_TRUE(assets.AddEntry({"Gone", "texture", "textures/Gone.png", {}, {}}).Ok());

  struct Case {
    const char* name;
    const char* says;
  };
  // The cases fail at successive stages: no entry, an entry of the wrong type, and an entry whose
  // file the source does not hold.
  for (const Case& c : {Case{"Nowhere", "'Nowhere' is not in the asset registry"},
                        Case{"Beep", "'Beep' is a audio asset"}, Case{"Gone", "Gone.png"}}) {
    // A new library and log for each case keep an earlier message from satisfying a later check.
    TextureLibrary library;
    engine::ScopedLogCapture log;
    EXPECT_EQ(library.Find(world, c.name), nullptr) << c.name;
    EXPECT_TRUE(log.Contains(c.says)) << c.name;
  }
  EXPECT_FALSE(TextureLibrary::Decode("GIF89a", "odd.gif").Ok());
}

}  // namespace
}  // namespace app
