#pragma once
// Offscreen bitmaps (ARGB or A8) on Cairo image surfaces, with PNG in and out.
#include <cairo.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace DrovanelUI {

enum class BitmapFormat { argb, a8 };

// One pixel, not premultiplied, 0 to 255.
struct Pixel {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};

class Bitmap {
 public:
  // None for a size that cannot be made (zero or too large).
  static std::optional<Bitmap> create(BitmapFormat format, int width, int height);
  static std::optional<Bitmap> readPNG(const std::string& path);

  Bitmap(Bitmap&& o) noexcept;
  Bitmap& operator=(Bitmap&& o) noexcept;
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  ~Bitmap();

  cairo_surface_t* surface() const { return surface_; }
  int width() const;
  int height() const;
  BitmapFormat format() const;

  // Out of range: a transparent pixel.
  Pixel pixel(int x, int y) const;

  std::vector<std::uint8_t> encodePNG() const;
  bool writePNG(const std::string& path) const;

 private:
  explicit Bitmap(cairo_surface_t* s) : surface_(s) {}
  cairo_surface_t* surface_ = nullptr;
};

}  // namespace DrovanelUI
