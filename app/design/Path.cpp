#include "design/Path.h"

#include "render/Canvas.h"

namespace Drovanel {

namespace {

// A context on a one-pixel surface whose only use is building paths.
class Scratch {
 public:
  Scratch()
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1)), cr_(cairo_create(surface_)) {}
  ~Scratch() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  cairo_t* get() const { return cr_; }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

}  // namespace

Path Path::current(cairo_t* cr) {
  Path p;
  cairo_path_t* copy = cairo_copy_path(cr);
  if (copy->status == CAIRO_STATUS_SUCCESS) p.data_.assign(copy->data, copy->data + copy->num_data);
  cairo_path_destroy(copy);
  return p;
}

Path Path::record(const std::function<void(cairo_t*)>& build) {
  Scratch s;
  build(s.get());
  return current(s.get());
}

void Path::append(cairo_t* cr) const {
  if (data_.empty()) return;
  cairo_path_t p{CAIRO_STATUS_SUCCESS, const_cast<cairo_path_data_t*>(data_.data()),
                 int(data_.size())};
  cairo_append_path(cr, &p);
}

void Path::addTo(DrovanelUI::Canvas& canvas) const { append(canvas.cairo()); }

Path Path::transformed(const cairo_matrix_t& m) const {
  // Appended under m, copied back under the identity.
  Scratch s;
  cairo_set_matrix(s.get(), &m);
  append(s.get());
  cairo_identity_matrix(s.get());
  return current(s.get());
}

Path Path::rotated(double radians, Point about) const {
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, about.x, about.y);
  cairo_matrix_rotate(&m, radians);
  cairo_matrix_translate(&m, -about.x, -about.y);
  return transformed(m);
}

Rect Path::bounds() const {
  Scratch s;
  append(s.get());
  double x0, y0, x1, y1;
  cairo_path_extents(s.get(), &x0, &y0, &x1, &y1);
  return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<Point> Path::points() const {
  std::vector<Point> out;
  for (std::size_t i = 0; i < data_.size(); i += std::size_t(data_[i].header.length)) {
    for (int k = 1; k < data_[i].header.length; ++k) {
      out.push_back({data_[i + k].point.x, data_[i + k].point.y});
    }
  }
  return out;
}

}  // namespace Drovanel
