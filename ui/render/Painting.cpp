/*
 * Turns colours, gradients and shapes into cairo sources and path outlines. The setSource
 * functions resolve colours for an appearance and install them on a context, while the pattern
 * functions return a pattern the caller must destroy. The append functions add to the current path
 * without clearing or painting it, so callers start a new path when they want the shape alone.
 * Outlines of positive size run clockwise with y down, so under the winding rule overlapping
 * shapes merge instead of cutting holes.
 */
#include "render/Painting.h"

#include <algorithm>
#include <cmath>

namespace DrovanelUI {

namespace {

// Continuous corners reach further than circular ones of the same radius.
constexpr double continuousReach = 1.17;
// Distance of the curve's control points from the corner, as a share of the reach. A circular arc
// would need about 0.45; the smaller value pulls the curve closer to the corner.
constexpr double continuousControl = 0.38;

// Colours are fixed when the stops are added, so a pattern has to be rebuilt when the appearance
// changes.
void addStops(cairo_pattern_t* p, const Gradient& g, Appearance a) {
  for (const GradientStop& s : g.stops) {
    const Rgba c = s.color.resolve(a);
    cairo_pattern_add_color_stop_rgba(p, s.location, c.red, c.green, c.blue, c.alpha);
  }
}

}  // namespace

cairo_pattern_t* linearPattern(const Gradient& g, Point start, Point end, Appearance appearance,
                               cairo_extend_t extend) {
  cairo_pattern_t* p = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
  addStops(p, g, appearance);
  cairo_pattern_set_extend(p, extend);
  return p;
}

// Both circles share one centre, so the colours run outwards from startRadius to endRadius.
cairo_pattern_t* radialPattern(const Gradient& g, Point center, double startRadius,
                               double endRadius, Appearance appearance, cairo_extend_t extend) {
  cairo_pattern_t* p =
      cairo_pattern_create_radial(center.x, center.y, startRadius, center.x, center.y, endRadius);
  addStops(p, g, appearance);
  cairo_pattern_set_extend(p, extend);
  return p;
}

void setSourceColor(cairo_t* cr, const Color& c, Appearance appearance) {
  const Rgba v = c.resolve(appearance);
  cairo_set_source_rgba(cr, v.red, v.green, v.blue, v.alpha);
}

// Gradient points are placed relative to bounds, but the radii are used as given and do not grow
// with it.
void setSource(cairo_t* cr, const Paint& paint, const Rect& bounds, Appearance appearance) {
  if (const Color* c = std::get_if<Color>(&paint)) {
    setSourceColor(cr, *c, appearance);
    return;
  }
  cairo_pattern_t* p = nullptr;
  if (const LinearGradient* l = std::get_if<LinearGradient>(&paint)) {
    p = linearPattern(l->gradient, l->start.in(bounds), l->end.in(bounds), appearance,
                      CAIRO_EXTEND_PAD);
  } else {
    // std::get throws if the paint holds some other alternative, so a new kind of paint needs its
    // own branch above.
    const RadialGradient& r = std::get<RadialGradient>(paint);
    p = radialPattern(r.gradient, r.center.in(bounds), r.startRadius, r.endRadius, appearance,
                      CAIRO_EXTEND_PAD);
  }
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void appendRoundedRect(cairo_t* cr, const Rect& r, double radius) {
  // A 100 × 20 rectangle with radius 30 gets 10, which makes its short ends half circles.
  radius = std::clamp(radius, 0.0, std::min(r.width, r.height) / 2);
  if (radius <= 0) {
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    return;
  }
  // Without a new subpath cairo would join the last point of the existing path to the first arc.
  // Between the arcs that joining is wanted: it draws the straight sides.
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void appendContinuousRect(cairo_t* cr, const Rect& rect, double radius) {
  // For a 100 × 40 rectangle, radius 10 reaches 11.7 along each side, while radius 30 would reach
  // 35.1 and is held to 20.
  const double r = std::min(std::min(rect.width, rect.height) * 0.5, radius * continuousReach);
  if (r <= 0) {
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    return;
  }
  // With a reach of 11.7, k is about 4.45.
  const double k = continuousControl * r;
  const double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x0 + r, y0);
  cairo_line_to(cr, x1 - r, y0);
  cairo_curve_to(cr, x1 - k, y0, x1, y0 + k, x1, y0 + r);
  cairo_line_to(cr, x1, y1 - r);
  cairo_curve_to(cr, x1, y1 - k, x1 - k, y1, x1 - r, y1);
  cairo_line_to(cr, x0 + r, y1);
  cairo_curve_to(cr, x0 + k, y1, x0, y1 - k, x0, y1 - r);
  cairo_line_to(cr, x0, y0 + r);
  cairo_curve_to(cr, x0, y0 + k, x0 + k, y0, x0 + r, y0);
  cairo_close_path(cr);
}

void appendShape(cairo_t* cr, const Shape& shape, const Rect& r) {
  switch (shape.kind) {
    case ShapeKind::rectangle: cairo_rectangle(cr, r.x, r.y, r.width, r.height); return;
    case ShapeKind::roundedRectangle:
      if (shape.style == CornerStyle::continuous) {
        appendContinuousRect(cr, r, shape.cornerRadius);
      } else {
        appendRoundedRect(cr, r, shape.cornerRadius);
      }
      return;
    case ShapeKind::capsule: appendRoundedRect(cr, r, std::min(r.width, r.height) / 2); return;
    case ShapeKind::circle: {
      // The circle is centred in r and touches only the longer sides: 60 × 40 gives radius 20.
      const double radius = std::min(r.width, r.height) / 2;
      cairo_new_sub_path(cr);
      cairo_arc(cr, r.midX(), r.midY(), radius, 0, 2 * M_PI);
      cairo_close_path(cr);
      return;
    }
  }
}

}  // namespace DrovanelUI
