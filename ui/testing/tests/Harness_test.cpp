/*
 * Checks the test harness itself: layout dumps, image comparison, pixel probes, repeatable
 * rendering, goldens and the bundled fonts. The comparison cases come from altered(), which copies
 * a bitmap and changes its first pixels. The two-process test runs its own binary again with an
 * environment variable set, and the child then writes the image that the parent compares.
 */
#include "testing/Harness.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "drovanel/testing/temp_dir.h"
#include "testing/SampleScenes.h"

extern char** environ;

namespace DrovanelUI {
namespace {

// When set, it turns the two-process test into the writer, and its value is the path of the PNG.
constexpr const char* sceneOutVariable = "DROVANEL_UI_SCENE_OUT";

const Size sceneSize{320, 180};

TEST(Harness, LayoutDumpNamesKindFrameTextAndAccessibility) {
  const View v =
      hStack({fill(Shape::circle(), Color::black()).frame(20.0, 20.0),
              text("켬").accessibilityLabel("자동 전환").accessibilityValue("켬")},
             6)
          .id("toggle")
          .frame(
              {.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading()});
  const std::string dump = layoutDump(v, {100, 50});
  // The outer frame fills the offered 100 x 50. The inner size is left open, as it depends on how
  // the text is measured.
  const std::string head = "FlexFrame (0.00, 0.00, 100.00, 50.00)\n  Id (0.00, 0.00, ";
  ASSERT_EQ(dump.rfind(head, 0), 0u) << dump;
  // Frames are printed to two decimals; children are indented by depth.
  EXPECT_NE(dump.find("\n    HStack (0.00, 0.00, "), std::string::npos) << dump;
  // Two spaces per level: the stack is at depth 2 and the shape at 4, because its 20 x 20 frame
  // stands between them.
  EXPECT_NE(dump.find("\n        Shape (0.00, 0.00, 20.00, 20.00)\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find(" label=\"자동 전환\" value=\"켬\"\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Text ("), std::string::npos);
  EXPECT_NE(dump.find(") \"켬\"\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("id=\"toggle\""), std::string::npos);
}

TEST(Harness, DumpIsTheSameForTheSameViewAndSize) {
  EXPECT_EQ(layoutDump(sampleCard(), sceneSize), layoutDump(sampleCard(), sceneSize));
  EXPECT_NE(layoutDump(sampleCard(), sceneSize), layoutDump(sampleCard(), {300, 180}));
}

// An image with n pixels changed by delta in the red channel.
Bitmap altered(const Bitmap& base, int n, int delta) {
  Bitmap b = *Bitmap::create(BitmapFormat::argb, base.width(), base.height());
  cairo_t* cr = cairo_create(b.surface());
  cairo_set_source_surface(cr, base.surface(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(b.surface());
  unsigned char* data = cairo_image_surface_get_data(b.surface());
  // k runs straight on into the next row, which needs rows without padding: at 100 pixels a row
  // takes 400 bytes, so k = 100 is the first pixel of the second row.
  for (int k = 0; k < n; ++k) {
    unsigned char* px = data + 4 * k;  // little-endian ARGB: byte 2 is red
    px[3] = 255;
    // The value is stored, not added, so it equals the difference where the base has no red, as in
    // the black image below.
    px[2] = static_cast<unsigned char>(delta);
  }
  cairo_surface_mark_dirty(b.surface());
  return b;
}

TEST(Harness, CompareImagesAllowsOneInAThousandPixelsOffByMoreThanSixteen) {
  const Bitmap black = solidBitmap(100, 100, Rgba::hex(0x000000));
  struct Case {
    int pixels;
    int delta;
    std::size_t differing;
    bool matches;
  };
  // Of 10000 pixels, 10 are the allowed one in a thousand and 11 are too many. A difference of 16
  // is not counted, even in 5000 pixels, while 17 is.
  for (const Case c : {Case{0, 0, 0, true}, Case{10, 17, 10, true}, Case{11, 17, 11, false},
                       Case{5000, 16, 0, true}, Case{1, 255, 1, true}}) {
    const ImageDiff d = compareImages(black, altered(black, c.pixels, c.delta));
    EXPECT_EQ(d.differing, c.differing) << c.pixels << " by " << c.delta;
    EXPECT_EQ(d.matches(), c.matches) << c.pixels << " by " << c.delta;
  }
  // One row fewer: images of different size do not match, whatever their pixels hold.
  const Bitmap small = *Bitmap::create(BitmapFormat::argb, 100, 99);
  EXPECT_FALSE(compareImages(black, small).matches());
}

TEST(Harness, ProbeReadsThePixelUnderAPoint) {
  const View v =
      fill(Shape::rectangle(), Color::rgb(0x3D5AFE))
          .frame(10.0, 10.0)
          .frame(
              {.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading()});
  const Bitmap b = renderImage(v, {20, 20}, Appearance::light, 2);
  EXPECT_EQ(b.width(), 40);
  // At scale 2 the square covers pixels 0 to 19. 9.9 falls at 19.8, still inside, and 10.1 at
  // 20.2, on the transparent background.
  EXPECT_EQ(probe(b, {9.9, 9.9}, 2), (Pixel{0x3D, 0x5A, 0xFE, 255}));
  EXPECT_EQ(probe(b, {10.1, 5}, 2).alpha, 0);
}

TEST(Harness, SceneRendersByteIdenticalInTwoProcesses) {
  // The child's branch. Returning here also keeps the child from spawning children of its own.
  if (const char* out = std::getenv(sceneOutVariable)) {
    ASSERT_TRUE(renderImage(sampleCard(), sceneSize, Appearance::light, 2).writePNG(out));
    return;
  }
  drovanel_testing::TempDir dir;
  const auto renderIn = [&](const std::string& name) {
    const std::string path = dir / name;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(std::string(sceneOutVariable) + "=" + path);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    // The filter must spell this test's name exactly; after a rename the child would run no test
    // and write no file.
    std::string filter = "--gtest_filter=Harness.SceneRendersByteIdenticalInTwoProcesses";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    // The file is read after the child has exited, so its contents are complete.
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return drovanel_testing::read_file(path);
  };
  const std::string first = renderIn("first.png");
  const std::string second = renderIn("second.png");
  // Two empty results would compare equal, so the size is checked first.
  ASSERT_GT(first.size(), 1000u);
  EXPECT_TRUE(first == second);
  // A third rendering, encoded in memory in this process, must give the same bytes as the file
  // from the child.
  const std::vector<std::uint8_t> here = renderPNG(sampleCard(), sceneSize, Appearance::light, 2);
  EXPECT_TRUE(std::string(here.begin(), here.end()) == first);
}

TEST(Harness, SceneMatchesItsGoldens) {
  for (const Appearance a : {Appearance::light, Appearance::dark}) {
    const std::string name = a == Appearance::light ? "card_light" : "card_dark";
    const GoldenResult r =
        matchGolden(renderImage(sampleCard(), sceneSize, a, 2), goldenPath(name));
    EXPECT_TRUE(r.ok) << r.message;
  }
}

TEST(Harness, MissingGoldenFailsWithAHint) {
  const GoldenResult r =
      matchGolden(*Bitmap::create(BitmapFormat::argb, 2, 2), "/nonexistent/golden.png");
  // With the variable set, goldens are written instead of compared, so the expectations below do
  // not apply.
  if (std::getenv(updateGoldensVariable)) GTEST_SKIP() << "goldens are being written";
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find(updateGoldensVariable), std::string::npos);
}

TEST(Harness, VendoredFontsHoldTheFivePretendardFaces) {
  const std::vector<std::string> files = vendoredFontFiles();
  for (const char* face : {"Black", "Bold", "Medium", "Regular", "SemiBold"}) {
    const std::string want = std::string("/Pretendard-") + face + ".otf";
    bool found = false;
    // Matching the end of the path leaves the directory open, and further files in the list do no
    // harm.
    for (const std::string& f : files) found = found || f.ends_with(want);
    EXPECT_TRUE(found) << face;
  }
}

}  // namespace
}  // namespace DrovanelUI
