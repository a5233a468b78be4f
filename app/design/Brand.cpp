/*
 * Draws the brand artwork from paths and gradients: single key caps, the mark of two keys with a
 * sweeping arrow, its one-colour template and the app icon. Both marks are laid out in grid units,
 * which Grid scales to the rectangle given, so lengths there are multiplied by g.s. Painting goes
 * from back to front, and the order of steps decides what covers what. paintCap serves both the
 * mark and the Keycap3 view, and the views choose their colours from the canvas's appearance when
 * they are drawn. Brand::bitmap runs any such drawing on an off-screen surface.
 */
#include "design/Brand.h"

#include <algorithm>
#include <cmath>

#include "render/Painting.h"
#include "render/Shadow.h"

namespace Drovanel {

using DrovanelUI::Appearance;
using DrovanelUI::BlendMode;
using DrovanelUI::Gradient;
using DrovanelUI::LineCap;
using DrovanelUI::LineJoin;
using DrovanelUI::StrokeStyle;
using DrovanelUI::View;

// Built on the first call and shared from then on, so the reference stays valid for callers that
// keep it.
const CapPaint& CapPaint::white() {
  static const CapPaint p{
      K3::cg(0xFFFFFF), K3::cg(0xF1F3F8), K3::cg(0xD6DBEA), K3::cg(0xFFFFFF), 0.1, 0.17};
  return p;
}

const CapPaint& CapPaint::indigo() {
  static const CapPaint p{
      K3::cg(0x4D69FF), K3::cg(0x3653F7), K3::cg(0x2236C6), K3::cg(0x8597FF), 0.085, 0.17};
  return p;
}

const CapPaint& CapPaint::graphite() {
  static const CapPaint p{
      K3::cg(0x3A4153), K3::cg(0x2C3242), K3::cg(0x141822), K3::cg(0x59617A), 0.1, 0.17};
  return p;
}

// Returned by value, since the colours depend on a. The last two colours are fainter still: with a
// = 0.2 their alphas are 0.14 and 0.12.
CapPaint CapPaint::ghost(double a) {
  return {K3::cg(0xB9C4FF, a),
          K3::cg(0xA6B4FF, a),
          K3::cg(0x8F9FF5, 0.7 * a),
          K3::cg(0xFFFFFF, 0.6 * a),
          0.085,
          0.17};
}

Path Brand::rr(const Rect& rect, double radius) {
  return Path::record([&](cairo_t* cr) { DrovanelUI::appendRoundedRect(cr, rect, radius); });
}

Path Brand::continuousRect(const Rect& rect, double radius) {
  return Path::record([&](cairo_t* cr) { DrovanelUI::appendContinuousRect(cr, rect, radius); });
}

// Two bars of equal thickness, one along the top and one down the right side, share the corner
// square. Thickness is a fraction of the width, not the height: a width of 356 and a weight of
// 0.14 give about 49.8.
Path Brand::giyeokPath(const Rect& rect, double weight) {
  const double w = rect.width, h = rect.height;
  const double t = weight * w;
  const double c = 0.2 * t;
  const double x0 = rect.minX() + 0.27 * w, y0 = rect.minY() + 0.34 * h;
  const double xR = rect.minX() + 0.72 * w, yB = rect.minY() + 0.68 * h;
  const Path bars = Path::record([&](cairo_t* cr) {
    DrovanelUI::appendRoundedRect(cr, {x0, y0, xR - x0, t}, c);
    DrovanelUI::appendRoundedRect(cr, {xR - t, y0, t, yB - y0}, c);
  });
  // Turned by about 2.9 degrees around the centre of rect, which is not the centre of the bars.
  return bars.rotated(-0.05, {rect.midX(), rect.midY()});
}

// Text outlines can be had here only as the canvas's current path. So the path in progress is set
// aside, the glyphs are added to an empty one and copied out, and the old path is put back.
Path Brand::glyphPath(Canvas& canvas, std::string_view text, std::string_view font, double size,
                      Point center) {
  const Path before = Path::current(canvas.cairo());
  canvas.newPath();
  canvas.addText(text, faceFont(font, size), center);
  Path outline = Path::current(canvas.cairo());
  canvas.newPath();
  before.addTo(canvas);
  return outline;
}

void Brand::paintCap(Canvas& canvas, const Rect& rect, const CapPaint& paint) {
  const double x = rect.x, y = rect.y, w = rect.width, h = rect.height;
  // Face and slab are both h - d high and lie d apart, so together they fill h and the slab shows
  // as a strip below the face. With a height of 388 and a depthRatio of 0.1, d is 38.8.
  const double d = h * paint.depthRatio;
  const double r = std::min(w, h) * paint.radiusRatio;
  const Rect face{x, y, w, h - d};
  const Rect slab{x, y + d, w, h - d};
  canvas.save();
  // Drops a path the caller may have left, which the first fill would otherwise include.
  canvas.newPath();
  canvas.addRoundedRect(slab, r);
  canvas.fill(paint.side);
  // The whole face gets the rim colour first. The gradient then covers it from t further down to
  // the same lower edge, which leaves the rim visible along the top.
  canvas.addRoundedRect(face, r);
  canvas.fill(paint.rim);
  // At least 1, so the rim does not vanish on small keys; the ratio takes over from a height of
  // about 83.
  const double t = std::max(h * 0.012, 1.0);
  canvas.addRoundedRect({x, y + t, w, h - d - t}, r);
  canvas.clip();
  // Runs over the full face from y, although the clip starts t lower.
  canvas.drawLinearGradient(Gradient{{{paint.top, 0}, {paint.bottom, 1}}}, {x, y}, {x, y + h - d});
  canvas.restore();
}

namespace {

// The mark's design grid of 804 × 676 units, centred in a rectangle.
constexpr double gridWidth = 804;
constexpr double gridHeight = 676;

// Takes the smaller of the two scales, so the whole grid fits without distortion, and splits the
// spare room evenly. A rectangle of 804 by 800 at the origin gives s = 1 and o.y = 400 - 338 = 62.
struct Grid {
  double s;
  Point o;

  explicit Grid(const Rect& r)
      : s(std::min(r.width / gridWidth, r.height / gridHeight)),
        o{r.midX() - gridWidth / 2 * s, r.midY() - gridHeight / 2 * s} {}
  Point at(double x, double y) const { return {o.x + x * s, o.y + y * s}; }
  Rect rect(double x, double y, double w, double h) const {
    return {o.x + x * s, o.y + y * s, w * s, h * s};
  }
};

Rect offsetRect(const Rect& r, double dx, double dy) {
  return {r.x + dx, r.y + dy, r.width, r.height};
}

// Leaves the canvas rotated, so the caller has to save before and restore after.
void rotateAbout(Canvas& canvas, Point c, double radians) {
  canvas.translate(c.x, c.y);
  canvas.rotate(radians);
  canvas.translate(-c.x, -c.y);
}

// Under a key: a softened block that casts the key's shadow.
void keyShadow(Canvas& canvas, const Rect& key, double blur, const Color& color) {
  // The block is smaller than the key, from 10% to 90% across and 45% to 98% down. The cap painted
  // afterwards hides it, and the blur shows around the key.
  canvas.save();
  canvas.setShadow({0, 0}, blur, color);
  canvas.newPath();
  canvas.addRoundedRect(
      {key.x + 0.1 * key.width, key.y + 0.45 * key.height, 0.8 * key.width, 0.53 * key.height},
      0.2 * key.width);
  canvas.fill(color);
  canvas.restore();
}

void addSweep(Canvas& canvas, const Grid& g, Point from, Point c1, Point c2, Point to) {
  canvas.newPath();
  canvas.moveTo(g.at(from.x, from.y));
  canvas.curveTo(g.at(c1.x, c1.y), g.at(c2.x, c2.y), g.at(to.x, to.y));
}

void addTriangle(Canvas& canvas, const Grid& g, Point a, Point b, Point c) {
  canvas.newPath();
  canvas.moveTo(g.at(a.x, a.y));
  canvas.lineTo(g.at(b.x, b.y));
  canvas.lineTo(g.at(c.x, c.y));
  canvas.closePath();
}

// Fills and strokes a triangle in one colour, joins rounded.
void paintArrowhead(Canvas& canvas, const Grid& g, Point a, Point b, Point c, double lineWidth,
                    const Color& color) {
  canvas.save();
  addTriangle(canvas, g, a, b, c);
  canvas.fill(color);
  // Added again, because the fill has used up the path. The stroke reaches half its width beyond
  // the edges and so rounds the corners.
  addTriangle(canvas, g, a, b, c);
  canvas.stroke(StrokeStyle{lineWidth * g.s, LineCap::butt, LineJoin::round}, color);
  canvas.restore();
}

void fillPath(Canvas& canvas, const Path& p, const Color& c) {
  canvas.newPath();
  p.addTo(canvas);
  canvas.fill(c);
}

// Cuts through everything painted so far, down to transparent. Clear mode ignores the colour, so
// black is arbitrary, and restore brings the former blend mode back.
void clearPath(Canvas& canvas, const Path& p) {
  canvas.save();
  canvas.setBlendMode(BlendMode::clear);
  fillPath(canvas, p, Color::black());
  canvas.restore();
}

}  // namespace

void Brand::paintMark(Canvas& canvas, const Rect& rect, MarkStyle style, bool dark,
                      double shadowScale) {
  const Grid g(rect);
  const bool full = style == MarkStyle::full;
  const std::uint32_t ink = dark ? 0x8DA0FF : 0x3D5AFE;
  const CapPaint& base = dark ? CapPaint::graphite() : CapPaint::white();
  const CapPaint onAccentKey{
      K3::cg(0xFFFFFF), K3::cg(0xE9EDFF), K3::cg(0x9FB0FF), K3::cg(0xFFFFFF), 0.085, 0.17};
  // May refer to the local onAccentKey, which lives until the function returns.
  const CapPaint& accent = full ? CapPaint::indigo() : onAccentKey;
  const std::uint32_t strokeRGB = full ? ink : 0xFFFFFF;

  const Rect baseKey = g.rect(28, 200, 356, 388);
  const Rect accentKey = g.rect(456, 196, 312, 336);

  // 1. The sweep, its stroke filled with a gradient that fades in.
  canvas.save();
  addSweep(canvas, g, {272, 196}, {352, 96}, {500, 82}, {586, 150});
  const Gradient fade{{{K3::cg(strokeRGB, full ? 0 : 0.25), 0},
                       {K3::cg(strokeRGB, full ? 0.35 : 0.7), 0.45},
                       {K3::cg(strokeRGB), 1}}};
  // Both points have the same y, so the fade runs from left to right; its stop at 0.45 lies near x
  // = 420 in the grid.
  canvas.stroke(StrokeStyle{(full ? 24 : 30) * g.s, LineCap::round}, fade, g.at(272, 0),
                g.at(600, 0));
  canvas.restore();

  // 2. The arrowhead.
  paintArrowhead(canvas, g, {624, 172}, {560, 182}, {588, 104}, 8, K3::cg(strokeRGB));

  // 3. The trail keys.
  if (full) {
    // Two untilted copies of the A key, shifted left by 74 and 40. The farther one is fainter and
    // painted first, so the nearer one lies over it.
    paintCap(canvas, offsetRect(accentKey, -74 * g.s, 4 * g.s), CapPaint::ghost(dark ? 0.14 : 0.2));
    paintCap(canvas, offsetRect(accentKey, -40 * g.s, 4 * g.s),
             CapPaint::ghost(dark ? 0.238 : 0.34));
  }

  // 4.-6. The ㄱ key.
  if (shadowScale > 0) {
    // The blur grows with the mark; a shadowScale of 0 leaves the shadow out altogether.
    keyShadow(canvas, baseKey, 70 * g.s * shadowScale,
              dark ? K3::cg(0x000000, 0.5) : K3::cg(0x2A3A8C, 0.3));
  }
  paintCap(canvas, baseKey, base);
  // The letter gets the upper 90% of the key, which is the face without the side strip, so it sits
  // centred on the face.
  fillPath(canvas, giyeokPath({baseKey.x, baseKey.y, baseKey.width, 0.9 * baseKey.height}, 0.14),
           K3::cg(ink));

  // 7.-10. The A key, tilted.
  canvas.save();
  // Until restore, shadow, cap and letter all tilt together by about 2.6 degrees around the key's
  // centre.
  rotateAbout(canvas, {accentKey.midX(), accentKey.midY()}, 0.045);
  if (shadowScale > 0) {
    keyShadow(canvas, accentKey, 70 * g.s * shadowScale, K3::cg(0x2C45F0, 0.4));
  }
  paintCap(canvas, accentKey, accent);
  // The letter's centre lies a little above half the height, because the face ends above the key's
  // lower edge.
  fillPath(canvas,
           glyphPath(canvas, "A", "Pretendard-Bold", 0.66 * accentKey.height,
                     {accentKey.midX() + 2 * g.s, accentKey.minY() + 0.455 * accentKey.height}),
           full ? K3::cg(0xFFFFFF) : K3::cg(0x3D5AFE));
  canvas.restore();
}

namespace {

// A key of the template: the side at alpha 0.45, the face in black; returns the face.
Rect paintTemplateKey(Canvas& canvas, const Rect& key) {
  const double d = 0.11 * key.height;
  const double r = 0.2 * std::min(key.width, key.height);
  const Rect face{key.x, key.y, key.width, key.height - d};
  // Side and face are both black, so alpha alone tells them apart. The side goes first, and the
  // face covers all but its lowest strip.
  fillPath(canvas, Brand::rr(offsetRect(face, 0, d), r), K3::cg(0x000000, 0.45));
  fillPath(canvas, Brand::rr(face, r), K3::cg(0x000000));
  return face;
}

// The negative inset grows the key on all four sides; the radius still comes from the key's
// original width.
Path grownKey(const Rect& key, double by) {
  return Brand::rr(key.insetBy(-by, -by), 0.24 * key.width);
}

}  // namespace

// Everything is black or cleared, so the picture lives in alpha alone. The clears also remove
// whatever was on the canvas before, so the mark needs a surface or layer of its own.
void Brand::paintTemplateMark(Canvas& canvas, const Rect& rect) {
  const Grid g(rect);
  const Rect baseKey = g.rect(28, 214, 356, 388);
  const Rect accentKey = g.rect(456, 210, 312, 336);
  const Color black = K3::cg(0x000000);

  canvas.save();
  addSweep(canvas, g, {250, 214}, {340, 80}, {480, 70}, {570, 150});
  canvas.stroke(StrokeStyle{58 * g.s, LineCap::round}, black);
  canvas.restore();

  paintArrowhead(canvas, g, {650, 178}, {530, 196}, {586, 64}, 18, black);

  const Rect trail = offsetRect(accentKey, -46 * g.s, 6 * g.s);
  // 0.89 is the face's share of a template key, whose side takes 0.11, so the trail is a face
  // without a side.
  fillPath(canvas, rr({trail.x, trail.y, trail.width, 0.89 * trail.height}, 0.2 * trail.width),
           K3::cg(0x000000, 0.28));

  // Before each key is painted, a slightly larger shape is cleared, which leaves a gap where black
  // would otherwise run into black.
  clearPath(canvas, grownKey(baseKey, 22 * g.s));
  const Rect baseFace = paintTemplateKey(canvas, baseKey);
  // Cut after the key is painted, so the letter is a hole and not a second colour.
  clearPath(canvas,
            giyeokPath({baseFace.x, baseFace.y, baseFace.width, 0.98 * baseFace.height}, 0.17));

  canvas.save();
  rotateAbout(canvas, {accentKey.midX(), accentKey.midY()}, 0.045);
  // Cleared inside the rotation, so the gap runs parallel to the tilted key.
  clearPath(canvas, grownKey(accentKey, 14 * g.s));
  const Rect accentFace = paintTemplateKey(canvas, accentKey);
  clearPath(canvas, glyphPath(canvas, "A", "Pretendard-Black", 0.74 * accentFace.height,
                              {accentFace.midX() + 2 * g.s, accentFace.midY() + 4 * g.s}));
  canvas.restore();
}

void Brand::paintMacIcon(Canvas& canvas, double side) {
  // Measures are for a side of 1024: a body of 824 with a margin of 100 all round.
  const double u = side / 1024;
  const Rect body{100 * u, 100 * u, 824 * u, 824 * u};
  const Path outline = continuousRect(body, 0.2237 * body.width);

  // Core Graphics offsets shadows in the bitmap's y-up base space: 10 units up.
  canvas.save();
  canvas.setShadow({0, -10 * u}, 22 * u, K3::cg(0x0B1340, 0.28));
  // This white fill is there to cast the shadow; the gradient below covers it.
  fillPath(canvas, outline, K3::cg(0xFFFFFF));
  canvas.restore();

  canvas.save();
  canvas.newPath();
  outline.addTo(canvas);
  canvas.clip();
  canvas.drawLinearGradient(
      Gradient{{{K3::cg(0xFFFFFF), 0}, {K3::cg(0xF3F5FF), 0.55}, {K3::cg(0xE2E8FF), 1}}},
      {body.x, body.minY()}, {body.x, body.maxY()});
  canvas.drawRadialGradient(Gradient{{{K3::cg(0xC9D3FF, 0.6), 0}, {K3::cg(0xC9D3FF, 0), 1}}},
                            {body.minX() + 0.62 * body.width, body.minY() + 0.6 * body.height}, 0,
                            0.5 * body.width);
  outline.addTo(canvas);
  // The clip cuts off the outer half, so at a side of 1024 the white edge shows 1.5 of its 3
  // units.
  canvas.stroke(StrokeStyle{std::max(3 * u, 1.0)}, K3::cg(0xFFFFFF, 0.9));
  const double mw = 0.86 * body.width;
  // Keeps the grid's proportions, so the mark fills its rectangle exactly: at 1024 about 709 by
  // 596.
  const double mh = gridHeight * mw / gridWidth;
  paintMark(canvas, {body.midX() - mw / 2, body.midY() - mh / 2 + 0.01 * body.height, mw, mh},
            MarkStyle::full, false, side >= 64 ? 1 : 0);
  canvas.restore();

  // Drawn after restore, when the clip is gone, so both halves of this thin line show.
  canvas.newPath();
  outline.addTo(canvas);
  canvas.stroke(StrokeStyle{std::max(u, 0.5)}, K3::cg(0x1B2550, 0.1));
}

std::optional<DrovanelUI::Bitmap> Brand::bitmap(int width, int height,
                                                const std::function<void(Canvas&)>& draw,
                                                DrovanelUI::TextEngine* text) {
  std::optional<DrovanelUI::Bitmap> b =
      DrovanelUI::Bitmap::create(DrovanelUI::BitmapFormat::argb, width, height);
  // If no bitmap can be made, draw is not called.
  if (!b) return std::nullopt;
  cairo_t* cr = cairo_create(b->surface());
  {
    // The inner block makes the canvas and then the shadow painter end before the cairo context
    // they draw with is destroyed.
    DrovanelUI::ShadowPainter shadows;
    Canvas canvas(cr, Appearance::light, text, &shadows);
    draw(canvas);
  }
  cairo_destroy(cr);
  // Cairo may hold drawing back, so the surface is flushed before its pixels are read directly.
  cairo_surface_flush(b->surface());
  return b;
}

TemplateImage BrandImage::menuBarTemplate(double height, double width) {
  return TemplateImage(
      {width, height},
      [](Canvas& canvas, const Rect& rect, DrovanelUI::TextEngine*) {
        // The width follows from the height, so 18 high gives about 21.4 wide. The mark starts at
        // the left edge, and a wider image stays empty on the right.
        Brand::paintTemplateMark(canvas, {0, 0, gridWidth * rect.height / gridHeight, rect.height});
        return true;
      },
      "드로");
}

View BrandMark::body() const {
  // Copied, so the drawing function does not depend on this object still being there when it runs.
  const Brand::MarkStyle s = style;
  return DrovanelUI::canvas([s](Canvas& canvas, DrovanelUI::Size size) {
           Brand::paintMark(canvas, {0, 0, size.width, size.height}, s,
                            canvas.appearance() == Appearance::dark, 0);
         })
      .aspectRatio(gridWidth / gridHeight)
      .accessibilityLabel("드로");
}

const CapPaint& Keycap3::paint(Appearance appearance) const {
  if (tone == Tone::indigo) return CapPaint::indigo();
  return appearance == Appearance::dark ? CapPaint::graphite() : CapPaint::white();
}

View Keycap3::body() const {
  const Keycap3 key = *this;
  const Color labelColor = tone == Tone::indigo ? K3::cg(0xFFFFFF) : K3::dyn(0x3D5AFE, 0xC9D0E2);
  // Read from the light paint for both appearances. This works because white and graphite share
  // one depth; if they came to differ, the label would sit off centre in dark.
  const double depth = paint(Appearance::light).depthRatio;
  View cap = DrovanelUI::canvas([key](Canvas& canvas, DrovanelUI::Size s) {
    Brand::paintCap(canvas, {0, 0, s.width, s.height}, key.paint(canvas.appearance()));
  });
  View text = DrovanelUI::text(label)
                  .font(K3::font(fontSize, "Bold"))
                  .foreground(labelColor)
                  .lineLimit(1)
                  .minimumScaleFactor(0.5)
                  .multilineTextAlignment(DrovanelUI::TextAlignment::center)
                  .frame(0.9 * size.width, (1 - depth) * size.height);
  // Top alignment puts the text box, as high as the face, right over it, so the label is centred
  // on the face and not on the whole key.
  return DrovanelUI::zStack({cap, text}, DrovanelUI::Alignment::top())
      .frame(size.width, size.height);
}

}  // namespace Drovanel
