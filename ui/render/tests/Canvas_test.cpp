/*
 * Draws small scenes through Canvas and checks single pixels well inside or outside the expected
 * shapes, so that antialiased edges do not matter. Most tests go through draw(), which makes the
 * bitmap, the cairo context and the shadow painter, runs the test's drawing function and returns
 * the result. The tests of unbalanced saves and of the alpha bitmap build their own context, and
 * do so without a text engine or shadow painter.
 */
#include "render/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "render/Shadow.h"
#include "testing/Harness.h"

namespace DrovanelUI {
namespace {

// Draws on a 200 x 100 ARGB bitmap at scale 1.
Bitmap draw(const std::function<void(Canvas&)>& f, int w = 200, int h = 100) {
  Bitmap b = *Bitmap::create(BitmapFormat::argb, w, h);
  cairo_t* cr = cairo_create(b.surface());
  ShadowPainter shadows;
  {
    // The inner scope ends the Canvas, and with it the saves it still holds, before the context it
    // draws on is destroyed.
    Canvas c(cr, Appearance::light, &testTextEngine(), &shadows);
    f(c);
  }
  cairo_destroy(cr);
  return b;
}

const Color red = Color::rgb(0xFF0000);
const Color blue = Color::rgb(0x0000FF);

TEST(Canvas, SelfCrossingPathFillsWithTheNonZeroRule) {
  // A five-pointed star drawn in one stroke: its centre winds twice.
  const Bitmap b = draw([](Canvas& c) {
    for (int k = 0; k < 5; ++k) {
      // Steps of 144 degrees skip a corner each time, starting from the top at (100, 5), so the
      // edges cross.
      const double a = -M_PI / 2 + k * 4 * M_PI / 5;
      const Point p{100 + 45 * std::cos(a), 50 + 45 * std::sin(a)};
      k == 0 ? c.moveTo(p) : c.lineTo(p);
    }
    c.closePath();
    c.fill(Color::black());
  });
  // The even-odd rule would leave this pixel empty, as the path winds around it twice.
  EXPECT_EQ(b.pixel(100, 52).alpha, 255);  // the pentagon in the middle
  EXPECT_EQ(b.pixel(100, 10).alpha, 255);  // a point
  EXPECT_EQ(b.pixel(60, 90).alpha, 0);     // outside
}

TEST(Canvas, GradientStrokeShowsItsColoursAtBothEnds) {
  const Gradient g = Gradient::evenly({red, blue});
  const Bitmap b = draw([&](Canvas& c) {
    c.moveTo({10, 50});
    c.lineTo({190, 50});
    c.stroke({.width = 10, .cap = LineCap::butt}, g, {10, 50}, {190, 50});
  });
  const Pixel start = b.pixel(11, 50), end = b.pixel(188, 50), middle = b.pixel(100, 50);
  // Pixel 11 has its centre at 11.5, 1.5 of the 180 units along, so it is about 1% blue; hence
  // limits instead of exact values.
  EXPECT_GT(start.red, 245);
  EXPECT_LT(start.blue, 10);
  EXPECT_GT(end.blue, 245);
  EXPECT_LT(end.red, 10);
  EXPECT_NEAR(middle.red, 127, 3);
  EXPECT_EQ(b.pixel(100, 40).alpha, 0);  // beyond the line's width
  EXPECT_EQ(b.pixel(5, 50).alpha, 0);    // butt caps end at the points
}

TEST(Canvas, GradientsDoNotExtendBeyondTheirEnds) {
  const Bitmap b = draw([&](Canvas& c) {
    c.drawLinearGradient(Gradient::evenly({red, blue}), {50, 0}, {150, 0});
  });
  // The gradient paints from x = 50 to 150 with no path to bound it, so padding with the end
  // colours would show at 20 and 180.
  EXPECT_EQ(b.pixel(20, 50).alpha, 0);
  EXPECT_EQ(b.pixel(180, 50).alpha, 0);
  EXPECT_EQ(b.pixel(100, 50).alpha, 255);
}

TEST(Canvas, ClipLimitsLaterDrawingUntilRestore) {
  const Bitmap b = draw([&](Canvas& c) {
    c.save();
    c.addRect({0, 0, 50, 100});
    c.clip();
    c.addRect({0, 0, 200, 100});
    c.fill(red);
    // Without this the clip to x < 50 would still hold and swallow the blue rectangle at 150.
    c.restore();
    c.addRect({150, 0, 50, 100});
    c.fill(blue);
  });
  EXPECT_EQ(b.pixel(25, 50), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(b.pixel(100, 50).alpha, 0);
  EXPECT_EQ(b.pixel(175, 50), (Pixel{0, 0, 255, 255}));
}

TEST(Canvas, BlendModesClearAndCopy) {
  const Bitmap b = draw([&](Canvas& c) {
    c.addRect({0, 0, 200, 100});
    c.fill(red);
    c.save();
    c.setBlendMode(BlendMode::clear);
    c.addRect({20, 20, 40, 40});
    c.fill(Color::black());
    c.setBlendMode(BlendMode::copy);
    c.addRect({120, 20, 40, 40});
    // Copy replaces the red below, leaving alpha 0.5 * 255, about 128, and no red. The same colour
    // drawn after restore() blends instead: the pixel stays opaque and keeps half its red.
    c.fill(Color::rgb(0x0000FF, 0.5));
    c.restore();
    c.addRect({80, 20, 20, 20});
    c.fill(Color::rgb(0x0000FF, 0.5));  // normal again: blends
  });
  EXPECT_EQ(b.pixel(40, 40).alpha, 0);
  const Pixel copied = b.pixel(140, 40);
  EXPECT_NEAR(copied.alpha, 128, 1);
  EXPECT_EQ(copied.red, 0);
  const Pixel blended = b.pixel(90, 30);
  EXPECT_EQ(blended.alpha, 255);
  EXPECT_NEAR(blended.red, 127, 2);
  EXPECT_EQ(b.pixel(5, 5), (Pixel{255, 0, 0, 255}));
}

TEST(Canvas, AlphaAppliesToFillsStrokesAndGradients) {
  const Bitmap b = draw([&](Canvas& c) {
    c.setAlpha(0.5);
    c.addRect({0, 0, 40, 100});
    c.fill(Color::black());
    c.moveTo({60, 50});
    c.lineTo({100, 50});
    c.stroke({.width = 10}, Color::black());
    // The gradient has no path of its own, so a clip confines it to its column; the alpha set
    // earlier carries into the saved state.
    c.save();
    c.addRect({120, 0, 40, 100});
    c.clip();
    c.drawLinearGradient(Gradient::evenly({Color::black(), Color::black()}), {120, 0}, {160, 0});
    c.restore();
  });
  EXPECT_NEAR(b.pixel(20, 50).alpha, 128, 1);
  EXPECT_NEAR(b.pixel(80, 50).alpha, 128, 1);
  EXPECT_NEAR(b.pixel(140, 50).alpha, 128, 1);
}

TEST(Canvas, ShadowFallsUnderTheFillAtItsOffset) {
  const Bitmap b = draw([&](Canvas& c) {
    c.setShadow({0, 20}, 4, Color::black());
    c.addRect({80, 20, 40, 40});
    c.fill(Color::white());
    c.clearShadow();
    c.addRect({10, 10, 10, 10});
    c.fill(Color::white());
  });
  EXPECT_EQ(b.pixel(100, 40), (Pixel{255, 255, 255, 255}));
  // The square's shadow lies at y 40 to 80, so 70 is well within it. Radius 4 means a sigma of 2,
  // whose blur has died out by 90.
  EXPECT_GT(b.pixel(100, 70).alpha, 200);  // shadow below, 20 down
  EXPECT_EQ(b.pixel(100, 90).alpha, 0);
  EXPECT_EQ(b.pixel(15, 25).alpha, 0);  // no shadow once cleared
}

TEST(Canvas, TextOutlinesCentreOnThePoint) {
  const Bitmap b = draw([&](Canvas& c) {
    c.addText("A", {.weight = FontWeight::bold, .size = 60}, {100, 50});
    const Rect r = c.pathBounds();
    EXPECT_NEAR(r.midX(), 100, 0.5);
    EXPECT_NEAR(r.midY(), 50, 0.5);
    c.fill(Color::black());
  });
  EXPECT_EQ(b.pixel(100, 30).alpha, 255);  // the A's apex stroke
  EXPECT_EQ(b.pixel(20, 50).alpha, 0);
}

TEST(Canvas, ImagesScaleIntoTheirRectangle) {
  const Bitmap image = solidBitmap(2, 2, Rgba::hex(0x0000FF));
  const Bitmap b = draw([&](Canvas& c) { c.drawImage(image, {50, 10, 80, 80}); });
  // The 2 x 2 image is enlarged 40 times to cover x 50 to 130 and y 10 to 90. Just inside the
  // corner it must still be opaque, so the scaling may not blend in transparency from beyond the
  // image.
  EXPECT_EQ(b.pixel(51, 11), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(b.pixel(129, 89), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(b.pixel(49, 50).alpha, 0);
  EXPECT_EQ(b.pixel(131, 50).alpha, 0);
}

TEST(Canvas, UnbalancedSavesAreUndoneAndExtraRestoresIgnored) {
  Bitmap b = *Bitmap::create(BitmapFormat::argb, 10, 10);
  cairo_t* cr = cairo_create(b.surface());
  cairo_translate(cr, 3, 0);
  {
    Canvas c(cr, Appearance::light, nullptr, nullptr);
    for (int k = 0; k < 40; ++k) {
      c.save();
      c.translate(1, 0);
    }
    // Undoes one save of 40. If the Canvas left the other 39 on the context, the origin would end
    // at 42 instead of 3.
    c.restore();
  }
  {
    Canvas c(cr, Appearance::light, nullptr, nullptr);
    // Nothing has been saved here, and passing an unmatched restore on to cairo would put the
    // context into an error state.
    c.restore();
    c.restore();
  }
  double x = 0, y = 0;
  cairo_user_to_device(cr, &x, &y);
  EXPECT_EQ(x, 3);
  cairo_destroy(cr);
}

TEST(Canvas, TransformsMoveLaterDrawing) {
  const Bitmap b = draw([&](Canvas& c) {
    c.save();
    c.translate(100, 50);
    // Together the transforms send (x, y) to (100 - y, 50 + 2x), so the rectangle covers x 98 to
    // 102 and y 50 to 90.
    c.rotate(M_PI / 2);  // x now points down
    c.scale(2, 1);
    c.addRect({0, -2, 20, 4});
    c.fill(red);
    c.restore();
    c.addArc({30, 50}, 10, 0, 2 * M_PI);
    c.fill(blue);
  });
  EXPECT_EQ(b.pixel(100, 80), (Pixel{255, 0, 0, 255}));  // 40 down after the scale
  EXPECT_EQ(b.pixel(100, 95).alpha, 0);
  EXPECT_EQ(b.pixel(120, 55).alpha, 0);
  EXPECT_EQ(b.pixel(30, 50), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(b.pixel(30, 38).alpha, 0);
}

TEST(Canvas, DrawsIntoAnAlphaBitmap) {
  Bitmap mask = *Bitmap::create(BitmapFormat::a8, 20, 20);
  cairo_t* cr = cairo_create(mask.surface());
  {
    Canvas c(cr, Appearance::light, nullptr, nullptr);
    c.addRect({0, 0, 10, 20});
    c.fill(Color::rgb(0xFF0000, 0.5));
  }
  cairo_destroy(cr);
  EXPECT_EQ(mask.format(), BitmapFormat::a8);
  // An A8 bitmap keeps no colour, only the fill's alpha: 0.5 * 255, about 128.
  EXPECT_NEAR(mask.pixel(5, 5).alpha, 128, 1);
  EXPECT_EQ(mask.pixel(15, 5).alpha, 0);
}

}  // namespace
}  // namespace DrovanelUI
