#include "dict/user_dict.h"

#include <gtest/gtest.h>

#include <string>

#include "dict/dict_merge.h"
#include "dict/keys.h"
#include "drovanel/base/json.h"
#include "drovanel/testing/alloc_counter.h"
#include "user_dict_text.h"

namespace json = drovanel_core::base::json;
using drovanel_core::dict::to_keys;
using drovanel_core::dict::UserDict;

using drovanel_test::kEmptyDictText;

namespace {

TEST(UserDict, ToJson) {
  UserDict d;
  EXPECT_EQ(d.to_json(), kEmptyDictText);
  d.keep_set.insert("gksrnr");
  d.en_seen["hello"] = 3;
  EXPECT_EQ(d.to_json(),
            R"({"version":1,"keep":["gksrnr"],"force":[],"learned":[],"undo_counts":{},)"
            R"("en_seen":{"hello":3},"auto_keep":[],"auto_force":[]})");
  UserDict e;
  e.learned_set = {"b", "B", "a\"q", "\u00e9"};
  e.undo_counts = {{"z", 4294967295u}, {"a", 0}};
  e.auto_force = {"x", "w"};
  e.rules_keep = {"never"};
  e.rules_force = {"written"};
  EXPECT_EQ(e.to_json(), R"({"version":1,"keep":[],"force":[],"learned":["B","a\"q","b","é"],)"
                         R"("undo_counts":{"a":0,"z":4294967295},"en_seen":{},"auto_keep":[],)"
                         R"("auto_force":["w","x"]})");
}

TEST(UserDict, ToKeysTable) {
  struct Case {
    const char* word;
    const char* keys;
    bool hangul;
  };
  const Case cases[] = {
      {"한국", "gksrnr", true},     {"  한국\u3000", "gksrnr", true},
      {" hello\t", "hello", false}, {"ㅎ", "g", true},
      {"\u318d", "\u318d", false},  {"a한", "agks", true},  // ㆍ has no keys
      {"\u3000 \n", "", false},     {"", "", false},
      {"a b", "a b", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    auto [keys, hangul] = to_keys(c.word);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(hangul, c.hangul);
  }
}

// The to_json text of a dictionary with these members.
std::string text(const char* keep, const char* force, const char* learned, const char* undo,
                 const char* seen, const char* auto_keep, const char* auto_force) {
  return std::string(R"({"version":1,"keep":[)") + keep + R"(],"force":[)" + force +
         R"(],"learned":[)" + learned + R"(],"undo_counts":{)" + undo + R"(},"en_seen":{)" + seen +
         R"(},"auto_keep":[)" + auto_keep + R"(],"auto_force":[)" + auto_force + "]}";
}

TEST(UserDict, ImportTable) {
  const struct {
    const char* json;
    bool from_file;
    int taken;
    std::string want;
  } cases[] = {
      {R"({"keep":["한국",{"keys":"hello"},3,""]})", false, 2,
       text(R"("hello")", R"("gksrnr")", "", "", "", "", "")},
      {R"({"force":["  한국 ","abc",{"keys":7},{"k":"x"},null]})", false, 2,
       text(R"("gksrnr")", R"("abc")", "", "", "", "", "")},
      {R"({"keep":["  ",""],"force":["\u3000"]})", false, 0, kEmptyDictText},
      {R"({"learned":[" Seoul","",{"keys":"NASA"}]})", false, 2,
       text("", "", R"(" Seoul","NASA")", "", "", "", "")},
      {R"({"auto_keep":["a","b"],"auto_force":["b","c"]})", false, 4,
       text("", "", "", "", "", R"("a")", R"("b","c")")},
      {R"({"keep":["k"],"force":["f"],"auto_keep":["k","j"],"auto_force":["f",""]})", false, 3,
       text(R"("k")", R"("f")", "", "", "", R"("j")", "")},
      {R"({"keep":["a","a"],"version":7,"other":["b"]})", false, 2,
       text(R"("a")", "", "", "", "", "", "")},
      {R"({"undo_counts":{"abc":2.9,"x":-1,"y":"z"}})", true, 0,
       text("", "", "", R"("abc":2,"x":0,"y":0)", "", "", "")},
      {R"({"undo_counts":{"abc":2}})", false, 0, kEmptyDictText},
      {R"({"en_seen":{"big":1e400,"max":4294967295,"over":4294967296.5,"neg":-1e400}})", true, 0,
       text("", "", "", "", R"("big":4294967295,"max":4294967295,"neg":0,"over":4294967295)", "",
            "")},
      {R"({"en_seen":[1],"undo_counts":3})", true, 0, kEmptyDictText},
      {R"({"keep":"abc","force":{"a":1}})", true, 0, kEmptyDictText},
      {R"([["keep"]])", true, 0, kEmptyDictText},
      {R"("keep")", true, 0, kEmptyDictText},
      // A repeated key: the last one counts.
      {R"({"keep":["a"],"force":["x"],"keep":["b","c"]})", false, 3,
       text(R"("b","c")", R"("x")", "", "", "", "", "")},
      {R"({"undo_counts":{"u":1,"v":2,"u":3}})", true, 0,
       text("", "", "", R"("u":3,"v":2)", "", "", "")},
      {R"({"keep":["z","y","한국","a"],"force":["gksrnr","b"]})", false, 6,
       text(R"("a","y","z")", R"("b","gksrnr")", "", "", "", "", "")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto v = json::parse(c.json);
    ASSERT_TRUE(v);
    UserDict d;
    EXPECT_EQ(d.import(*v, c.from_file), c.taken);
    EXPECT_EQ(d.to_json(), c.want);
    // Read over the text in place, the same.
    UserDict t;
    EXPECT_EQ(t.import_text(c.json, c.from_file), v->is_object() ? c.taken : -1);
    EXPECT_EQ(t.to_json(), c.want);
  }
  for (const char* bad : {"", "{", R"({"keep":["a"]} x)", R"({"keep":["a",]})"}) {
    UserDict t;
    EXPECT_EQ(t.import_text(bad, true), -1) << bad;
    EXPECT_EQ(t.to_json(), kEmptyDictText) << bad;
  }
}

TEST(UserDict, ImportAddsToWhatIsThere) {
  UserDict d;
  d.keep_set = {"old"};
  d.auto_keep = {"x"};
  d.undo_counts = {{"u", 5}, {"v", 1}};
  d.rules_keep = {"r"};
  const UserDict before = d;
  const char* added = R"({"keep":["new","a"],"auto_force":["x"],"undo_counts":{"u":2}})";
  auto v = json::parse(added);
  ASSERT_TRUE(v);
  EXPECT_EQ(d.import(*v, true), 3);
  const std::string want = text(R"("a","new","old")", "", "", R"("u":2,"v":1)", "", "", R"("x")");
  EXPECT_EQ(d.to_json(), want);
  EXPECT_EQ(d.rules_keep, (drovanel_core::dict::WordSet{"r"}));
  UserDict t = before;
  EXPECT_EQ(t.import_text(added, true), 3);
  EXPECT_EQ(t.to_json(), want);
}

TEST(UserDict, TextReadsBackAsTheSameDictionary) {
  UserDict d;
  d.keep_set = {"a\"b", "tab\there"};
  d.force_set = {"gksrnr"};
  d.learned_set = {"Seoul", "back\\slash", std::string("nul\0", 4), "\u3000x "};
  d.undo_counts = {{"w", 7}, {"\x01", 4294967295u}};
  d.en_seen = {{"hello", 0}};
  d.auto_keep = {"ak"};
  d.auto_force = {"af"};
  auto v = json::parse(d.to_json());
  ASSERT_TRUE(v);
  UserDict back;
  back.import(*v, true);
  EXPECT_TRUE(drovanel_core::dict::dict_eq(back, d)) << back.to_json();
}

// Where a key is held, by bits.
enum : unsigned { K = 1, F = 2, AK = 4, AF = 8, RK = 16, RF = 32 };

TEST(UserDict, KeepAndForceAnswerTable) {
  const struct {
    unsigned in;
    bool keep, force;
  } cases[] = {
      {0, false, false},
      {K, true, false},
      {F, false, true},
      {K | F, true, true},
      {F | AK, false, true},
      {K | AF, true, false},
      {AK, true, false},
      {AF, false, true},
      {AK | AF, true, true},
      {RK, true, false},
      {RK | AF, false, true},
      {RF, false, true},
      {RF | AK, true, false},
      {RK | RF, true, true},
      {F | RK, false, true},
      {K | RF, true, false},
      {RK | RF | AK, true, false},
      {RK | RF | AF, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    UserDict d;
    auto put = [&](unsigned bit, drovanel_core::dict::WordSet& s) {
      if (c.in & bit) s.insert("abc");
    };
    put(K, d.keep_set);
    put(F, d.force_set);
    put(AK, d.auto_keep);
    put(AF, d.auto_force);
    put(RK, d.rules_keep);
    put(RF, d.rules_force);
    EXPECT_EQ(d.keep("abc"), c.keep);
    EXPECT_EQ(d.force("abc"), c.force);
    EXPECT_FALSE(d.keep("ab"));
    EXPECT_FALSE(d.force("abcd"));
  }
}

TEST(UserDict, LearnedTable) {
  const std::string long_lower(70, 'q');
  const std::string long_cap = "Q" + std::string(69, 'q');
  UserDict d;
  d.learned_set = {"Seoul", "NASA", "iPhone", "hello", long_lower, "Z" + std::string(69, 'z')};
  const struct {
    std::string word;
    bool want;
  } cases[] = {
      {"Seoul", true},    {"seoul", true},
      {"SEOUL", true},    {"sEOUL", true},
      {"NASA", true},     {"nasa", true},
      {"Nasa", true},     {"iPhone", true},
      {"iphone", false},  {"IPHONE", false},
      {"HELLO", true},    {"Hello", true},
      {"hell", false},    {"", false},
      {long_lower, true}, {std::string(70, 'Q'), true},
      {long_cap, true},   {std::string(70, 'z'), false},
      {"\u00e9", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(d.learned(c.word), c.want);
  }
  EXPECT_FALSE(UserDict().learned("Seoul"));
}

TEST(UserDict, LearnedOfShortWordsAllocatesNothing) {
  UserDict d;
  d.learned_set = {"seoul"};
  drovanel_testing::AllocCounter counter;
  EXPECT_TRUE(d.learned("SEOUL"));
  EXPECT_FALSE(d.learned(std::string_view("busan")));
  EXPECT_TRUE(d.keep("x") == false && d.force("x") == false);
  EXPECT_EQ(counter.count(), 0u);
}

TEST(UserDict, IsEmptyIgnoresCounts) {
  UserDict d;
  d.undo_counts["a"] = 1;
  d.en_seen["b"] = 2;
  EXPECT_TRUE(d.is_empty());
  for (auto member :
       {&UserDict::keep_set, &UserDict::force_set, &UserDict::learned_set, &UserDict::auto_keep,
        &UserDict::auto_force, &UserDict::rules_keep, &UserDict::rules_force}) {
    UserDict e;
    (e.*member).insert("x");
    EXPECT_FALSE(e.is_empty());
  }
}

}  // namespace
