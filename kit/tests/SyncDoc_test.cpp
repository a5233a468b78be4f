/*
 * Feeds small JSON documents and local states to SyncDoc and compares the results with exact JSON
 * text, word sets or register values. One half covers the way out: changes() compares the local
 * state with a shadow document and stamps what differs. The other covers the way back: wordPlan()
 * and registerUpdates() turn a server document into local edits, leaving alone what changed during
 * the request. A word with a stamp above zero is alive, and one at zero or below is a tombstone.
 * The current time is passed in as a number, so expected stamps are exact.
 */
#include "SyncDoc.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "JSONValuePrint.h"

namespace DrovanelKit {
namespace {

// The negative of kMin does not fit in 64 bits, so a stamp at that limit is a separate case from
// one at minus kMax.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

JSONValue doc(std::string_view text) {
  std::optional<JSONValue> v = JSONValue::parse(text);
  // A fatal ASSERT cannot be used in a function that returns a value. Text that does not parse is
  // therefore recorded as a failure, and the case goes on with a null value.
  EXPECT_TRUE(v.has_value()) << text;
  return v.value_or(JSONValue());
}

// The second text argument is the register's key, which lets a normalizer treat one register
// differently from the others.
const SyncNormalize unchanged = [](std::string_view, std::string_view, const JSONValue& v) {
  return v;
};

// Both lists are present even when their sets are empty, so the tombstone cases below deal with an
// empty list, not with a missing one.
SyncLocal wordsOnly(SyncWordSet keep, SyncWordSet force = {}) {
  return SyncLocal{.words = {{"keep", std::move(keep)}, {"force", std::move(force)}},
                   .registers = {}};
}

// The words map holds no lists at all, so change documents built from this have no "words" member.
SyncLocal settings(std::map<std::string, SyncRegister, std::less<>> regs) {
  return SyncLocal{.words = {}, .registers = {{"settings", std::move(regs)}}};
}

// There is no shadow, so nothing is known to have been synced before. "a" goes out as alive at
// 1000 although the server has it as a tombstone at -7. "x", which just the server knows, gets no
// tombstone, since its absence here does not mean that it was removed.
TEST(SyncDoc, FirstSyncSendsEveryWordAndRegisterAtNow) {
  SyncLocal local = wordsOnly({"b", "a"}, {"c"});
  // The number after a value is the register's local stamp. It is capped at now: with now at 1000,
  // 400 stays 400 and 5000 becomes 1000. A register without a stamp goes out at 1000.
  local.registers["settings"] = {
      {"auto_switch", {true}}, {"theme", {"dark"}}, {"early", {1, 400}}, {"late", {2, 5000}}};
  const JSONValue server = doc(R"({"v":1,"words":{"keep":{"x":5,"a":-7}}})");
  EXPECT_EQ(SyncDoc::changes(local, nullptr, &server, 1000, unchanged).data(),
            R"({"settings":{"auto_switch":{"t":1000,"v":true},"early":{"t":400,"v":1},)"
            R"("late":{"t":1000,"v":2},"theme":{"t":1000,"v":"dark"}},)"
            R"("v":1,"words":{"force":{"c":1000},"keep":{"a":1000,"b":1000}}})");
}

// On a first sync the server's value wins for a register that it already has. "theme" is left out
// of the changes and comes back as an update, while "auto_switch", unknown to the server, is sent.
TEST(SyncDoc, RegisterTheServerHoldsComesBackInsteadOfGoingOut) {
  const SyncLocal local = settings({{"theme", {"dark"}}, {"auto_switch", {true}}});
  const JSONValue server = doc(R"({"v":1,"settings":{"theme":{"v":"light","t":5}}})");
  EXPECT_EQ(SyncDoc::changes(local, nullptr, &server, 1000, unchanged).data(),
            R"({"settings":{"auto_switch":{"t":1000,"v":true}},"v":1})");
  // Passing the same state as current and as before means that nothing was edited during the
  // request, so the server's value may be taken over.
  EXPECT_EQ(SyncDoc::registerUpdates(local, &local, server, unchanged),
            (SyncRegisterUpdates{{"settings", {{"theme", "light"}}}}));
  // Equal values leave the whole result empty, without an entry for the section.
  const SyncLocal same = settings({{"theme", {"light"}}});
  EXPECT_TRUE(SyncDoc::registerUpdates(same, &same, server, unchanged).empty());
}

// A changed word gets the larger of now and one past the size of its old stamp, negated if the
// word was removed. Removing a word stamped 5000 when now is 1000 gives -5001; with an old stamp
// of 500 it gives -1000. This way the new stamp outranks the old one even when the clock runs
// behind.
TEST(SyncDoc, WordStamps) {
  struct Case {
    std::string_view name;
    std::string_view shadow;
    SyncLocal local;
    std::int64_t nowMs;
    std::string words;  // the change document's "words", or "" for none
  };
  const std::string maxText = std::to_string(kMax);
  const std::string minText = std::to_string(kMin);
  // One past the size of "top", "low" or "neg" does not fit in 64 bits. The expected stamps stop
  // at plus or minus kMax instead of wrapping, which would flip alive and removed.
  const std::string saturating = R"({"words":{"keep":{"top":)" + maxText + R"(,"low":)" + minText +
                                 R"(,"neg":-)" + maxText + R"(,"k":1}}})";
  // Tombstones need at least one local word in some list. With both lists empty nothing is sent,
  // so a lost or fresh dictionary does not wipe the others. As soon as "a" is left in keep, "b"
  // and even the force word "c" are tombstoned.
  const Case cases[] = {
      {"clock behind the shadow", R"({"words":{"keep":{"w":5000,"k":1}}})", wordsOnly({"k"}), 1000,
       R"({"keep":{"w":-5001}})"},
      {"removed at now", R"({"words":{"keep":{"w":500,"k":1}}})", wordsOnly({"k"}), 1000,
       R"({"keep":{"w":-1000}})"},
      {"re-added over a later tombstone", R"({"words":{"keep":{"w":-5000}}})", wordsOnly({"w"}),
       1000, R"({"keep":{"w":5001}})"},
      {"re-added over an earlier tombstone", R"({"words":{"keep":{"w":-5000}}})", wordsOnly({"w"}),
       9000, R"({"keep":{"w":9000}})"},
      {"zero is a tombstone", R"({"words":{"force":{"w":0}}})", wordsOnly({}, {"w"}), 1000,
       R"({"force":{"w":1000}})"},
      {"nothing changed", R"({"words":{"keep":{"k":1},"force":{"f":2}}})", wordsOnly({"k"}, {"f"}),
       1000, ""},
      {"empty local never tombstones", R"({"words":{"keep":{"a":1,"b":2},"force":{"c":3}}})",
       wordsOnly({}), 1000, ""},
      {"one word left tombstones the rest", R"({"words":{"keep":{"a":1,"b":2},"force":{"c":3}}})",
       wordsOnly({"a"}), 1000, R"({"force":{"c":-1000},"keep":{"b":-1000}})"},
      {"empty local against a shadow of tombstones", R"({"words":{"keep":{"a":-1}}})",
       wordsOnly({}), 1000, ""},
      {"stamp 5.0 has the value 5", R"({"words":{"keep":{"w":5.0,"k":1}}})", wordsOnly({"k"}), 3,
       R"({"keep":{"w":-6}})"},
      {"stamp 5.5 is alive without a value", R"({"words":{"keep":{"w":5.5,"k":1}}})",
       wordsOnly({"k"}), 3, R"({"keep":{"w":-3}})"},
      {"text stamps are not alive", R"({"words":{"keep":{"w":"9","k":1}}})", wordsOnly({"k", "w"}),
       3, R"({"keep":{"w":3}})"},
      {"a list that is no object is empty", R"({"words":{"keep":[1]}})", wordsOnly({"k"}), 3,
       R"({"keep":{"k":3}})"},
      {"stamps at the 64-bit limits saturate", saturating, wordsOnly({"k", "low", "neg"}), 1000,
       R"({"keep":{"low":)" + maxText + R"(,"neg":)" + maxText + R"(,"top":-)" + maxText + "}}"},
  };
  for (const Case& c : cases) {
    const JSONValue shadow = doc(c.shadow);
    const JSONValue out = SyncDoc::changes(c.local, &shadow, nullptr, c.nowMs, unchanged);
    const JSONValue* words = out["words"];
    // A missing "words" member is read as the empty string, so a case with "" fails if an empty
    // object is sent instead.
    EXPECT_EQ(words ? words->data() : "", c.words) << c.name;
    // These local states have no registers, so the words alone decide whether the document is
    // empty.
    EXPECT_EQ(SyncDoc::isEmpty(out), c.words.empty()) << c.name;
  }
}

// A register is sent if its value differs from the shadow's after rounding to three decimals:
// 0.1234 and 0.1231 both become 0.123 and count as equal. Its stamp is the larger of now and the
// shadow's stamp plus one, so 5000 leads to 5001 and 50 leads to 1000.
TEST(SyncDoc, RegisterChangesAgainstTheShadow) {
  struct Case {
    std::string_view name;
    SyncRegister local;
    std::string_view shadowReg;  // settings.theme in the shadow
    std::string_view sent;       // settings.theme in the change document, or ""
  };
  const std::string maxText = std::to_string(kMax);
  // Adding one to this stamp would overflow. The changed value goes out with the same largest
  // stamp.
  const std::string atLimit = R"({"v":1,"t":)" + maxText + "}";
  const std::string atLimitSent = R"({"t":)" + maxText + R"(,"v":2})";
  const Case cases[] = {
      {"equal at three decimals", {0.1234}, R"({"v":0.1231,"t":50})", ""},
      {"integer against double", {1}, R"({"v":1.0,"t":50})", ""},
      {"changed, shadow stamp behind now", {0.5}, R"({"v":0.4,"t":50})", R"({"t":1000,"v":0.5})"},
      {"changed, shadow stamp ahead",
       {"dark"},
       R"({"v":"light","t":5000})",
       R"({"t":5001,"v":"dark"})"},
      {"changed, whole double stamp",
       {"dark"},
       R"({"v":"light","t":4000.0})",
       R"({"t":4001,"v":"dark"})"},
      {"changed, stamp without a value",
       {"dark"},
       R"({"v":"light","t":"x"})",
       R"({"t":1000,"v":"dark"})"},
      {"sent rounded", {0.12345}, R"({"v":1,"t":5})", R"({"t":1000,"v":0.123})"},
      {"no such register: local stamp", {"dark", 300}, R"({"t":5})", R"({"t":300,"v":"dark"})"},
      {"stamp at the limit saturates", {2}, atLimit, atLimitSent},
  };
  for (const Case& c : cases) {
    const JSONValue shadow =
        doc(std::string(R"({"v":1,"settings":{"theme":)") + std::string(c.shadowReg) + "}}");
    const JSONValue out =
        SyncDoc::changes(settings({{"theme", c.local}}), &shadow, nullptr, 1000, unchanged);
    // The section itself is missing when nothing was sent, so it has to be checked before the
    // register is looked up in it.
    const JSONValue* sec = out["settings"];
    const JSONValue* theme = sec ? (*sec)["theme"] : nullptr;
    EXPECT_EQ(theme ? theme->data() : "", c.sent) << c.name;
    // An empty normalize function leaves the shadow's value as it is.
    EXPECT_EQ(SyncDoc::changes(settings({{"theme", c.local}}), &shadow, nullptr, 1000, {}), out)
        << c.name;
  }
  // A shadow that is no object: every register goes out with its local stamp.
  const JSONValue notObject = doc("[1]");
  // The local stamp of 200 is kept because it lies before now, the same rule as on a first sync.
  EXPECT_EQ(
      SyncDoc::changes(settings({{"theme", {"dark", 200}}}), &notObject, nullptr, 1000, unchanged)
          .data(),
      R"({"settings":{"theme":{"t":200,"v":"dark"}},"v":1})");
  // The shadow's value is compared in its local form.
  const JSONValue shadow = doc(R"({"settings":{"theme":{"v":2,"t":5}}})");
  const SyncNormalize names = [](std::string_view, std::string_view, const JSONValue& v) {
    return v == JSONValue(2) ? JSONValue("dark") : v;
  };
  // The shadow's 2 becomes "dark" before the comparison. Compared as stored, it would differ from
  // the local "dark" and be sent as a change nobody made.
  EXPECT_TRUE(SyncDoc::isEmpty(
      SyncDoc::changes(settings({{"theme", {"dark"}}}), &shadow, nullptr, 1000, names)));
}

// The later stamp decides, and a tie goes to force: 7 against 7 leaves "w" in force alone. A
// tombstone does not compete, so keep at 7 holds against force at -9 although 9 is the larger
// size.
TEST(SyncDoc, AliveInBothListsResolvedByStamp) {
  struct Case {
    std::string_view doc;
    SyncWordSet keep, force;
  };
  const Case cases[] = {
      {R"({"words":{"keep":{"w":7},"force":{"w":7}}})", {}, {"w"}},
      {R"({"words":{"keep":{"w":8},"force":{"w":7.5}}})", {"w"}, {}},
      {R"({"words":{"keep":{"w":7},"force":{"w":9}}})", {}, {"w"}},
      {R"({"words":{"keep":{"w":7,"k":1},"force":{"w":-9}}})", {"k", "w"}, {}},
      {R"({"words":"x"})", {}, {}},
      {"[]", {}, {}},
  };
  for (const Case& c : cases) {
    const JSONValue d = doc(c.doc);
    // Both list names are expected even when the document has no usable words, so callers get
    // empty sets rather than missing ones.
    EXPECT_EQ(SyncDoc::effectiveAlive(&d), (SyncWords{{"keep", c.keep}, {"force", c.force}}))
        << c.doc;
  }
  EXPECT_EQ(SyncDoc::effectiveAlive(nullptr), (SyncWords{{"keep", {}}, {"force", {}}}));
}

// A stored null is a value, while nullopt means that the register has none. "b" and "c" lack a
// "v", "d" is no object and "e" does not exist.
TEST(SyncDoc, RegisterValueAndEmptiness) {
  const JSONValue d = doc(R"({"v":1,"s":{"a":{"v":null,"t":1},"b":{"t":1},"c":{},"d":5}})");
  EXPECT_EQ(SyncDoc::registerValue(&d, "s", "a"), JSONValue());
  for (std::string_view key : {"b", "c", "d", "e"}) {
    EXPECT_EQ(SyncDoc::registerValue(&d, "s", key), std::nullopt) << key;
  }
  EXPECT_EQ(SyncDoc::registerValue(&d, "x", "a"), std::nullopt);
  EXPECT_EQ(SyncDoc::registerValue(nullptr, "s", "a"), std::nullopt);

  EXPECT_TRUE(SyncDoc::isEmpty(doc("{}")));
  EXPECT_TRUE(SyncDoc::isEmpty(doc(R"({"v":1})")));
  EXPECT_TRUE(SyncDoc::isEmpty(doc("3")));
  // Emptiness goes by the members beside "v", not by what they hold, so an empty "words" object
  // already counts as content.
  EXPECT_FALSE(SyncDoc::isEmpty(doc(R"({"v":1,"words":{}})")));
}

// A word is forgotten if it was there before the request and is not alive in that list on the
// server. Forgetting names no list and so hits both, which is why a word that is still alive in
// one of them has to be added back there.
TEST(SyncDoc, WordPlanAcrossARequest) {
  struct Case {
    std::string_view name;
    // No value is passed on as a null pointer and means that the earlier state is unknown. That
    // differs from an empty SyncWords, which says that there were no words.
    std::optional<SyncWords> before;
    SyncWords current;
    std::string_view server;
    WordPlan plan;
  };
  const Case cases[] = {
      {"tombstoned on the server is forgotten",
       SyncWords{{"keep", {"a", "k"}}},
       {{"keep", {"a", "k"}}},
       R"({"words":{"keep":{"a":-9,"k":3}}})",
       {{"a"}, {}}},
      {"added during the request stays",
       SyncWords{{"keep", {"k"}}},
       {{"keep", {"k", "new"}}},
       R"({"words":{"keep":{"k":3}}})",
       {}},
      {"without before every word the server lacks goes",
       std::nullopt,
       {{"keep", {"k", "new"}}},
       R"({"words":{"keep":{"k":3}}})",
       {{"new"}, {}}},
      {"moved from keep to force",
       SyncWords{{"keep", {"m"}}},
       {{"keep", {"m"}}},
       R"({"words":{"keep":{"m":3},"force":{"m":4}}})",
       {{"m"}, {{"force", {"m"}}}}},
      {"forgotten from one list, alive in the other, added back there",
       SyncWords{{"keep", {"m"}}, {"force", {"m"}}},
       {{"keep", {"m"}}, {"force", {"m"}}},
       R"({"words":{"force":{"m":4}}})",
       {{"m"}, {{"force", {"m"}}}}},
      {"new on the server, sorted by code point",
       SyncWords{},
       {{"keep", {"k"}}},
       "{\"words\":{\"keep\":{\"k\":1,\"\xed\x95\x9c\":2,\"Z\":3,\"b\":4},\"force\":{\"f\":1}}}",
       {{}, {{"keep", {"Z", "b", "\xed\x95\x9c"}}, {"force", {"f"}}}}},
  };
  // The server documents are read through the same tie rule as above: "m" at 3 in keep and 4 in
  // force counts as a force word, so the plan moves it.
  for (const Case& c : cases) {
    const WordPlan plan =
        SyncDoc::wordPlan(c.before ? &*c.before : nullptr, c.current, doc(c.server));
    EXPECT_EQ(plan.forget, c.plan.forget) << c.name;
    EXPECT_EQ(plan.add, c.plan.add) << c.name;
    EXPECT_EQ(plan.isEmpty(), c.plan.forget.empty() && c.plan.add.empty()) << c.name;
  }
}

TEST(SyncDoc, RegisterUpdatesLeaveLocalChangesAlone) {
  // "x" is not among the local registers, so none of the results below mention it.
  const JSONValue server =
      doc(R"({"settings":{"theme":{"v":2,"t":9},"auto_switch":{"v":false,"t":9},"x":{"v":1}}})");
  const SyncNormalize names = [](std::string_view, std::string_view key, const JSONValue& v) {
    return key == "theme" && v == JSONValue(2) ? JSONValue("dark") : v;
  };
  const SyncLocal before = settings({{"theme", {"light"}}, {"auto_switch", {true}}});
  // theme changed locally while the request was under way.
  const SyncLocal after = settings({{"theme", {"system"}}, {"auto_switch", {true}}});
  // "theme" went from "light" to "system" since before, so the server's value must not overwrite
  // it. "auto_switch" is the same in both states and takes the server's false.
  EXPECT_EQ(SyncDoc::registerUpdates(after, &before, server, names),
            (SyncRegisterUpdates{{"settings", {{"auto_switch", false}}}}));
  // The server's stored value, not its normalized form.
  EXPECT_EQ(SyncDoc::registerUpdates(before, &before, server, names),
            (SyncRegisterUpdates{{"settings", {{"auto_switch", false}, {"theme", 2}}}}));
  // Without an earlier state no local change can be recognized, so "theme" is overwritten as well.
  EXPECT_EQ(SyncDoc::registerUpdates(after, nullptr, server, names),
            (SyncRegisterUpdates{{"settings", {{"auto_switch", false}, {"theme", 2}}}}));
  // Equal after normalizing and rounding: nothing to do.
  const SyncLocal dark = settings({{"theme", {"dark"}}, {"auto_switch", {false}}});
  EXPECT_TRUE(SyncDoc::registerUpdates(dark, &dark, server, names).empty());
  EXPECT_TRUE(SyncDoc::registerUpdates(dark, &dark, doc("{}"), names).empty());
}

// The import text covers additions alone. A plan that just forgets gives nullopt, and a list
// without words counts as no addition.
TEST(SyncDoc, ImportJSON) {
  EXPECT_EQ(WordPlan{}.importJSON(), std::nullopt);
  EXPECT_EQ((WordPlan{{"a"}, {{"keep", {}}}}).importJSON(), std::nullopt);
  EXPECT_TRUE((WordPlan{{}, {{"keep", {}}}}).isEmpty());
  // Once one list has a word, the empty ones are written too. Slashes are escaped, and text beyond
  // ASCII stays as UTF-8 bytes.
  EXPECT_EQ((WordPlan{{}, {{"keep", {"b/c", "\xed\x95\x9c"}}, {"force", {}}}}).importJSON(),
            "{\"force\":[],\"keep\":[\"b\\/c\",\"\xed\x95\x9c\"]}");
}

}  // namespace
}  // namespace DrovanelKit
