/*
 * Wraps a Cairo image surface with a single owner: the surface moves between Bitmap objects and is
 * destroyed with the last holder. Creation and PNG reading report failure as an empty optional, so
 * a Bitmap they return starts with a usable surface. Pixels are stored premultiplied, as Cairo
 * needs, and converted back when read one at a time.
 */
#include "render/Bitmap.h"

#include <utility>

namespace DrovanelUI {

namespace {

constexpr int maxSide = 16384;

// Cairo hands over the PNG in several pieces, so each call appends to the vector passed as
// closure.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// Adding a / 2 rounds to nearest: c = 64 with a = 128 gives (16320 + 64) / 128 = 128. Zero alpha
// carries no colour and would divide by zero.
std::uint8_t unpremultiply(std::uint32_t c, std::uint32_t a) {
  if (a == 0) return 0;
  return std::uint8_t((c * 255 + a / 2) / a);
}

}  // namespace

std::optional<Bitmap> Bitmap::create(BitmapFormat format, int width, int height) {
  if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) return std::nullopt;
  cairo_surface_t* s = cairo_image_surface_create(
      format == BitmapFormat::a8 ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32, width, height);
  // Cairo signals failure with an error surface, not null, so the status must be checked.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return std::nullopt;
  }
  return Bitmap(s);
}

std::optional<Bitmap> Bitmap::readPNG(const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return std::nullopt;
  }
  const cairo_format_t f = cairo_image_surface_get_format(s);
  if (f == CAIRO_FORMAT_ARGB32 || f == CAIRO_FORMAT_A8) return Bitmap(s);
  // RGB24 and others: copy onto an ARGB surface.
  std::optional<Bitmap> b = create(BitmapFormat::argb, cairo_image_surface_get_width(s),
                                   cairo_image_surface_get_height(s));
  if (b) {
    cairo_t* cr = cairo_create(b->surface());
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  // The pixels have been copied by now, and no Bitmap took over s on this path, so it is released
  // here even if create failed.
  cairo_surface_destroy(s);
  return b;
}

// The source is left with null, which its destructor skips, so the surface is destroyed once.
Bitmap::Bitmap(Bitmap&& o) noexcept : surface_(std::exchange(o.surface_, nullptr)) {}

Bitmap& Bitmap::operator=(Bitmap&& o) noexcept {
  if (this != &o) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = std::exchange(o.surface_, nullptr);
  }
  return *this;
}

Bitmap::~Bitmap() {
  if (surface_) cairo_surface_destroy(surface_);
}

int Bitmap::width() const { return cairo_image_surface_get_width(surface_); }
int Bitmap::height() const { return cairo_image_surface_get_height(surface_); }

BitmapFormat Bitmap::format() const {
  return cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_A8 ? BitmapFormat::a8
                                                                     : BitmapFormat::argb;
}

Pixel Bitmap::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return {};
  // Finishes pending drawing before the memory is read directly.
  cairo_surface_flush(surface_);
  const unsigned char* row =
      cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
  if (format() == BitmapFormat::a8) return {0, 0, 0, row[x]};
  std::uint32_t v;
  // ARGB32 is a native-endian 32-bit word, so reading it whole keeps alpha in the top byte on any
  // machine.
  __builtin_memcpy(&v, row + 4 * x, 4);
  const std::uint32_t a = v >> 24;
  return {unpremultiply((v >> 16) & 0xFF, a), unpremultiply((v >> 8) & 0xFF, a),
          unpremultiply(v & 0xFF, a), std::uint8_t(a)};
}

std::vector<std::uint8_t> Bitmap::encodePNG() const {
  std::vector<std::uint8_t> out;
  cairo_surface_flush(surface_);
  if (cairo_surface_write_to_png_stream(surface_, appendBytes, &out) != CAIRO_STATUS_SUCCESS) {
    // Drops a partly written image, so an empty result means failure.
    out.clear();
  }
  return out;
}

bool Bitmap::writePNG(const std::string& path) const {
  cairo_surface_flush(surface_);
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace DrovanelUI
