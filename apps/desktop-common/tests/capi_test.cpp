#include "capi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "drovanel/drv.hpp"
#include "drovanel/testing/temp_dir.h"

namespace capi = drovanel_desktop::capi;
namespace s = drovanel_desktop::session;
using drovanel_testing::TempDir;

namespace {

TEST(Capi, ToCKeepsEveryField) {
  const std::string text = "안녕";
  s::Result r;
  r.text = &text;
  r.del = 3;
  r.eat = true;
  r.end = false;
  r.lang = 1;
  r.flags = 4;
  const DrvOut out = capi::to_c(r);
  EXPECT_EQ(out.del, 3u);
  EXPECT_EQ(out.text, text.c_str());
  EXPECT_EQ(out.eat, 1);
  EXPECT_EQ(out.end, 0);
  EXPECT_EQ(out.lang, 1);
  EXPECT_EQ(out.flags, 4);
  EXPECT_EQ(capi::to_c(s::Result{}).text, nullptr);
}

TEST(Capi, HeapStringsLoseTheirNuls) {
  char* p = capi::out_string(std::string_view("a\0b\0", 4));
  EXPECT_STREQ(p, "ab");
  drv_string_free(p);
}

TEST(Capi, TextStaysValidUntilTheNextTextAndCarriesNoNul) {
  TempDir dir;
  auto ses = drovanel::drv::make_session("test", dir.path().c_str());
  const DrvOut first = drv_key(ses.get(), DRV_KEY_CHARACTER, 'd', 0, DRV_MODE_AUTO);
  ASSERT_NE(first.text, nullptr);
  const std::string copy = first.text;
  const DrvOut none = drv_key(ses.get(), DRV_KEY_IGNORED, 'a', 0, DRV_MODE_AUTO);
  EXPECT_EQ(none.text, nullptr);
  EXPECT_EQ(copy, first.text);
  // A NUL as a character is no key.
  const DrvOut nul = drv_key(ses.get(), DRV_KEY_CHARACTER, 0, 0, DRV_MODE_AUTO);
  EXPECT_EQ(nul.eat, 0);
  EXPECT_STREQ(drv_key(ses.get(), DRV_KEY_CHARACTER, 'k', 0, DRV_MODE_AUTO).text, "아");
}

TEST(Capi, PreviewNeedsNoSessionAndTouchesNoDirectory) {
  TempDir home;
  const char* old = std::getenv("DROVANEL_DATA_DIR");
  const std::optional<std::string> before = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("DROVANEL_DATA_DIR", (home / "data").c_str(), 1);
  EXPECT_EQ(drovanel::drv::take(drv_preview("dkssud gksrmf", DRV_CONVERT_TO_KOREAN)), "안녕 한글");
  EXPECT_FALSE(std::filesystem::exists(home / "data"));
  if (before)
    ::setenv("DROVANEL_DATA_DIR", before->c_str(), 1);
  else
    ::unsetenv("DROVANEL_DATA_DIR");
}

TEST(Capi, ConvertResetsTheSession) {
  TempDir dir;
  auto ses = drovanel::drv::make_session("test", dir.path().c_str());
  drv_key(ses.get(), DRV_KEY_CHARACTER, 'd', 0, DRV_MODE_AUTO);
  ASSERT_TRUE(drv_composing(ses.get()));
  EXPECT_EQ(drovanel::drv::take(drv_convert(ses.get(), "gksrmf", DRV_CONVERT_TO_KOREAN)), "한글");
  EXPECT_FALSE(drv_composing(ses.get()));
}

TEST(Capi, SessionFreeFlushesTheStatistics) {
  TempDir dir;
  {
    auto ses = drovanel::drv::make_session("test", dir.path().c_str());
    for (const char c : std::string_view("hello world ")) {
      drv_key(ses.get(), c == ' ' ? DRV_KEY_SPACE : DRV_KEY_CHARACTER, c, 0, DRV_MODE_AUTO);
    }
  }
  EXPECT_NE(drovanel_testing::read_file(dir / "stats.json").find("\"words\":2"), std::string::npos);
}

TEST(Capi, IBusModifierStates) {
  constexpr std::uint32_t kLock = 2, kMod2 = 16, kMod4 = 0x40, kSuper = 1u << 26, kMeta = 1u << 28,
                          kRelease = 1u << 30;
  const struct {
    std::uint32_t state;
    std::uint32_t mods;
  } cases[] = {
      {0, 0},
      {1 | kLock | 4 | 8, DRV_MOD_SHIFT | DRV_MOD_CAPS_LOCK | DRV_MOD_CONTROL | DRV_MOD_OPTION},
      {kMod2, 0},  // num lock is no modifier
      {kMod4, DRV_MOD_COMMAND},
      {kSuper | 1, DRV_MOD_COMMAND | DRV_MOD_SHIFT},
      {kMeta | kRelease, DRV_MOD_COMMAND},
  };
  for (const auto& c : cases) EXPECT_EQ(drv_ibus_mods(c.state), c.mods) << c.state;
}

TEST(Capi, ClassificationReadsTheSessionsSettings) {
  TempDir dir;
  drovanel_testing::write_file(dir / "settings.json",
                               R"({"toggle_key":"shift_space","convert_hotkey":false})");
  auto ses = drovanel::drv::make_session("test", dir.path().c_str());
  constexpr std::uint32_t kIbusShift = 1, kIbusControl = 4, kIbusMod1 = 8, kIbusRelease = 1u << 30;
  int code = -1;
  EXPECT_EQ(drv_classify_ibus(ses.get(), ' ', 57, kIbusShift, &code), DRV_KEY_TOGGLE);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(drv_classify_ibus(ses.get(), ' ', 57, kIbusControl | kIbusMod1, &code),
            DRV_KEY_SHORTCUT);
  EXPECT_EQ(drv_classify_vk(ses.get(), 32, DRV_MOD_SHIFT, &code), DRV_KEY_TOGGLE);
  EXPECT_EQ(drv_classify_ibus(ses.get(), 'A', 0, 0, &code), DRV_KEY_CHARACTER);
  EXPECT_EQ(code, 'A');
  EXPECT_EQ(drv_classify_vk(ses.get(), 'Q', 0, &code), DRV_KEY_CHARACTER);
  EXPECT_EQ(code, 'q');
  // A release writes 0; a NULL out pointer is fine.
  EXPECT_EQ(drv_classify_ibus(ses.get(), 'a', 30, kIbusRelease, &code), DRV_KEY_IGNORED);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(drv_classify_ibus(ses.get(), 'a', 30, 0, nullptr), DRV_KEY_CHARACTER);
  EXPECT_EQ(drv_classify_vk(ses.get(), 'A', 0, nullptr), DRV_KEY_CHARACTER);
  EXPECT_EQ(drv_classify_vk(ses.get(), 18, DRV_VK_EXTENDED, &code), DRV_KEY_IGNORED);
  // A NULL session leaves the out value as it is.
  code = 7;
  EXPECT_EQ(drv_classify_ibus(nullptr, 'a', 30, 0, &code), DRV_KEY_IGNORED);
  EXPECT_EQ(drv_classify_vk(nullptr, 'A', 0, &code), DRV_KEY_IGNORED);
  EXPECT_EQ(code, 7);
}

}  // namespace
