#pragma once
// A drawing context over cairo_t for canvases and offscreen bitmaps: paths
// filled with the non-zero rule, clips, transforms, strokes, gradients
// without extension, blend modes, a global alpha and shadows. Like Core
// Graphics, save() and restore() also keep the alpha, blend mode and shadow.
#include <cairo.h>

#include <array>
#include <string_view>

#include "core/Geometry.h"
#include "core/Paint.h"
#include "core/View.h"
#include "render/Bitmap.h"

namespace DrovanelUI {

class ShadowPainter;
class TextEngine;

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };
enum class BlendMode { normal, clear, copy };

struct StrokeStyle {
  double width = 1;
  LineCap cap = LineCap::butt;
  LineJoin join = LineJoin::miter;
  double miterLimit = 10;
};

class Canvas {
 public:
  // text and shadows may be null: then text outlines and shadows are skipped.
  Canvas(cairo_t* cr, Appearance appearance, TextEngine* text, ShadowPainter* shadows);
  ~Canvas();  // restores what was saved and not restored
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cairo() const { return cr_; }
  Appearance appearance() const { return appearance_; }

  // Path.
  void newPath();
  void moveTo(Point p);
  void lineTo(Point p);
  void curveTo(Point c1, Point c2, Point p);
  void closePath();
  void addRect(const Rect& r);
  void addRoundedRect(const Rect& r, double radius);
  void addContinuousRect(const Rect& r, double radius);
  void addShape(const Shape& s, const Rect& r);
  // An arc from angle a0 to a1 (radians, y down), clockwise on screen.
  void addArc(Point center, double radius, double a0, double a1, bool clockwise = true);
  // The glyph outlines of text, their ink box centred on center.
  void addText(std::string_view text, const Font& font, Point center);
  Rect pathBounds() const;

  // Painting; each consumes the path.
  void fill(const Color& c);
  void fill(const Gradient& g, Point start, Point end);  // linear, no extension
  void stroke(const StrokeStyle& s, const Color& c);
  void stroke(const StrokeStyle& s, const Gradient& g, Point start, Point end);
  void clip();
  // Gradients over the whole clip, without extension beyond their ends.
  void drawLinearGradient(const Gradient& g, Point start, Point end);
  void drawRadialGradient(const Gradient& g, Point center, double startRadius, double endRadius);
  // The image scaled into dest with a high-quality filter.
  void drawImage(const Bitmap& image, const Rect& dest);

  // State.
  void save();
  void restore();
  void translate(double dx, double dy);
  void rotate(double radians);
  void scale(double sx, double sy);
  void setAlpha(double alpha);
  void setBlendMode(BlendMode mode);
  // Later fills and strokes cast this shadow; blur is a radius (sigma = blur / 2).
  // The offset is along the device's axes (y down), scaled like the drawing
  // but never rotated with it.
  void setShadow(Point offset, double blur, const Color& color);
  void clearShadow();

 private:
  struct State {
    double alpha = 1;
    BlendMode blend = BlendMode::normal;
    bool shadow = false;
    Point shadowOffset;
    double shadowBlur = 0;
    Color shadowColor;
  };

  // Paints the source set by setSource over the current path as a fill or a stroke.
  template <typename SetSource>
  void paintPath(bool strokeIt, const StrokeStyle* s, SetSource&& setSource);
  void applyStroke(const StrokeStyle& s);

  cairo_t* cr_;
  Appearance appearance_;
  TextEngine* text_;
  ShadowPainter* shadows_;
  static constexpr int maxSaved = 32;
  std::array<State, maxSaved> saved_;
  int depth_ = 0;
  int extraSaves_ = 0;  // saves beyond maxSaved, restored by cairo alone
  State state_;
};

}  // namespace DrovanelUI
