#pragma once
// Paints and shapes on Cairo.
#include <cairo.h>

#include "core/Geometry.h"
#include "core/Paint.h"

namespace DrovanelUI {

// Sets the paint as the source of cr; gradients are placed over bounds and
// pad beyond their ends.
void setSource(cairo_t* cr, const Paint& paint, const Rect& bounds, Appearance appearance);

// A gradient pattern between two points in user space; extend as given.
cairo_pattern_t* linearPattern(const Gradient& g, Point start, Point end, Appearance appearance,
                               cairo_extend_t extend);
cairo_pattern_t* radialPattern(const Gradient& g, Point center, double startRadius,
                               double endRadius, Appearance appearance, cairo_extend_t extend);

void setSourceColor(cairo_t* cr, const Color& c, Appearance appearance);

// Adds the shape's outline in r to the current path as one closed subpath.
void appendShape(cairo_t* cr, const Shape& shape, const Rect& r);

// A rectangle with circular corners of radius (true arcs).
void appendRoundedRect(cairo_t* cr, const Rect& r, double radius);

// A rectangle with continuous (smoothed) corners: cubic curves whose extent
// is 1.17 × radius, at most half the shorter side.
void appendContinuousRect(cairo_t* cr, const Rect& r, double radius);

}  // namespace DrovanelUI
