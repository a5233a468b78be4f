#pragma once
// Draws a laid-out view tree onto a Cairo context whose user space is in
// points. The renderer keeps its scratch buffers between frames.
#include <cairo.h>

#include "core/Layout.h"
#include "core/Paint.h"
#include "render/Shadow.h"
#include "render/Text.h"

namespace DrovanelUI {

class Renderer {
 public:
  explicit Renderer(TextEngine& text) : text_(text) {}

  void draw(cairo_t* cr, const LayoutTree& tree, Appearance appearance);
  // Draws node i of the tree and what lies below it.
  void drawSubtree(cairo_t* cr, const LayoutTree& tree, int i, Appearance appearance);

 private:
  void drawNode(cairo_t* cr, int i);
  void drawChildren(cairo_t* cr, int i);
  void drawShape(cairo_t* cr, const LayoutNode& n);
  void drawTextField(cairo_t* cr, const LayoutNode& n);
  void drawShadow(cairo_t* cr, int i);
  Rect inkBounds(int i) const;

  TextEngine& text_;
  ShadowPainter shadows_;
  const LayoutTree* tree_ = nullptr;
  Appearance appearance_ = Appearance::light;
};

class ViewHost;

// Draws what the host shows now: its views, the views leaving with a
// transition and the tooltip.
void drawHost(cairo_t* cr, Renderer& renderer, const ViewHost& host);

}  // namespace DrovanelUI
