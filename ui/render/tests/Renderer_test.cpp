/*
 * Renders views to images and checks pixels for the order of painting, clipping, alignment,
 * gradients and appearance. Most tests use render(), which pins a view to the top-leading corner
 * of a 100 x 100 image at scale 1, so that layout units are pixels and expected positions follow
 * from the view's own sizes. Two tests differ in aim: one feeds extreme values through layout and
 * drawing and asks only that an image comes back, the other keeps a layout and a renderer alive
 * across frames to count allocations.
 */
#include "render/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "drovanel/testing/alloc_counter.h"
#include "render/Canvas.h"
#include "testing/Harness.h"

namespace DrovanelUI {
namespace {

const Color red = Color::rgb(0xFF0000);
const Color blue = Color::rgb(0x0000FF);

View box(double w, double h, Paint p) { return fill(Shape::rectangle(), std::move(p)).frame(w, h); }

// Puts v at the top-leading corner of a 100 x 100 image at scale 1.
Bitmap render(const View& v, Appearance a = Appearance::light) {
  return renderImage(
      v.frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading()}),
      {100, 100}, a, 1);
}

TEST(Renderer, ColoursResolveAgainstTheAppearanceOfTheRender) {
  const View v = box(20, 20, Color::dynamic(0xF6F7FB, 0x0B1022))
                     .overlay(text("가").foreground(Color::dynamic(0x15181F, 0xEEF1F7)));
  const Bitmap light = render(v, Appearance::light);
  const Bitmap dark = render(v, Appearance::dark);
  // Sampled in the corner, clear of the overlaid text, so the exact background colour can be
  // expected.
  EXPECT_EQ(light.pixel(1, 1), (Pixel{0xF6, 0xF7, 0xFB, 255}));
  EXPECT_EQ(dark.pixel(1, 1), (Pixel{0x0B, 0x10, 0x22, 255}));
  EXPECT_NE(compareImages(light, dark).differing, 0u);
}

TEST(Renderer, BorderIsStrokedInsideTheEdge) {
  const View v = strokeBorder(Shape::rectangle(), red, 4).frame(40.0, 40.0).padding(10);
  const Bitmap b = render(v);
  // The padding puts the frame at 10 to 50, so a border of 4 covers 10 to 13 and 46 to 49. A
  // stroke centred on the edge would cover 8 to 11 instead, and fail at both 9 and 13.
  EXPECT_EQ(b.pixel(9, 30).alpha, 0);
  EXPECT_EQ(b.pixel(10, 30), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(b.pixel(13, 30), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(b.pixel(14, 30).alpha, 0);
  EXPECT_EQ(b.pixel(49, 30), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(b.pixel(50, 30).alpha, 0);
}

TEST(Renderer, ContinuousCornersReachFurtherThanCircularOnes) {
  const auto corner = [](CornerStyle s) {
    return render(fill(Shape::roundedRectangle(20, s), Color::black()).frame(80.0, 60.0));
  };
  const Bitmap circular = corner(CornerStyle::circular);
  const Bitmap continuous = corner(CornerStyle::continuous);
  // Along the top edge the continuous corner starts further in and bends
  // more gently into the straight edge.
  EXPECT_GT(circular.pixel(15, 0).alpha, 100);
  EXPECT_LT(continuous.pixel(15, 0).alpha, 16);
  // The circular corner ends at its radius, 20. The continuous one reaches 1.17 times as far, to
  // 23.4, so pixel 20 is still partly cut and pixel 24 is the first that is whole.
  EXPECT_EQ(circular.pixel(20, 0).alpha, 255);
  EXPECT_LT(continuous.pixel(20, 0).alpha, 240);
  EXPECT_EQ(continuous.pixel(24, 0).alpha, 255);
  EXPECT_EQ(circular.pixel(0, 0).alpha, 0);
  EXPECT_EQ(continuous.pixel(0, 0).alpha, 0);
  // A capsule is round: its end at mid-height touches the edge.
  const Bitmap capsule = render(fill(Shape::capsule(), Color::black()).frame(80.0, 40.0));
  // The capsule's ends are half circles of radius 20 about mid-height. Pixel (2, 2) is nearly 25
  // from the centre of the left one, so it stays empty.
  EXPECT_GT(capsule.pixel(0, 20).alpha, 200);
  EXPECT_EQ(capsule.pixel(2, 2).alpha, 0);
}

TEST(Renderer, BackgroundBehindOverlayOver) {
  const View v = box(40, 40, red)
                     .background(box(60, 60, blue))  // larger, but sized to the view
                     .overlay(box(10, 10, Color::white()), Alignment::topLeading());
  const Bitmap b = render(v);
  EXPECT_EQ(b.pixel(5, 5), (Pixel{255, 255, 255, 255}));
  EXPECT_EQ(b.pixel(20, 20), (Pixel{255, 0, 0, 255}));
  // With a clear view in front the background shows through, which proves it is drawn and not just
  // hidden in the case above.
  EXPECT_EQ(
      render(box(40, 40, Color::clear()).background(fill(Shape::rectangle(), blue))).pixel(20, 20),
      (Pixel{0, 0, 255, 255}));
}

TEST(Renderer, OpacityAndClip) {
  EXPECT_NEAR(render(box(40, 40, Color::black()).opacity(0.5)).pixel(20, 20).alpha, 128, 1);
  EXPECT_EQ(render(box(40, 40, Color::black()).opacity(0)).pixel(20, 20).alpha, 0);
  // A frame sets the size used for layout but does not cut: the 80 x 80 box spills out of its 40 x
  // 40 frame until clipped() is applied, after which 39 is the last pixel covered.
  const View big = box(80, 80, Color::black()).frame(40.0, 40.0, Alignment::topLeading());
  EXPECT_EQ(render(big).pixel(60, 60).alpha, 255);  // overflows its frame
  EXPECT_EQ(render(big.clipped()).pixel(60, 60).alpha, 0);
  EXPECT_EQ(render(big.clipped()).pixel(39, 39).alpha, 255);
}

TEST(Renderer, GradientFilledText) {
  const LinearGradient g{Gradient::evenly({red, blue}), UnitPoint::leading(),
                         UnitPoint::trailing()};
  const Bitmap b =
      render(text("WWWW").font({.weight = FontWeight::black, .size = 30}).foreground(g));
  // Looks for the most solid pixel in a band of columns, so the test depends neither on where the
  // font puts its strokes nor on antialiased edges.
  const auto mostOpaque = [&](int x0, int x1) {
    Pixel best;
    for (int y = 0; y < 40; ++y) {
      for (int x = x0; x < x1; ++x) {
        if (b.pixel(x, y).alpha > best.alpha) best = b.pixel(x, y);
      }
    }
    return best;
  };
  // The gradient spans the text's frame and not each glyph, so the first letter is nearly all red
  // and the last nearly all blue.
  const Pixel left = mostOpaque(0, 12), right = mostOpaque(70, 100);
  EXPECT_EQ(left.alpha, 255);
  EXPECT_GT(left.red, 200);
  EXPECT_LT(left.blue, 60);
  EXPECT_EQ(right.alpha, 255);
  EXPECT_GT(right.blue, 200);
}

TEST(Renderer, RadialGradientFill) {
  const RadialGradient g{Gradient::evenly({red, blue}), UnitPoint::center(), 0, 40};
  const Bitmap b = render(fill(Shape::rectangle(), g).frame(100.0, 100.0));
  EXPECT_GT(b.pixel(50, 50).red, 245);
  EXPECT_LT(b.pixel(50, 50).blue, 10);
  // Pixel 70 has its centre 20.5 from the middle, just past half of the end radius of 40, which is
  // why the tolerance is wider here.
  EXPECT_NEAR(b.pixel(70, 50).red, 127, 8);             // half way out
  EXPECT_EQ(b.pixel(95, 50), (Pixel{0, 0, 255, 255}));  // padded beyond the end
}

TEST(Renderer, WrappedLinesAlignAsAsked) {
  // The short first line shows where a line is placed in the text's frame.
  const auto firstLineInk = [](TextAlignment a) {
    const Bitmap b =
        render(text("가\n가나다라마바사").font({.size = 12}).multilineTextAlignment(a));
    // Starting values outside the image, so the first inked pixel replaces both; a line without
    // ink would come back with lo above hi.
    int lo = 100, hi = -1;
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 100; ++x) {
        // Skips faint antialiased fringes, which would widen the measured span.
        if (b.pixel(x, y).alpha > 64) {
          lo = std::min(lo, x);
          hi = std::max(hi, x);
        }
      }
    }
    return std::pair{lo, hi};
  };
  // The long second line sets the width of the text's frame, so its measured width tells where a
  // centred or trailing first line must fall.
  const double width =
      testTextEngine()
          .measure("가나다라마바사", {.family = "Pretendard", .size = 12}, std::nullopt)
          .size.width;
  const auto [leadLo, leadHi] = firstLineInk(TextAlignment::leading);
  const auto [midLo, midHi] = firstLineInk(TextAlignment::center);
  const auto [endLo, endHi] = firstLineInk(TextAlignment::trailing);
  EXPECT_LT(leadLo, 3);
  EXPECT_NEAR((midLo + midHi) / 2.0, width / 2, 1.5);
  EXPECT_GT(endHi, width - 3);
  // The three spans must not even overlap, so an alignment that is ignored cannot pass on
  // tolerance alone.
  EXPECT_LT(leadHi, midLo);
  EXPECT_LT(midHi, endLo);
}

TEST(Renderer, CanvasDrawsInItsFrame) {
  Size seen;
  const View v = canvas([&](Canvas& c, Size s) {
                   seen = s;
                   c.addRect({0, 0, 5, 5});
                   c.fill(red);
                 })
                     .frame(30.0, 20.0)
                     .padding({7, 11, 0, 0});
  const Bitmap b = render(v);
  // The function gets the size of the frame, not of the padded view, and draws from the frame's
  // corner. The padding is 7 above and 11 before it, so the 5 x 5 square covers x 11 to 15.
  EXPECT_EQ(seen, (Size{30, 20}));
  EXPECT_EQ(b.pixel(11, 7), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(b.pixel(10, 7).alpha, 0);
  EXPECT_EQ(b.pixel(16, 7).alpha, 0);
}

TEST(Renderer, OutlandishValuesDrawWithoutFault) {
  const double nan = std::nan("");
  const View t = text("한/영 키");
  // What these draw is left open. In the text engine, for one, sizes of 0 and -12 become 0.5, 1e9
  // becomes 1024, NaN becomes the default size, line limits of 0 and -3 act as one line, and the
  // three NULs turn into three replacement characters.
  const View views[] = {
      box(nan, nan, red),
      box(-10, -10, red),
      box(1e12, 1e12, red),
      box(infinity, infinity, red),
      t.frame(nan, 20.0),
      t.frame(-5.0, 20.0),
      t.lineLimit(1).frame(0.0, 0.0),
      t.padding(-50),
      t.padding(nan),
      box(20, 20, red).shadow(Color::black(), 1e9),
      box(20, 20, red).shadow(Color::black(), nan, nan, nan),
      box(20, 20, red).shadow(Color::black(), -4, 1e9, -1e9),
      box(20, 20, red).opacity(nan),
      box(20, 20, red).aspectRatio(0.0),
      box(20, 20, red).aspectRatio(-1.0),
      box(20, 20, red).aspectRatio(nan),
      hStack({spacer(-5), spacer(nan), spacer(infinity), t}, nan),
      t.font({.size = 0}),
      t.font({.size = -12}),
      t.font({.size = nan}),
      t.font({.size = 1e9}),
      t.font({.family = "", .weight = static_cast<FontWeight>(12345), .size = 12}),
      t.minimumScaleFactor(0).lineLimit(1).frame(10.0, 10.0),
      t.minimumScaleFactor(nan).lineLimit(1).frame(10.0, 10.0),
      t.lineLimit(0).frame(30.0, 30.0),
      t.lineLimit(-3).frame(30.0, 30.0),
      text(""),
      text("\xff\xfe\xc3 broken \xe2\x82"),
      text(std::string(3, '\0')),
      strokeBorder(Shape::roundedRectangle(nan), red, nan).frame(20.0, 20.0),
      strokeBorder(Shape::roundedRectangle(-5), red, 1e6).frame(20.0, 20.0),
      fill(Shape::rectangle(), RadialGradient{Gradient{}, UnitPoint::center(), nan, -1}),
      fill(Shape::rectangle(),
           LinearGradient{Gradient{}, UnitPoint::center(), UnitPoint::center()}),
  };
  for (const View& v : views) {
    const Bitmap b = render(v);
    // The image size comes from the request, so no view, however large or malformed, may change
    // it.
    EXPECT_EQ(b.width(), 100);
  }
}

TEST(Renderer, DrawingAFrameAllocatesNothingAfterWarmUp) {
  const LinearGradient g{Gradient::evenly({red, blue}), UnitPoint::top(), UnitPoint::bottom()};
  std::vector<View> rows;
  for (int k = 0; k < 6; ++k) {
    rows.push_back(
        hStack({fill(Shape::roundedRectangle(10, CornerStyle::continuous), red).frame(32.0, 32.0),
                text("설정 " + std::to_string(k)).lineLimit(1), spacer(8),
                text("12,345").monospacedDigit().foreground(g).opacity(0.8)},
               12)
            .padding(EdgeInsets::horizontal(14))
            .frame({.minHeight = 56}));
  }
  // Brings together what needs buffers or cached data while drawing: text, gradients, opacity,
  // clipping, nested shadow casters and a canvas with a shadow of its own. A new kind of drawing
  // that keeps scratch space should be added here.
  const View scene =
      vStack(rows, 0)
          .background(fill(Shape::roundedRectangle(22, CornerStyle::continuous), Color::white())
                          .overlay(strokeBorder(Shape::roundedRectangle(22), g, 0.75))
                          .shadow(Color::rgb(0x1B2550, 0.05), 1, 0, 1)
                          .shadow(Color::rgb(0x1B2550, 0.07), 18, 0, 8))
          .overlay(canvas([](Canvas& c, Size s) {
            c.setShadow({0, 2}, 4, Color::black());
            c.addContinuousRect({0, 0, s.width / 4, 10}, 4);
            c.fill(blue);
          }))
          .clipped()
          .padding(24);
  TextEngine& text = testTextEngine();
  LayoutEngine layout(text);
  Renderer renderer(text);
  // Layout runs once, outside the counted part; the test covers drawing alone.
  const LayoutTree& tree = layout.layout(scene, {480, 680});
  Bitmap b = *Bitmap::create(BitmapFormat::argb, 960, 1360);
  cairo_t* cr = cairo_create(b.surface());
  // The 480 x 680 layout fills the 960 x 1360 bitmap at scale 2.
  cairo_scale(cr, 2, 2);
  renderer.draw(cr, tree, Appearance::light);  // warm-up: layouts and scratch buffers
  // Must come after the warm-up, as the first draw may shape layouts and grow buffers that later
  // draws reuse.
  drovanel_testing::AllocCounter allocs;
  renderer.draw(cr, tree, Appearance::light);
  // Needs no warm-up of its own: the appearance is not part of the text cache's key, since colours
  // are resolved when drawing, so the light frame's layouts serve the dark one.
  renderer.draw(cr, tree, Appearance::dark);
  EXPECT_EQ(allocs.count(), 0u);
  cairo_destroy(cr);
}

}  // namespace
}  // namespace DrovanelUI
