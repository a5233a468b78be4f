/*
 * Draws a layout tree by recursion: drawNode picks the work by node kind and drawChildren goes
 * down a level. Frames are used as they stand, all in one coordinate space, with no offset added
 * per level. drawSubtree sets tree_ and appearance_ for the length of one call, and the private
 * methods depend on them. A shadow node draws its children twice, first into a mask and then for
 * real, so the context passed along is not always the caller's.
 */
#include "render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "core/Host.h"
#include "render/Canvas.h"
#include "render/Painting.h"

namespace DrovanelUI {

namespace {

// Glyphs may reach a little past their logical box.
constexpr double inkSlack = 2;

// Used where the environment sets no foreground. It is static because callers keep a reference to
// it.
const Paint& defaultForeground() {
  static const Paint ink = Color::dynamic(0x000000, 0xFFFFFF);
  return ink;
}

Rect unite(const Rect& a, const Rect& b) {
  const double x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
  const double x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void Renderer::draw(cairo_t* cr, const LayoutTree& tree, Appearance appearance) {
  drawSubtree(cr, tree, 0, appearance);
}

// An index out of range draws nothing, which also covers an empty tree. tree_ is null again on
// return, so this must not be called on the same renderer from inside a canvas callback: the outer
// walk would lose its tree.
void Renderer::drawSubtree(cairo_t* cr, const LayoutTree& tree, int i, Appearance appearance) {
  if (i < 0 || std::size_t(i) >= tree.size()) return;
  tree_ = &tree;
  appearance_ = appearance;
  cairo_save(cr);
  // The caller may have left another operator or fill rule set, and the nodes below rely on these
  // two.
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  drawNode(cr, i);
  cairo_restore(cr);
  tree_ = nullptr;
}

// The order is the stacking order: leaving views cover the current ones, and the tooltip covers
// both.
void drawHost(cairo_t* cr, Renderer& renderer, const ViewHost& host) {
  renderer.draw(cr, host.presentation(), host.appearance());
  for (const LeavingView& l : host.leaving()) {
    renderer.drawSubtree(cr, *l.tree, l.node, host.appearance());
  }
  if (const LayoutTree* tip = host.tooltipLayer()) renderer.draw(cr, *tip, host.appearance());
}

void Renderer::drawTextField(cairo_t* cr, const LayoutNode& n) {
  const node::TextField& f = n.node->as<node::TextField>();
  const TextStyle style = n.env.textStyle();
  const Paint& ink = n.env.foreground ? *n.env.foreground : defaultForeground();
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, n.frame.x, n.frame.y, n.frame.width, n.frame.height);
  cairo_clip(cr);
  const bool prompt = f.text.empty();
  const std::string& shown = prompt ? f.prompt : f.text;
  static const Paint promptInk = Color::dynamic(0xA2A8B5, 0x6B7389);
  // Measured without a width and drawn in a box of the measured size, so long text runs on and is
  // cut by the clip at the frame's edge.
  const TextMetrics m = text_.measure(shown, style, std::nullopt);
  text_.draw(cr, shown, style, std::nullopt, {n.frame.x, n.frame.y, m.size.width, m.size.height},
             prompt ? (f.promptColor ? *f.promptColor : promptInk) : ink, appearance_);
  if (f.focused) {
    // The caret sits after the width of the text before it, with an index past the end treated as
    // the end. It is measured on the text, not the prompt, so a prompt does not push the caret
    // along.
    const double x =
        text_
            .measure(std::string_view(f.text).substr(0, std::min(f.caret, f.text.size())), style,
                     std::nullopt)
            .size.width;
    cairo_new_path(cr);
    cairo_rectangle(cr, n.frame.x + x, n.frame.y, 1, n.frame.height);
    setSource(cr, ink, n.frame, appearance_);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void Renderer::drawChildren(cairo_t* cr, int i) {
  const LayoutTree& t = *tree_;
  // Siblings are linked by index and a negative index ends the list. Later siblings paint over
  // earlier ones.
  for (int c = t[i].firstChild; c >= 0; c = t[c].nextSibling) drawNode(cr, c);
}

void Renderer::drawNode(cairo_t* cr, int i) {
  const LayoutTree& t = *tree_;
  const LayoutNode& n = t[i];
  const Node& node = *n.node;
  switch (node.kind()) {
    case NodeKind::text: {
      const Paint& paint = n.env.foreground ? *n.env.foreground : defaultForeground();
      text_.draw(cr, node.as<node::Text>().text, n.env.textStyle(), n.textWidth, n.frame, paint,
                 appearance_);
      return;
    }
    case NodeKind::shape: drawShape(cr, n); return;
    case NodeKind::canvas: {
      const CanvasDraw& draw = node.as<node::Drawing>().draw;
      if (!draw) return;
      cairo_save(cr);
      cairo_translate(cr, n.frame.x, n.frame.y);
      {
        // The inner scope ends the Canvas before cairo_restore below, so its destructor unwinds
        // any saves the callback left open while the stack is still in order. The callback sees
        // the frame's top left corner as its origin and is not clipped to the frame.
        Canvas canvas(cr, appearance_, &text_, &shadows_);
        draw(canvas, n.frame.size());
      }
      cairo_restore(cr);
      return;
    }
    case NodeKind::background: {
      // The content is the first child and the background its next sibling, so they are drawn in
      // reverse order.
      const int main = n.firstChild;
      if (main < 0) return;
      if (t[main].nextSibling >= 0) drawNode(cr, t[main].nextSibling);
      drawNode(cr, main);
      return;
    }
    case NodeKind::opacity: {
      const double a = node.as<node::Opacity>().value;
      if (a <= 0) return;
      if (a >= 1) {
        drawChildren(cr, i);
        return;
      }
      // The group composites the children first and fades the result as one. At 0.5, two
      // overlapping opaque children show only the upper one in the overlap; fading each alone
      // would let the lower one through.
      cairo_push_group(cr);
      drawChildren(cr, i);
      cairo_pop_group_to_source(cr);
      cairo_paint_with_alpha(cr, a);
      return;
    }
    case NodeKind::textField: drawTextField(cr, n); return;
    case NodeKind::transition: {
      const node::Transition& tr = node.as<node::Transition>();
      const double a = std::clamp(tr.progress, 0.0, 1.0);
      // Progress may run past 1, where the opacity stays at 1 but the scale goes on, so only
      // exactly 1 takes the short way.
      if (a >= 1 && tr.progress == 1) {
        drawChildren(cr, i);
        return;
      }
      if (a <= 0) return;
      cairo_save(cr);
      if (tr.kind == TransitionKind::scale) {
        // Progress 0.5 gives 0.95 and progress 1.1 gives 1.01. The translations around the scaling
        // keep the frame's centre in place.
        const double k = 0.9 + 0.1 * tr.progress;
        cairo_translate(cr, n.frame.midX(), n.frame.midY());
        cairo_scale(cr, k, k);
        cairo_translate(cr, -n.frame.midX(), -n.frame.midY());
      }
      cairo_push_group(cr);
      drawChildren(cr, i);
      cairo_pop_group_to_source(cr);
      cairo_paint_with_alpha(cr, a);
      cairo_restore(cr);
      return;
    }
    case NodeKind::scroll:
    case NodeKind::clip:
      // No scroll offset is applied here; the children's frames must already include it.
      cairo_save(cr);
      cairo_new_path(cr);
      cairo_rectangle(cr, n.frame.x, n.frame.y, n.frame.width, n.frame.height);
      cairo_clip(cr);
      drawChildren(cr, i);
      cairo_restore(cr);
      return;
    case NodeKind::shadow: drawShadow(cr, i); return;
    default: drawChildren(cr, i); return;
  }
}

void Renderer::drawShape(cairo_t* cr, const LayoutNode& n) {
  const node::ShapeFill& s = n.node->as<node::ShapeFill>();
  if (n.frame.width <= 0 || n.frame.height <= 0) return;
  cairo_new_path(cr);
  if (s.fill) {
    appendShape(cr, s.shape, n.frame);
    setSource(cr, *s.fill, n.frame, appearance_);
    cairo_fill(cr);
  }
  if (s.border && s.border->lineWidth > 0) {
    // A stroke is centred on its path, so the path moves in by half the line width to keep the
    // border inside the frame. With width 2 and corner radius 8, the path is inset by 1 with
    // radius 7, and the stroke's outer edge is back at 8.
    const double half = s.border->lineWidth / 2;
    Shape inner = s.shape;
    inner.cornerRadius = std::max(0.0, inner.cornerRadius - half);
    appendShape(cr, inner, n.frame.insetBy(half, half));
    cairo_set_line_width(cr, s.border->lineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, 10);
    // The full frame, not the inset one, places a gradient, so border and fill line up.
    setSource(cr, s.border->paint, n.frame, appearance_);
    cairo_stroke(cr);
  }
}

// A box around all that the nodes below i may paint. The node's own shadow is left out, since the
// mask adds room for its blur itself.
Rect Renderer::inkBounds(int i) const {
  const LayoutTree& t = *tree_;
  Rect r = t[i].frame;
  double reach = inkSlack;
  // Descendants occupy the indices from i + 1 up to subtreeEnd, so no recursion is needed.
  for (int k = i + 1; k < t[i].subtreeEnd; ++k) {
    r = unite(r, t[k].frame);
    if (t[k].kind() == NodeKind::shadow) {
      const node::Shadow& s = t[k].node->as<node::Shadow>();
      // A blur reaches about three sigma, and sigma is half the radius, hence 1.5. Reaches are
      // added up because an inner shadow can itself cast an outer one: one shadow of radius 8 and
      // offset (0, 4) gives 2 + 12 + 4 = 18.
      reach += 1.5 * s.radius + std::max(std::abs(s.offset.x), std::abs(s.offset.y));
    }
  }
  return r.insetBy(-reach, -reach);
}

void Renderer::drawShadow(cairo_t* cr, int i) {
  const node::Shadow& s = (*tree_)[i].node->as<node::Shadow>();
  const Rgba color = s.color.resolve(appearance_);
  // A fully transparent shadow saves the extra drawing of the children. That matters with nesting,
  // since each level draws its content twice.
  if (color.alpha > 0) {
    shadows_.paint(cr, deviceBox(cr, inkBounds(i)), s.radius, s.offset, color,
                   [&](cairo_t* mask) { drawChildren(mask, i); });
  }
  drawChildren(cr, i);
}

}  // namespace DrovanelUI
