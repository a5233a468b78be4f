#pragma once
// The icons of the companion: glyphs of the icon font "lucide", named by
// their private-use code points, and the view that draws one.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/View.h"
#include "design/TemplateImage.h"
#include "design/Tokens.h"

namespace Drovanel {

class Lucide {
 public:
  static const Lucide house;
  static const Lucide bookMarked;
  static const Lucide bookA;
  static const Lucide slidersHorizontal;
  static const Lucide undo2;
  static const Lucide wandSparkles;
  static const Lucide globe;
  static const Lucide info;
  static const Lucide plus;
  static const Lucide check;
  static const Lucide power;
  static const Lucide appWindow;
  static const Lucide keyboard;
  static const Lucide languages;
  static const Lucide x;
  static const Lucide zap;
  static const Lucide circleMinus;
  static const Lucide chevronRight;
  static const Lucide chevronLeft;
  static const Lucide shieldCheck;
  static const Lucide sparkles;
  static const Lucide arrowRight;
  static const Lucide textCursor;
  static const Lucide sunMoon;
  static const Lucide lock;
  static const Lucide command;
  static const Lucide package;
  static const Lucide palette;
  static const Lucide monitorSmartphone;
  static const Lucide gamepad;
  static const Lucide circlePause;
  static const Lucide graduationCap;
  static const Lucide circleUser;
  static const Lucide refreshCw;
  static const Lucide logOut;
  static const Lucide trash2;

  // The 36 cases in declaration order.
  static const std::array<Lucide, 36>& allCases();

  constexpr std::uint32_t rawValue() const { return raw_; }
  // The case with that code point, or none.
  static std::optional<Lucide> fromRawValue(std::uint32_t raw);
  // The one character of the code point, three UTF-8 bytes.
  std::string glyph() const;
  // A square template image of side size points, the glyph centred in
  // "lucide" (the system font when that face is missing).
  TemplateImage image(double size = 16) const;

  friend constexpr bool operator==(Lucide, Lucide) = default;

 private:
  constexpr explicit Lucide(std::uint32_t raw) : raw_(raw) {}
  std::uint32_t raw_;
};

inline constexpr Lucide Lucide::house{0xE0F5};
inline constexpr Lucide Lucide::bookMarked{0xE3F1};
inline constexpr Lucide Lucide::bookA{0xE544};
inline constexpr Lucide Lucide::slidersHorizontal{0xE29A};
inline constexpr Lucide Lucide::undo2{0xE2A1};
inline constexpr Lucide Lucide::wandSparkles{0xE357};
inline constexpr Lucide Lucide::globe{0xE0E8};
inline constexpr Lucide Lucide::info{0xE0F9};
inline constexpr Lucide Lucide::plus{0xE13D};
inline constexpr Lucide Lucide::check{0xE06C};
inline constexpr Lucide Lucide::power{0xE140};
inline constexpr Lucide Lucide::appWindow{0xE426};
inline constexpr Lucide Lucide::keyboard{0xE284};
inline constexpr Lucide Lucide::languages{0xE0FE};
inline constexpr Lucide Lucide::x{0xE1B2};
inline constexpr Lucide Lucide::zap{0xE1B4};
inline constexpr Lucide Lucide::circleMinus{0xE07E};
inline constexpr Lucide Lucide::chevronRight{0xE06F};
inline constexpr Lucide Lucide::chevronLeft{0xE06E};
inline constexpr Lucide Lucide::shieldCheck{0xE1FF};
inline constexpr Lucide Lucide::sparkles{0xE412};
inline constexpr Lucide Lucide::arrowRight{0xE049};
inline constexpr Lucide Lucide::textCursor{0xE264};
inline constexpr Lucide Lucide::sunMoon{0xE2B2};
inline constexpr Lucide Lucide::lock{0xE10B};
inline constexpr Lucide Lucide::command{0xE09A};
inline constexpr Lucide Lucide::package{0xE129};
inline constexpr Lucide Lucide::palette{0xE1DD};
inline constexpr Lucide Lucide::monitorSmartphone{0xE3A2};
inline constexpr Lucide Lucide::gamepad{0xE0DF};
inline constexpr Lucide Lucide::circlePause{0xE07F};
inline constexpr Lucide Lucide::graduationCap{0xE234};
inline constexpr Lucide Lucide::circleUser{0xE462};
inline constexpr Lucide Lucide::refreshCw{0xE145};
inline constexpr Lucide Lucide::logOut{0xE10E};
inline constexpr Lucide Lucide::trash2{0xE18D};

// The font of the icon glyphs at size points.
Font iconFont(double size);

// An icon as a view: the glyph at size points in color, in a frame of
// size + 2 points.
struct Icon {
  Lucide icon;
  double size = 20;
  Color color = K3::ink();

  Icon(Lucide icon, double size = 20, Color color = K3::ink())
      : icon(icon), size(size), color(color) {}
  DrovanelUI::View body() const;
  operator DrovanelUI::View() const { return body(); }
};

}  // namespace Drovanel

template <>
struct std::hash<Drovanel::Lucide> {
  std::size_t operator()(Drovanel::Lucide l) const noexcept {
    return std::hash<std::uint32_t>()(l.rawValue());
  }
};
