/*
 * Turns a view into something a test can compare. The view is laid out into a tree, which is then
 * either drawn with cairo into a bitmap or written out as indented text; bitmaps go on to pixel
 * probes or to a golden PNG. Layout and drawing of one image are given the same text engine, so
 * both work with the same fonts. Views are in points, bitmaps in pixels, and scale converts
 * between the two.
 */
#include "testing/Harness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "render/Renderer.h"

// Fontconfig keeps allocations of its configuration parser that it never
// frees; the leak checker of sanitized test programs is told to pass them.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace DrovanelUI {

namespace {

// Children are linked by index and a negative index ends the chain; a parent is printed before its
// children, and those in sibling order.
void dumpNode(const LayoutTree& t, int i, std::string& out) {
  const LayoutNode& n = t[i];
  const Node& node = *n.node;
  out.append(std::size_t(2 * n.depth), ' ');
  out += kindName(node);
  char frame[160];
  std::snprintf(frame, sizeof frame, " (%.2f, %.2f, %.2f, %.2f)", n.frame.x, n.frame.y,
                n.frame.width, n.frame.height);
  out += frame;
  if (node.kind() == NodeKind::text) out += " \"" + node.as<node::Text>().text + "\"";
  if (node.kind() == NodeKind::accessibility) {
    const node::Accessibility& a = node.as<node::Accessibility>();
    if (a.label) out += " label=\"" + *a.label + "\"";
    if (a.value) out += " value=\"" + *a.value + "\"";
    // The name at index b stands for bit b, so the order must follow the trait bits: traits of 5
    // prints +button +selected.
    static const char* const traits[] = {"button", "header", "selected", "image", "staticText"};
    for (unsigned b = 0; b < 5; ++b) {
      if (a.traits & (1u << b)) out += std::string(" +") + traits[b];
    }
    if (a.combine) out += " combined";
    if (a.hidden) out += " hidden";
  }
  if (node.kind() == NodeKind::textField) {
    const node::TextField& f = node.as<node::TextField>();
    out += " \"" + f.text + "\" prompt=\"" + f.prompt + "\"";
  }
  if (node.kind() == NodeKind::identity) out += " id=\"" + node.as<node::Identity>().id + "\"";
  out += '\n';
  for (int c = n.firstChild; c >= 0; c = t[c].nextSibling) dumpNode(t, c, out);
}

}  // namespace

std::vector<std::string> vendoredFontFiles() { return fontFilesIn(DROVANEL_UI_FONT_DIR); }

// Built on first use and never deleted, so it outlasts other statics that may still use it at
// exit.
TextEngine& testTextEngine() {
  static TextEngine* engine = [] {
    auto* e = new TextEngine(FontSource::isolated);
    e->registerFonts(vendoredFontFiles());
    return e;
  }();
  return *engine;
}

Bitmap renderImage(const View& view, Size size, Appearance appearance, double scale,
                   TextEngine& text) {
  // Rounds up so a fraction of a pixel is still covered (10.5 points at scale 1.5 is 15.75, so 16
  // pixels), and gives an empty size 1 pixel.
  const int w = std::max(1, int(std::ceil(size.width * scale)));
  const int h = std::max(1, int(std::ceil(size.height * scale)));
  std::optional<Bitmap> image = Bitmap::create(BitmapFormat::argb, w, h);
  if (!image) std::abort();  // a test asked for an impossible size
  LayoutEngine layout(text);
  Renderer renderer(text);
  cairo_t* cr = cairo_create(image->surface());
  cairo_scale(cr, scale, scale);
  renderer.draw(cr, layout.layout(view, size), appearance);
  cairo_destroy(cr);
  // Cairo may hold back drawing; the flush puts it into the pixels before they are read directly.
  cairo_surface_flush(image->surface());
  return std::move(*image);
}

std::vector<std::uint8_t> renderPNG(const View& view, Size size, Appearance appearance,
                                    double scale, TextEngine& text) {
  return renderImage(view, size, appearance, scale, text).encodePNG();
}

std::string dumpTree(const LayoutTree& tree) {
  std::string out;
  if (!tree.empty()) dumpNode(tree, 0, out);
  return out;
}

std::string layoutDump(const View& view, Size size, TextEngine& text) {
  LayoutEngine layout(text);
  return dumpTree(layout.layout(view, size));
}

Bitmap solidBitmap(int width, int height, Rgba color) {
  std::optional<Bitmap> b = Bitmap::create(BitmapFormat::argb, width, height);
  if (!b) std::abort();  // a test asked for an impossible size
  cairo_t* cr = cairo_create(b->surface());
  cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
  // SOURCE replaces colour and alpha instead of blending, so the result does not depend on what
  // the bitmap held.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(b->surface());
  return std::move(*b);
}

Pixel probe(const Bitmap& image, Point at, double scale) {
  // Floor, not a cast alone, so that -0.5 gives -1 and not pixel 0.
  return image.pixel(int(std::floor(at.x * scale)), int(std::floor(at.y * scale)));
}

ImageDiff compareImages(const Bitmap& a, const Bitmap& b) {
  ImageDiff d;
  d.sameSize = a.width() == b.width() && a.height() == b.height();
  if (!d.sameSize) return d;
  d.total = std::size_t(a.width()) * std::size_t(a.height());
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const Pixel p = a.pixel(x, y), q = b.pixel(x, y);
      const int off = std::max({std::abs(p.red - q.red), std::abs(p.green - q.green),
                                std::abs(p.blue - q.blue), std::abs(p.alpha - q.alpha)});
      // The worst channel decides, and a difference of exactly 16 still passes.
      if (off > goldenChannelTolerance) ++d.differing;
    }
  }
  return d;
}

GoldenResult matchGolden(const Bitmap& image, const std::string& path) {
  // Any value of the variable counts, even an empty one, and no comparison takes place.
  if (std::getenv(updateGoldensVariable)) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // A directory that could not be made shows up here as a failed write, so ec is not read.
    if (!image.writePNG(path)) return {false, "cannot write golden " + path};
    return {true, "golden written: " + path};
  }
  std::optional<Bitmap> golden = Bitmap::readPNG(path);
  if (!golden) {
    return {false, "no golden at " + path + " (set " + updateGoldensVariable + " to write it)"};
  }
  const ImageDiff d = compareImages(image, *golden);
  if (!d.sameSize) return {false, "size differs from golden " + path};
  // A 200 x 200 image has 40000 pixels, so up to 40 may be off.
  if (!d.matches()) {
    return {false, std::to_string(d.differing) + " of " + std::to_string(d.total) +
                       " pixels differ from golden " + path};
  }
  return {true, {}};
}

std::string goldenPath(const std::string& name) {
  return std::string(DROVANEL_UI_GOLDEN_DIR) + "/" + name + ".png";
}

}  // namespace DrovanelUI
