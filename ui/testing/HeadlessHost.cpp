/*
 * Forwards input to a view host and then drains the loop, so a test sees what the input caused as
 * soon as the call returns. Reading the tree settles and flushes first. Finding a centre, drawing
 * and dumping all go through that read.
 */
#include "testing/HeadlessHost.h"

#include <cairo.h>

#include <cmath>

namespace DrovanelUI {

HeadlessHost::HeadlessHost(Size size, Body body, Appearance appearance, TextEngine& text)
    : loop_(clock_), text_(text), renderer_(text) {
  host_ = std::make_unique<ViewHost>(loop_, text_, size, std::move(body), appearance);
}

void HeadlessHost::settle() { loop_.runUntilIdle(); }

void HeadlessHost::clickAt(Point p) {
  host_->pointerDown(p);
  // Lets the press take effect before the release, as separate turns of a loop would.
  settle();
  host_->pointerUp(p);
  settle();
}

void HeadlessHost::hover(Point p) {
  host_->pointerMoved(p);
  settle();
}

void HeadlessHost::typeText(std::string_view utf8) {
  host_->insertText(utf8);
  settle();
}

void HeadlessHost::pressKey(Key k) {
  host_->keyPressed(k);
  settle();
}

void HeadlessHost::scroll(Point p, double dy) {
  host_->scroll(p, dy);
  settle();
}

void HeadlessHost::advance(double seconds) {
  loop_.advance(DrovanelPlatform::Duration(seconds));
  settle();
}

const LayoutTree& HeadlessHost::tree() {
  settle();
  host_->flush();
  return host_->presentation();
}

Point HeadlessHost::centreOf(std::string_view idOrText) {
  const LayoutTree& t = tree();
  int i = t.findId(idOrText);
  if (i < 0) i = t.findText(idOrText);
  // An id wins over equal text; with neither, the point lies outside the view.
  if (i < 0) return {-1, -1};
  return {t[i].frame.midX(), t[i].frame.midY()};
}

Bitmap HeadlessHost::render(double scale) {
  // Called for its settling and flush, so the drawing is up to date.
  tree();
  const Size s = host_->size();
  Bitmap b = *Bitmap::create(BitmapFormat::argb, int(std::ceil(s.width * scale)),
                             int(std::ceil(s.height * scale)));
  cairo_t* cr = cairo_create(b.surface());
  cairo_scale(cr, scale, scale);
  drawHost(cr, renderer_, *host_);
  cairo_destroy(cr);
  cairo_surface_flush(b.surface());
  return b;
}

std::string HeadlessHost::dump() { return dumpTree(tree()); }

}  // namespace DrovanelUI
