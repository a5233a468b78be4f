#include "design/Lucide.h"

#include "render/Text.h"

namespace Drovanel {

const std::array<Lucide, 36>& Lucide::allCases() {
  static const std::array<Lucide, 36> all = {
      house,
      bookMarked,
      bookA,
      slidersHorizontal,
      undo2,
      wandSparkles,
      globe,
      info,
      plus,
      check,
      power,
      appWindow,
      keyboard,
      languages,
      x,
      zap,
      circleMinus,
      chevronRight,
      chevronLeft,
      shieldCheck,
      sparkles,
      arrowRight,
      textCursor,
      sunMoon,
      lock,
      command,
      package,
      palette,
      monitorSmartphone,
      gamepad,
      circlePause,
      graduationCap,
      circleUser,
      refreshCw,
      logOut,
      trash2,
  };
  return all;
}

std::optional<Lucide> Lucide::fromRawValue(std::uint32_t raw) {
  for (Lucide l : allCases()) {
    if (l.raw_ == raw) return l;
  }
  return std::nullopt;
}

std::string Lucide::glyph() const {
  return {char(0xE0 | ((raw_ >> 12) & 0x0F)), char(0x80 | ((raw_ >> 6) & 0x3F)),
          char(0x80 | (raw_ & 0x3F))};
}

namespace {
constexpr const char* iconFamily = "lucide";
}  // namespace

Font iconFont(double size) { return Font{iconFamily, DrovanelUI::FontWeight::regular, size}; }

TemplateImage Lucide::image(double size) const {
  const std::string g = glyph();
  return TemplateImage(
      {size, size}, [g, size](DrovanelUI::Canvas& canvas, const DrovanelUI::Rect& rect,
                              DrovanelUI::TextEngine* text) {
        if (!text) return false;
        Font f = iconFont(size);
        if (!faceAvailable(*text, f, iconFamily)) f = Font{"sans-serif", f.weight, size};
        DrovanelUI::TextStyle style{f.family, f.weight, f.size};
        style.lineLimit = 1;
        const DrovanelUI::Size m = text->measure(g, style, std::nullopt).size;
        const DrovanelUI::Rect at{rect.x + (rect.width - m.width) * 0.5,
                                  rect.y + (rect.height - m.height) * 0.5, m.width, m.height};
        text->draw(canvas.cairo(), g, style, std::nullopt, at, Color::black(), canvas.appearance());
        return true;
      });
}

DrovanelUI::View Icon::body() const {
  return DrovanelUI::text(icon.glyph())
      .font(iconFont(size))
      .foreground(color)
      .lineLimit(1)
      .frame(size + 2, size + 2);
}

}  // namespace Drovanel
