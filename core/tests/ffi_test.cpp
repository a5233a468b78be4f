/*
 * Drives the C interface through engine handles and plain char pointers, checking return codes,
 * files left on disk and how long returned text lasts. Strings handed to the caller are released
 * with dv_string_free, mostly through take. The text in a DVEdit is not freed here and has to be
 * read or copied before the next edit call.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "drovanel/dv.h"
#include "drovanel/testing/temp_dir.h"
#include "ffi/ffi.h"
#include "fixture_engine.h"
#include "sign.h"

using drovanel_testing::TempDir;

namespace {

// Copies before freeing, so s must be non-null and must not be used again afterwards.
std::string take(char* s) {
  std::string out = s;
  dv_string_free(s);
  return out;
}

bool empty_dir(const std::string& dir) { return std::filesystem::is_empty(dir); }

TEST(Ffi, OutStringDropsNuls) {
  // The explicit length 6 carries the inner NULs into the string; without it the literal would end
  // after "a".
  const std::string with_nul("a\0b\0\0c", 6);
  char* s = drovanel_core::ffi::out_string(with_nul);
  EXPECT_STREQ(s, "abc");
  dv_string_free(s);
  s = drovanel_core::ffi::out_string("");
  EXPECT_STREQ(s, "");
  dv_string_free(s);
}

TEST(Ffi, EnginesWithoutDataDirectoryWriteNothing) {
  TempDir cwd;
  // Work in an empty folder, so that a stray write to a relative path shows up in the final check.
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(cwd.path());
  // The cast gives the list one element type. The last entry is not valid UTF-8, so it names a
  // folder that cannot be used.
  for (const char* dir : {static_cast<const char*>(nullptr), "", "\xff\xfe"}) {
    DVEngine* h = dv_engine_new(dir);
    ASSERT_NE(h, nullptr);
    for (const char c : std::string("hello world dkssud ")) dv_key(h, static_cast<uint32_t>(c), 0);
    dv_keep_word(h, "teh");
    dv_flush(h);
    // Nothing to write, unless a folder was named that cannot be used.
    const int32_t want = dir && dir[0] != '\0' ? DV_SAVE_NO_FOLDER : DV_SAVED;
    EXPECT_EQ(dv_save_status(h), want);
    EXPECT_EQ(dv_finish(h), want);
    dv_engine_free(h);
  }
  std::filesystem::current_path(old);
  EXPECT_TRUE(empty_dir(cwd.path()));
}

TEST(Ffi, ImportWritesTheDictionary) {
  TempDir tmp;
  DVEngine* h = dv_engine_new(tmp.path().c_str());
  // The result 2 counts the two keep words; the number 3 under force is no word and adds nothing.
  EXPECT_EQ(dv_user_dict_import(h, R"({"keep":["teh","hte"],"force":[3]})"), 2);
  EXPECT_EQ(dv_user_dict_import(h, "[]"), -1);
  EXPECT_EQ(dv_user_dict_import(h, "{"), -1);
  EXPECT_NE(drovanel_testing::read_file(tmp / "user_dict.json").find("\"keep\":[\"hte\",\"teh\"]"),
            std::string::npos);
  EXPECT_NE(take(dv_user_dict_json(h)).find("\"teh\""), std::string::npos);
  dv_forget_word(h, "teh");
  EXPECT_EQ(take(dv_user_dict_json(h)).find("\"teh\""), std::string::npos);
  dv_engine_free(h);
}

TEST(Ffi, RejectedPackLeavesTheLexicon) {
  TempDir tmp;
  // Signed, but with a key that is not the publisher's: -3.
  const auto payload = drovanel_test::FixtureLex().ko("안녕", 40).en("hello", 60).payload();
  const auto key = drovanel_tools::sign::generate();
  const auto pack = drovanel_tools::sign::sign_pack(payload, key.seed);
  ASSERT_TRUE(pack.error.empty());
  drovanel_testing::write_file(tmp / "drovanel-lexicon-1.dvpk",
                               std::string(pack.bytes.begin(), pack.bytes.end()));
  drovanel_testing::write_file(tmp / "short.dvpk", "DVPK");

  DVEngine* h = dv_engine_new(nullptr);
  // Compared again after the four refused loads, which shows that none of them replaced the
  // embedded lexicon.
  const std::string before = take(dv_pack_info_json(h));
  EXPECT_NE(before.find("\"source\":\"embedded\""), std::string::npos);
  EXPECT_EQ(dv_load_pack(h, (tmp / "drovanel-lexicon-1.dvpk").c_str()), -3);
  EXPECT_EQ(dv_load_pack(h, (tmp / "short.dvpk").c_str()), -2);
  EXPECT_EQ(dv_load_pack(h, "\xff.dvpk"), -1);
  EXPECT_EQ(dv_load_rules(h, (tmp / "short.dvpk").c_str()), -2);
  EXPECT_EQ(take(dv_pack_info_json(h)), before);
  dv_engine_free(h);
}

TEST(Ffi, EditTextStaysUntilTheNextEdit) {
  DVEngine* h = dv_engine_new(nullptr);
  dv_set_lang(h, 1);
  DVEdit e = dv_key(h, 'r', 0);
  // Copied at once, because the next dv_key may reuse the text behind the pointer. That key turns
  // ㄱ into 가, hence back is 1.
  const std::string first = e.insert;
  e = dv_key(h, 'k', 0);
  EXPECT_EQ(first, "ㄱ");
  EXPECT_STREQ(e.insert, "가");
  EXPECT_EQ(e.back, 1u);
  EXPECT_EQ(e.composing, 1);
  e = dv_settle(h);
  EXPECT_EQ(e.composing, 0);
  EXPECT_EQ(take(dv_convert_text(h, "gksrmf", 1)), "한글");
  EXPECT_EQ(take(dv_convert_text(h, nullptr, 0)), "");
  EXPECT_EQ(take(dv_preview_json(nullptr)), "{}");
  dv_engine_free(h);
}

}  // namespace
