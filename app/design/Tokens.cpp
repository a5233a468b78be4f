#include "design/Tokens.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>

#include "BundleInfo.h"
#include "render/Text.h"

namespace Drovanel {

using DrovanelUI::FontWeight;
using DrovanelUI::Gradient;
using DrovanelUI::Rgba;
using DrovanelUI::UnitPoint;

Color K3::cg(std::uint32_t rgb, double alpha) { return Color(Rgba::hex(rgb, alpha)); }
Color K3::ns(std::uint32_t rgb, double alpha) { return cg(rgb, alpha); }
Color K3::c(std::uint32_t rgb, double alpha) { return ns(rgb, alpha); }

Color K3::nsDyn(std::uint32_t light, std::uint32_t dark, double lightAlpha, double darkAlpha) {
  return Color(Rgba::hex(light, lightAlpha), Rgba::hex(dark, darkAlpha));
}
Color K3::dyn(std::uint32_t light, std::uint32_t dark, double lightAlpha, double darkAlpha) {
  return nsDyn(light, dark, lightAlpha, darkAlpha);
}

Color K3::shade(double a) { return dyn(0x1B2550, 0x000000, a, std::min(4 * a, 0.7)); }

const Color& K3::brandNS() {
  static const Color t = ns(0x3D5AFE);
  return t;
}
const Color& K3::indigo() {
  static const Color t = dyn(0x3D5AFE, 0x6F88FF);
  return t;
}
const Color& K3::indigoSoft() {
  static const Color t = dyn(0x3D5AFE, 0x5C78FF, 0.1, 0.18);
  return t;
}
const Color& K3::ink() {
  static const Color t = dyn(0x15181F, 0xEEF1F7);
  return t;
}
const Color& K3::ink2() {
  static const Color t = dyn(0x6A7080, 0xA3ABBE);
  return t;
}
const Color& K3::ink3() {
  static const Color t = dyn(0xA2A8B5, 0x6B7389);
  return t;
}
const Color& K3::hairline() {
  static const Color t = dyn(0x15181F, 0xFFFFFF, 0.07, 0.08);
  return t;
}
const Color& K3::page() {
  static const Color t = dyn(0xF6F7FB, 0x0B1022);
  return t;
}
const Color& K3::pageNS() {
  static const Color t = nsDyn(0xF6F7FB, 0x0B1022);
  return t;
}
const Color& K3::card() {
  static const Color t = dyn(0xFFFFFF, 0x1A2034);
  return t;
}
const Color& K3::track() {
  static const Color t = dyn(0xECEEF3, 0x262D43);
  return t;
}
const Color& K3::raised() {
  static const Color t = dyn(0xFFFFFF, 0x343C55);
  return t;
}
const Color& K3::muted() {
  static const Color t = dyn(0xDCE0E8, 0x3A4259);
  return t;
}
const Color& K3::ring() {
  static const Color t = dyn(0xC9CED8, 0x4A5370);
  return t;
}
const Color& K3::rim() {
  static const Color t = dyn(0xFFFFFF, 0xFFFFFF, 0.8, 0.06);
  return t;
}
const Color& K3::danger() {
  static const Color t = dyn(0xFF3B30, 0xFF453A);
  return t;
}
const Color& K3::pageTop() {
  static const Color t = dyn(0xFFFFFF, 0x121831);
  return t;
}
const Color& K3::pageBottom() {
  static const Color t = dyn(0xF7F8FC, 0x0B1022);
  return t;
}
const Color& K3::glow() {
  static const Color t = dyn(0x3D5AFE, 0x4262FF, 0.35, 0.45);
  return t;
}
const Color& K3::well() {
  static const Color t = dyn(0xEEF0F4, 0x10162A);
  return t;
}
const Color& K3::success() {
  static const Color t = dyn(0x34C759, 0x30D158);
  return t;
}
const Color& K3::indigoNS() {
  static const Color t = nsDyn(0x3D5AFE, 0x6F88FF);
  return t;
}
const Color& K3::cardNS() {
  static const Color t = nsDyn(0xFFFFFF, 0x1A2034);
  return t;
}
const Color& K3::inkNS() {
  static const Color t = nsDyn(0x15181F, 0xEEF1F7);
  return t;
}

const LinearGradient& K3::numberGradient() {
  static const LinearGradient t{
      Gradient::evenly({dyn(0x5470FF, 0x8DA0FF), dyn(0x2E49F0, 0x6B84FF), dyn(0x2238D6, 0x4E6BFF)}),
      UnitPoint::topTrailing(), UnitPoint::bottomLeading()};
  return t;
}

const LinearGradient& K3::indigoFill() {
  static const LinearGradient t{
      Gradient::evenly({dyn(0x5A75FF, 0x6680FF), dyn(0x3D5AFE, 0x4A66FF), dyn(0x3150F2, 0x3A56EE)}),
      UnitPoint::top(), UnitPoint::bottom()};
  return t;
}

const Spring& K3::spring() {
  static const Spring t{0.35, 0.85, 0};
  return t;
}

namespace {

constexpr std::string_view textFamily = "Pretendard";
constexpr std::string_view fallbackFamily = "sans-serif";

struct WeightWord {
  std::string_view word;
  FontWeight weight;
};
constexpr std::array<WeightWord, 5> weightWords = {{{"Regular", FontWeight::regular},
                                                    {"Medium", FontWeight::medium},
                                                    {"SemiBold", FontWeight::semibold},
                                                    {"Bold", FontWeight::bold},
                                                    {"Black", FontWeight::black}}};

}  // namespace

Font faceFont(std::string_view face, double size) {
  const std::size_t dash = face.rfind('-');
  if (dash != std::string_view::npos && face.substr(0, dash) == textFamily) {
    for (const WeightWord& w : weightWords) {
      if (face.substr(dash + 1) == w.word) return Font{std::string(textFamily), w.weight, size};
    }
  }
  return Font{std::string(face), FontWeight::regular, size};
}

Font K3::font(double size, std::string_view weight) {
  return faceFont(std::string(textFamily) + "-" + std::string(weight), size);
}

bool faceAvailable(DrovanelUI::TextEngine& text, const Font& font, std::string_view face) {
  const std::string file = text.faceFile(font.family, font.weight);
  if (file.empty()) return false;
  int count = 0;
  FcPattern* p =
      FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, &count);
  if (!p) return false;
  FcChar8* name = nullptr;
  const bool same = FcPatternGetString(p, FC_POSTSCRIPT_NAME, 0, &name) == FcResultMatch &&
                    face == reinterpret_cast<const char*>(name);
  FcPatternDestroy(p);
  return same;
}

Font K3::nsFont(DrovanelUI::TextEngine& text, double size, std::string_view weight) {
  const Font f = font(size, weight);
  if (faceAvailable(text, f, std::string(textFamily) + "-" + std::string(weight))) return f;
  return Font{std::string(fallbackFamily), FontWeight::regular, size};
}

std::optional<std::string> DSFonts::defaultFolder(const DrovanelPlatform::BundleInfo& bundle) {
  if (bundle.resourceDir().empty()) return std::nullopt;
  return bundle.resourceDir() + "/Fonts";
}

void DSFonts::registerFrom(const std::optional<std::string>& folder, DrovanelUI::TextEngine& text) {
  if (folder) text.registerFonts(DrovanelUI::fontFilesIn(*folder));
}

}  // namespace Drovanel
