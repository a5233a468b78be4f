/*
 * Tests the colour, gradient and font tokens together with the registration of fonts from a
 * folder. Colour tests resolve a token in both appearances and compare exact values. Font tests
 * use the shared engine when all faces are wanted, and otherwise an isolated engine filled from a
 * temporary folder, so that the faces present are exactly those the test copied.
 */
#include "design/Tokens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BundleInfo.h"
#include "render/Text.h"
#include "testing/Harness.h"

namespace Drovanel {
namespace {

using DrovanelUI::Appearance;
using DrovanelUI::FontWeight;
using DrovanelUI::Rgba;
namespace fs = std::filesystem;

// Takes the folder of the first bundled font; the tests expect the other font files to lie beside
// it.
std::string fontDir() {
  return fs::path(DrovanelUI::vendoredFontFiles().front()).parent_path().string();
}

// The two shade rows cover both sides of the cap on dark alpha: 4 × 0.1 = 0.4 stays as it is,
// while 4 × 0.3 = 1.2 is cut to 0.7.
TEST(Tokens, ResolveToTheirLightAndDarkValues) {
  struct Case {
    const char* name;
    Color token;
    Rgba light;
    Rgba dark;
  } cases[] = {
      {"indigoSoft", K3::indigoSoft(), Rgba::hex(0x3D5AFE, 0.1), Rgba::hex(0x5C78FF, 0.18)},
      {"rim", K3::rim(), Rgba::hex(0xFFFFFF, 0.8), Rgba::hex(0xFFFFFF, 0.06)},
      {"shade(0.1)", K3::shade(0.1), Rgba::hex(0x1B2550, 0.1), Rgba::hex(0x000000, 0.4)},
      {"shade(0.3)", K3::shade(0.3), Rgba::hex(0x1B2550, 0.3), Rgba::hex(0x000000, 0.7)},
      {"ink", K3::ink(), Rgba::hex(0x15181F), Rgba::hex(0xEEF1F7)},
      {"brandNS", K3::brandNS(), Rgba::hex(0x3D5AFE), Rgba::hex(0x3D5AFE)},
      {"pageNS", K3::pageNS(), Rgba::hex(0xF6F7FB), Rgba::hex(0x0B1022)},
      {"success", K3::success(), Rgba::hex(0x34C759), Rgba::hex(0x30D158)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.token.resolve(Appearance::light), c.light);
    EXPECT_EQ(c.token.resolve(Appearance::dark), c.dark);
  }
}

// A number written with an alpha byte on top, such as 0xFF3D5AFE, must equal its plain form;
// opacity comes from the separate argument alone. The mixed calls also show that cg, ns, c and dyn
// build comparable colours.
TEST(Tokens, TopByteOfAColourNumberChangesNothing) {
  EXPECT_EQ(K3::c(0xFF3D5AFE, 0.5), K3::c(0x3D5AFE, 0.5));
  EXPECT_EQ(K3::cg(0x12FFFFFF), K3::ns(0xFFFFFF));
  EXPECT_EQ(K3::dyn(0xAB15181F, 0x01EEF1F7), K3::ink());
  EXPECT_EQ(K3::c(0x3D5AFE).resolve(Appearance::light), Rgba::hex(0x3D5AFE));
}

TEST(Tokens, OneTokenDrawsBothPalettesAtOnce) {
  // One view is built and rendered twice. The colour therefore has to be resolved during each
  // render, since a value fixed when the view was built would repeat in the second image.
  const DrovanelUI::View swatch =
      DrovanelUI::fill(DrovanelUI::Shape::rectangle(), K3::indigo()).frame(10, 10);
  const DrovanelUI::Bitmap light = DrovanelUI::renderImage(swatch, {10, 10}, Appearance::light, 2);
  const DrovanelUI::Bitmap dark = DrovanelUI::renderImage(swatch, {10, 10}, Appearance::dark, 2);
  EXPECT_EQ(DrovanelUI::probe(light, {5, 5}, 2), (DrovanelUI::Pixel{0x3D, 0x5A, 0xFE, 255}));
  EXPECT_EQ(DrovanelUI::probe(dark, {5, 5}, 2), (DrovanelUI::Pixel{0x6F, 0x88, 0xFF, 255}));
}

TEST(Tokens, GradientsRunBetweenTheirCorners) {
  EXPECT_EQ(K3::numberGradient().start.x, 1);
  EXPECT_EQ(K3::numberGradient().end.y, 1);
  ASSERT_EQ(K3::indigoFill().gradient.stops.size(), 3u);
  EXPECT_EQ(K3::indigoFill().gradient.stops[1].location, 0.5);
  EXPECT_EQ(K3::indigoFill().gradient.stops[2].color.resolve(Appearance::dark),
            Rgba::hex(0x3A56EE));
  EXPECT_EQ(K3::spring().response, 0.35);
  EXPECT_EQ(K3::spring().dampingFraction, 0.85);
}

// Gives each test an empty folder of its own for font files and deletes it afterwards. The test's
// name is part of the folder's name, so tests of this fixture do not share one.
class FontFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("drovanel-fonts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder name can repeat between runs, so leftovers of a run that broke off are cleared
    // first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void copy(const std::string& from, const std::string& to) {
    // Copies a bundled font under a new name, which lets a test pair real font data with a chosen
    // extension.
    fs::copy_file(fontDir() + "/" + from, dir_ / to);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(FontFolder, RegistersOnlyOtfAndTtfFilesWhateverTheirCase) {
  copy("Pretendard-Regular.otf", "Regular.OTF");
  copy("lucide.ttf", "icons.ttf");
  // Real font data under other extensions: if these were registered, the bold and black lookups
  // below would find them.
  copy("Pretendard-Bold.otf", "Bold.woff");
  copy("Pretendard-Black.otf", "Black.txt");
  DrovanelUI::TextEngine text(DrovanelUI::FontSource::isolated);
  DSFonts::registerFrom(dir_.string(), text);
  EXPECT_EQ(text.faceFile("Pretendard", FontWeight::regular), path("Regular.OTF"));
  EXPECT_EQ(text.faceFile("lucide", FontWeight::regular), path("icons.ttf"));
  // With no bold face registered, the engine answers with the regular file of the same family.
  // That substitution shows the .woff and .txt copies were left out.
  EXPECT_EQ(text.faceFile("Pretendard", FontWeight::bold), path("Regular.OTF"));
  EXPECT_EQ(text.faceFile("Pretendard", FontWeight::black), path("Regular.OTF"));
}

TEST_F(FontFolder, MissingFolderOrDamagedFileRegistersNothing) {
  {
    // The inner block closes the stream, so the bytes are on disk before the folder is read.
    std::ofstream f(path("Broken.otf"), std::ios::binary);
    f << "OTTO not a font";
  }
  // Three ways to end up without a face: no folder, a folder that does not exist, and one whose
  // single font is damaged. Each gets a new engine, so nothing carries over.
  for (const std::optional<std::string>& folder :
       {std::optional<std::string>(), std::optional<std::string>(path("missing")),
        std::optional<std::string>(dir_.string())}) {
    DrovanelUI::TextEngine text(DrovanelUI::FontSource::isolated);
    DSFonts::registerFrom(folder, text);
    EXPECT_FALSE(faceAvailable(text, K3::font(12), "Pretendard-Regular"));
    EXPECT_EQ(K3::nsFont(text, 12).family, "sans-serif");
  }
}

// Goes from the weight word to the file the engine picks, so a word mapped to the wrong weight
// shows up as another file name. nsFont() must agree with font() here, because each of these faces
// can be drawn.
TEST(Fonts, EachWeightWordDrawsItsOwnFace) {
  DrovanelUI::TextEngine& text = DrovanelUI::testTextEngine();
  for (const char* word : {"Regular", "Medium", "SemiBold", "Bold", "Black"}) {
    SCOPED_TRACE(word);
    const Font f = K3::font(12.5, word);
    EXPECT_EQ(f.family, "Pretendard");
    EXPECT_EQ(f.size, 12.5);
    EXPECT_EQ(fs::path(text.faceFile(f.family, f.weight)).filename().string(),
              std::string("Pretendard-") + word + ".otf");
    const Font ns = K3::nsFont(text, 12.5, word);
    EXPECT_EQ(ns.family, f.family);
    EXPECT_EQ(ns.weight, f.weight);
  }
  // Without a weight word the regular face is used.
  EXPECT_EQ(K3::font(13).weight, FontWeight::regular);
}

// "Medium" is a known word whose face is not registered, and "Thin" is no known word. The engine
// could draw Regular in place of Medium, so nsFont() has to notice the substitution. The fallback
// keeps the size but goes back to regular weight.
TEST_F(FontFolder, MissingFaceFallsBackToTheSystemFont) {
  copy("Pretendard-Regular.otf", "Pretendard-Regular.otf");
  DrovanelUI::TextEngine text(DrovanelUI::FontSource::isolated);
  DSFonts::registerFrom(dir_.string(), text);
  EXPECT_EQ(K3::nsFont(text, 14, "Regular").family, "Pretendard");
  for (const char* word : {"Medium", "Thin"}) {
    const Font f = K3::nsFont(text, 14, word);
    EXPECT_EQ(f.family, "sans-serif") << word;
    EXPECT_EQ(f.weight, FontWeight::regular) << word;
    EXPECT_EQ(f.size, 14) << word;
  }
}

TEST(Fonts, DefaultFolderIsFontsInTheResourceFolder) {
  EXPECT_EQ(DSFonts::defaultFolder(DrovanelPlatform::BundleInfo("/opt/share/drovanel", "x")),
            "/opt/share/drovanel/Fonts");
  // An empty resource folder must give no value, not the path "/Fonts".
  EXPECT_EQ(DSFonts::defaultFolder(DrovanelPlatform::BundleInfo("", "x")), std::nullopt);
}

}  // namespace
}  // namespace Drovanel
