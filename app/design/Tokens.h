#pragma once
// The design tokens of the companion: colours that hold a light and a dark
// value and resolve against the appearance of each render, gradients, the
// spring animation and the "Pretendard" faces.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Paint.h"
#include "core/View.h"

namespace DrovanelPlatform {
class BundleInfo;
}
namespace DrovanelUI {
class TextEngine;
}

namespace Drovanel {

using DrovanelUI::Color;
using DrovanelUI::Font;
using DrovanelUI::LinearGradient;

struct Spring {
  double response = 0;
  double dampingFraction = 0;
  double blendDuration = 0;
};

// A caseless namespace of tokens; each token is made once, on first use.
class K3 {
 public:
  K3() = delete;

  // One sRGB colour from 0xRRGGBB (bits 24 to 31 ignored). The three names
  // are the same colour type; they stay for the code that reads them.
  static Color cg(std::uint32_t rgb, double alpha = 1);
  static Color ns(std::uint32_t rgb, double alpha = 1);
  static Color c(std::uint32_t rgb, double alpha = 1);
  // A colour resolved at draw time: the dark value in a dark render, the
  // light value in every other.
  static Color nsDyn(std::uint32_t light, std::uint32_t dark, double lightAlpha = 1,
                     double darkAlpha = 1);
  static Color dyn(std::uint32_t light, std::uint32_t dark, double lightAlpha = 1,
                   double darkAlpha = 1);
  // The shadow colour: 0x1B2550 at a (light), black at min(4a, 0.7) (dark).
  static Color shade(double a);

  static const Color& brandNS();
  static const Color& indigo();
  static const Color& indigoSoft();
  static const Color& ink();
  static const Color& ink2();
  static const Color& ink3();
  static const Color& hairline();
  static const Color& page();
  static const Color& pageNS();
  static const Color& card();
  static const Color& track();
  static const Color& raised();
  static const Color& muted();
  static const Color& ring();
  static const Color& rim();
  static const Color& danger();
  static const Color& pageTop();
  static const Color& pageBottom();
  static const Color& glow();
  static const Color& well();
  static const Color& success();
  static const Color& indigoNS();
  static const Color& cardNS();
  static const Color& inkNS();

  static const LinearGradient& numberGradient();
  static const LinearGradient& indigoFill();

  static const Spring& spring();

  // The face "Pretendard-" + weight at a fixed size. A weight word other
  // than Regular, Medium, SemiBold, Bold or Black names no face, and the
  // text engine draws its default face.
  static Font font(double size, std::string_view weight = "Regular");
  // The same face when text can draw it, else fontconfig's "sans-serif".
  static Font nsFont(DrovanelUI::TextEngine& text, double size,
                     std::string_view weight = "Regular");
};

// The font of a face named by its PostScript name ("Pretendard-Bold").
Font faceFont(std::string_view face, double size);

// Whether text draws font in the face of that PostScript name.
bool faceAvailable(DrovanelUI::TextEngine& text, const Font& font, std::string_view face);

class DSFonts {
 public:
  DSFonts() = delete;

  // "Fonts" in the resource folder, or none without one.
  static std::optional<std::string> defaultFolder(const DrovanelPlatform::BundleInfo& bundle);
  // Registers every file of the folder whose lower-cased extension is "otf"
  // or "ttf", in listing order. A missing folder, a folder that cannot be
  // listed or a file that does not load is passed over silently.
  static void registerFrom(const std::optional<std::string>& folder, DrovanelUI::TextEngine& text);
};

}  // namespace Drovanel
