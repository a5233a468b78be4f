// drovanel-icons <fonts folder> <output folder>: renders the application
// icon at the hicolor sizes into <output>/NxN/apps/drovanel.png.
#include <cstdio>
#include <filesystem>
#include <string>

#include "design/Brand.h"
#include "design/Tokens.h"
#include "render/Text.h"

namespace {

// Edge lengths in pixels; each one becomes both the NxN folder name and the size painted.
constexpr int iconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: drovanel-icons <fonts folder> <output folder>\n");
    return 2;
  }
  DrovanelUI::TextEngine text(DrovanelUI::FontSource::isolated);
  Drovanel::DSFonts::registerFrom(std::string(argv[1]), text);
  // Tested before any folder is created, so a wrong fonts folder ends the run with code 1 and
  // leaves the output as it was.
  if (!Drovanel::faceAvailable(text, Drovanel::K3::font(12, "Bold"), "Pretendard-Bold")) {
    std::fprintf(stderr, "drovanel-icons: no Pretendard-Bold in %s\n", argv[1]);
    return 1;
  }
  for (int px : iconSizes) {
    const std::string name = std::to_string(px) + "x" + std::to_string(px);
    const std::filesystem::path dir = std::filesystem::path(argv[2]) / name / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Painted afresh at each size, with px handed to the painter, rather than scaled down from one
    // large bitmap.
    const std::optional<DrovanelUI::Bitmap> icon = Drovanel::Brand::bitmap(
        px, px, [px](DrovanelUI::Canvas& c) { Drovanel::Brand::paintMacIcon(c, px); }, &text);
    // A folder error in ec skips the PNG write, and the first failure ends the run with the sizes
    // already written left in place.
    if (ec || !icon || !icon->writePNG((dir / "drovanel.png").string())) {
      std::fprintf(stderr, "drovanel-icons: cannot write %s\n", (dir / "drovanel.png").c_str());
      return 1;
    }
  }
  return 0;
}
