/*
 * Builds paths on a cairo context and paints them with an alpha, blend mode and shadow that live
 * in state_, outside cairo. Path calls go straight to cairo; the fills and strokes meet in
 * paintPath, which draws the shadow, then the paint, and leaves the path empty. Gradients and
 * images drawn directly apply alpha and blend mode but cast no shadow. save() and restore() move
 * cairo's state and state_ together, and the constructor and destructor bracket it all so the
 * caller's graphics state returns.
 */
#include "render/Canvas.h"

#include "render/Painting.h"
#include "render/Shadow.h"
#include "render/Text.h"

namespace DrovanelUI {

namespace {

// The return after the switch covers values outside the enum, which paint as normal.
cairo_operator_t cairoOperator(BlendMode m) {
  switch (m) {
    case BlendMode::normal: return CAIRO_OPERATOR_OVER;
    case BlendMode::clear: return CAIRO_OPERATOR_CLEAR;
    case BlendMode::copy: return CAIRO_OPERATOR_SOURCE;
  }
  return CAIRO_OPERATOR_OVER;
}

}  // namespace

// This save is matched by the last restore in the destructor and is not counted in depth_, so
// restore() cannot pop it. The path is cleared because cairo keeps it outside the saved state.
Canvas::Canvas(cairo_t* cr, Appearance appearance, TextEngine* text, ShadowPainter* shadows)
    : cr_(cr), appearance_(appearance), text_(text), shadows_(shadows) {
  cairo_save(cr_);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  cairo_new_path(cr_);
}

// The loop ends because each restore() lowers one of the two counters. Only then may the
// constructor's own save be popped.
Canvas::~Canvas() {
  while (depth_ > 0 || extraSaves_ > 0) restore();
  cairo_new_path(cr_);
  cairo_restore(cr_);
}

void Canvas::newPath() { cairo_new_path(cr_); }
void Canvas::moveTo(Point p) { cairo_move_to(cr_, p.x, p.y); }
void Canvas::lineTo(Point p) { cairo_line_to(cr_, p.x, p.y); }
void Canvas::curveTo(Point c1, Point c2, Point p) {
  cairo_curve_to(cr_, c1.x, c1.y, c2.x, c2.y, p.x, p.y);
}
void Canvas::closePath() { cairo_close_path(cr_); }
void Canvas::addRect(const Rect& r) { cairo_rectangle(cr_, r.x, r.y, r.width, r.height); }
void Canvas::addRoundedRect(const Rect& r, double radius) { appendRoundedRect(cr_, r, radius); }
void Canvas::addContinuousRect(const Rect& r, double radius) {
  appendContinuousRect(cr_, r, radius);
}
void Canvas::addShape(const Shape& s, const Rect& r) { appendShape(cr_, s, r); }

void Canvas::addArc(Point c, double radius, double a0, double a1, bool clockwise) {
  // Cairo's angles grow from the x axis towards positive y. With y down that is clockwise on
  // screen, so cairo_arc is the clockwise case.
  if (clockwise) {
    cairo_arc(cr_, c.x, c.y, radius, a0, a1);
  } else {
    cairo_arc_negative(cr_, c.x, c.y, radius, a0, a1);
  }
}

void Canvas::addText(std::string_view text, const Font& font, Point center) {
  if (!text_) return;
  TextStyle style{font.family, font.weight, font.size};
  style.lineLimit = 1;
  text_->appendOutline(cr_, text, style, center);
}

// Covers the bare path: line width and clip are not counted. An empty path gives a zero rectangle.
Rect Canvas::pathBounds() const {
  double x0, y0, x1, y1;
  cairo_path_extents(cr_, &x0, &y0, &x1, &y1);
  return {x0, y0, x1 - x0, y1 - y0};
}

void Canvas::applyStroke(const StrokeStyle& s) {
  cairo_set_line_width(cr_, s.width);
  switch (s.cap) {
    case LineCap::butt: cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT); break;
    case LineCap::round: cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND); break;
    case LineCap::square: cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE); break;
  }
  switch (s.join) {
    case LineJoin::miter: cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER); break;
    case LineJoin::round: cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND); break;
    case LineJoin::bevel: cairo_set_line_join(cr_, CAIRO_LINE_JOIN_BEVEL); break;
  }
  cairo_set_miter_limit(cr_, s.miterLimit);
}

// setSource may run twice, on the shadow's mask and on cr_, so it must set the source on the
// context it is handed. s is read only when strokeIt is true and may be null for fills. The outer
// save keeps line settings, operator and clip from leaking into later calls.
template <typename SetSource>
void Canvas::paintPath(bool strokeIt, const StrokeStyle* s, SetSource&& setSource) {
  cairo_save(cr_);
  if (strokeIt) applyStroke(*s);
  // Only normal blending casts a shadow; clear and copy skip it.
  if (state_.shadow && shadows_ && state_.blend == BlendMode::normal) {
    double x0, y0, x1, y1;
    if (strokeIt) {
      cairo_stroke_extents(cr_, &x0, &y0, &x1, &y1);
    } else {
      cairo_fill_extents(cr_, &x0, &y0, &x1, &y1);
    }
    // The copy is in user space, so the mask needs the same transform as cr_ for it to land in the
    // same place. It is replayed on the mask while cr_ keeps its own path for the real paint
    // below.
    cairo_path_t* path = cairo_copy_path(cr_);
    Rgba color = state_.shadowColor.resolve(appearance_);
    // The shadow fades with the drawing: a colour alpha of 0.5 under a global alpha of 0.5 gives
    // 0.25.
    color.alpha *= state_.alpha;
    shadows_->paint(cr_, deviceBox(cr_, {x0, y0, x1 - x0, y1 - y0}), state_.shadowBlur,
                    state_.shadowOffset, color, [&](cairo_t* m) {
                      cairo_append_path(m, path);
                      setSource(m);
                      if (strokeIt) {
                        cairo_set_line_width(m, cairo_get_line_width(cr_));
                        cairo_set_line_cap(m, cairo_get_line_cap(cr_));
                        cairo_set_line_join(m, cairo_get_line_join(cr_));
                        cairo_set_miter_limit(m, cairo_get_miter_limit(cr_));
                        cairo_stroke(m);
                      } else {
                        cairo_fill(m);
                      }
                    });
    cairo_path_destroy(path);
  }
  cairo_set_operator(cr_, cairoOperator(state_.blend));
  // Clear ignores the source, so alpha has no part in it and the direct route serves.
  if (state_.alpha >= 1 || state_.blend == BlendMode::clear) {
    setSource(cr_);
    if (strokeIt) {
      cairo_stroke(cr_);
    } else {
      cairo_fill(cr_);
    }
  } else if (!strokeIt) {
    // setSource knows nothing of the global alpha, so the path becomes a clip and the alpha is
    // applied by the paint. The final cairo_restore drops this clip.
    cairo_clip(cr_);
    setSource(cr_);
    cairo_paint_with_alpha(cr_, state_.alpha);
  } else {
    // A stroke cannot be turned into a clip directly, so it is drawn at full strength in a group
    // and the group is painted once with the alpha.
    cairo_push_group(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    setSource(cr_);
    cairo_stroke(cr_);
    cairo_pop_group_to_source(cr_);
    cairo_set_operator(cr_, cairoOperator(state_.blend));
    cairo_paint_with_alpha(cr_, state_.alpha);
  }
  cairo_restore(cr_);
  // cairo_restore does not bring back or clear a path, so it is emptied here on every route.
  cairo_new_path(cr_);
}

void Canvas::fill(const Color& c) {
  paintPath(false, nullptr, [&](cairo_t* t) { setSourceColor(t, c, appearance_); });
}

void Canvas::fill(const Gradient& g, Point start, Point end) {
  paintPath(false, nullptr, [&](cairo_t* t) {
    cairo_pattern_t* p = linearPattern(g, start, end, appearance_, CAIRO_EXTEND_NONE);
    // cairo_set_source takes its own reference, so the pattern can be released at once.
    cairo_set_source(t, p);
    cairo_pattern_destroy(p);
  });
}

void Canvas::stroke(const StrokeStyle& s, const Color& c) {
  paintPath(true, &s, [&](cairo_t* t) { setSourceColor(t, c, appearance_); });
}

void Canvas::stroke(const StrokeStyle& s, const Gradient& g, Point start, Point end) {
  paintPath(true, &s, [&](cairo_t* t) {
    cairo_pattern_t* p = linearPattern(g, start, end, appearance_, CAIRO_EXTEND_NONE);
    cairo_set_source(t, p);
    cairo_pattern_destroy(p);
  });
}

// Clips only shrink the drawable area; restoring an earlier save() is the way to widen it again.
// The path is consumed.
void Canvas::clip() {
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  cairo_clip(cr_);
}

void Canvas::drawLinearGradient(const Gradient& g, Point start, Point end) {
  cairo_save(cr_);
  cairo_pattern_t* p = linearPattern(g, start, end, appearance_, CAIRO_EXTEND_NONE);
  cairo_set_source(cr_, p);
  cairo_pattern_destroy(p);
  cairo_set_operator(cr_, cairoOperator(state_.blend));
  // Paints the whole clip without touching the current path, so a path under construction survives
  // this call.
  cairo_paint_with_alpha(cr_, state_.alpha);
  cairo_restore(cr_);
}

void Canvas::drawRadialGradient(const Gradient& g, Point center, double startRadius,
                                double endRadius) {
  cairo_save(cr_);
  cairo_pattern_t* p =
      radialPattern(g, center, startRadius, endRadius, appearance_, CAIRO_EXTEND_NONE);
  cairo_set_source(cr_, p);
  cairo_pattern_destroy(p);
  cairo_set_operator(cr_, cairoOperator(state_.blend));
  cairo_paint_with_alpha(cr_, state_.alpha);
  cairo_restore(cr_);
}

// Discards the current path, since the clip to dest needs one of its own.
void Canvas::drawImage(const Bitmap& image, const Rect& dest) {
  if (dest.width <= 0 || dest.height <= 0) return;
  cairo_save(cr_);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, dest.x, dest.y, dest.width, dest.height);
  cairo_clip(cr_);
  cairo_translate(cr_, dest.x, dest.y);
  // Image pixels become user units here: an image 200 wide in a dest 50 wide gets a factor of
  // 0.25. The source must be set after this, because cairo fixes a pattern to the transform in
  // force at that moment.
  cairo_scale(cr_, dest.width / image.width(), dest.height / image.height());
  cairo_set_source_surface(cr_, image.surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_BEST);
  // Padding lets the filter read edge pixels instead of transparency at the border. It also makes
  // the source endless, which the clip to dest contains.
  cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr_, cairoOperator(state_.blend));
  cairo_paint_with_alpha(cr_, state_.alpha);
  cairo_restore(cr_);
}

void Canvas::save() {
  cairo_save(cr_);
  // The 33rd nested save finds saved_ full and is only counted. While such saves are open nothing
  // is pushed, so the array and cairo's stack stay in step.
  if (depth_ < maxSaved && extraSaves_ == 0) {
    saved_[depth_++] = state_;
  } else {
    ++extraSaves_;
  }
}

void Canvas::restore() {
  // Counted saves are the innermost ones, so they are undone first and leave state_ as it is.
  if (extraSaves_ > 0) {
    --extraSaves_;
  } else if (depth_ > 0) {
    state_ = saved_[--depth_];
  } else {
    return;  // nothing saved: never pop the caller's state
  }
  cairo_restore(cr_);
}

void Canvas::translate(double dx, double dy) { cairo_translate(cr_, dx, dy); }
void Canvas::rotate(double radians) { cairo_rotate(cr_, radians); }
void Canvas::scale(double sx, double sy) { cairo_scale(cr_, sx, sy); }
void Canvas::setAlpha(double alpha) { state_.alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }
void Canvas::setBlendMode(BlendMode mode) { state_.blend = mode; }

// The colour is kept unresolved and is resolved for the appearance when something is painted.
void Canvas::setShadow(Point offset, double blur, const Color& color) {
  state_.shadow = true;
  state_.shadowOffset = offset;
  state_.shadowBlur = blur;
  state_.shadowColor = color;
}

void Canvas::clearShadow() { state_.shadow = false; }

}  // namespace DrovanelUI
