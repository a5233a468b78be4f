#pragma once
// A path as a value: the elements of a cairo path in user space, made once
// and added to any canvas or context later.
#include <cairo.h>

#include <functional>
#include <vector>

#include "core/Geometry.h"

namespace DrovanelUI {
class Canvas;
}

namespace Drovanel {

using DrovanelUI::Point;
using DrovanelUI::Rect;

class Path {
 public:
  Path() = default;

  // What build appends to an empty path of a scratch context.
  static Path record(const std::function<void(cairo_t*)>& build);
  // The current path of cr, in its user space.
  static Path current(cairo_t* cr);

  bool empty() const { return data_.empty(); }
  // The copy under m (user space of the copy = m applied to this one's).
  Path transformed(const cairo_matrix_t& m) const;
  Path rotated(double radians, Point about) const;
  // Adds this path's subpaths to cr's current path (or the canvas's).
  void append(cairo_t* cr) const;
  void addTo(DrovanelUI::Canvas& canvas) const;
  // The box of the path's points, control points excluded as cairo does.
  Rect bounds() const;
  // Every point of the elements in order, control points included.
  std::vector<Point> points() const;

 private:
  std::vector<cairo_path_data_t> data_;
};

}  // namespace Drovanel
