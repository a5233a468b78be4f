/*
 * Runs one table of texts through parse and then through for_each_member and for_each_element, so
 * the three readers cannot drift apart. Further tests cover the depth limit, memory use, numbers
 * at the edge of double, lookup and escaping, which is also checked by reading the escaped text
 * back. The reader is laxer than standard JSON, accepting +5, 007 and Unicode white space for
 * example, and the table pins that down.
 */
#include "drovanel/base/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "drovanel/testing/alloc_counter.h"

namespace json = drovanel_core::base::json;
using json::J;

namespace {

// nested(2) is "[[]]"; the innermost array is empty.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The value of nested(depth).
J arrays(int depth) {
  // The empty array is already depth 1, so the loop wraps it depth - 1 times: arrays(3) is [[[]]].
  J v = J(json::Array{});
  for (int i = 1; i < depth; ++i) v = J(json::Array{v});
  return v;
}

struct ParseCase {
  std::string text;
  // The text null expects a J holding null, which is not the same as an empty optional, so a null
  // that was read and a refused text stay apart.
  std::optional<J> want;  // nothing = the reading fails
};

const J kEmptyObject = J(json::Object{});

// Depth counts objects and arrays together and stops at 64: nested(64) is read, but inside one
// more array or object it is refused. Siblings do not add up, so two nested(63) side by side in
// one array pass. For a repeated key the later value wins.
std::vector<ParseCase> parse_cases() {
  return {
      // Whole text and white space.
      {"", std::nullopt},
      {" \t\n", std::nullopt},
      {"{}\u3000", kEmptyObject},
      {"\u00a0\u1680\u2000\u200a\u2028\u2029\u202f\u205f\u0085\v\f{ }\r", kEmptyObject},
      {"{} x", std::nullopt},
      {"\u200b{}", std::nullopt},  // zero width space is no white space
      {"[\u3000]", J(json::Array{})},
      {"{\"a\"\u2003:\u20031\u2003,\u2003\"b\":2}", J(json::Object{{"a", 1}, {"b", 2}})},
      // Literals.
      {"true", J(true)},
      {"false", J(false)},
      {"null", J()},
      {"tru", std::nullopt},
      {"True", std::nullopt},
      {"nul", std::nullopt},
      {"truex", std::nullopt},
      // Containers.
      {"[1,]", std::nullopt},
      {"[1 2]", std::nullopt},
      {"[1", std::nullopt},
      {"[", std::nullopt},
      {"]", std::nullopt},
      {"{\"a\":1,}", std::nullopt},
      {"{a:1}", std::nullopt},
      {"{\"a\" 1}", std::nullopt},
      {"{\"a\":}", std::nullopt},
      {"{\"a\":1", std::nullopt},
      {"[[],{}]", J(json::Array{J(json::Array{}), kEmptyObject})},
      {"{\"k\":1,\"k\":2}", J(json::Object{{"k", 2}})},
      {nested(64), arrays(64)},
      {nested(65), std::nullopt},
      {"[" + nested(63) + "," + nested(63) + "]", J(json::Array{arrays(63), arrays(63)})},
      {"[" + nested(64) + "]", std::nullopt},
      // Numbers.
      {"+5", J(5.0)},
      {".5", J(0.5)},
      {"5.", J(5.0)},
      {"007", J(7.0)},
      {"1E+2", J(100.0)},
      {"2.5e-1", J(0.25)},
      {"1e-400", J(0.0)},
      {"1e", std::nullopt},
      {"--1", std::nullopt},
      {"1-2", std::nullopt},
      {"1.2.3", std::nullopt},
      {".", std::nullopt},
      {"+", std::nullopt},
      {"e5", std::nullopt},
      {"0x10", std::nullopt},
      {"1e5.0", std::nullopt},
      {"[1,2]", J(json::Array{1, 2})},
      // Strings.
      {R"("a\"b\\c\/d\q")", J("a\"b\\c/dq")},
      {"\"a\nb\tc\"", J("a\nb\tc")},
      {R"("\b\f\n\r\t")", J("\b\f\n\r\t")},
      {R"("\ud83d\ude00")", J("\U0001F600")},
      {R"("\uD83D\uDE00")", J("\U0001F600")},
      {R"("\ud83d")", J("\uFFFD")},
      {R"("\ude00")", J("\uFFFD")},
      {R"("\ud83d\u0041")", J("\uFFFDA")},
      {R"("\ud83d\ud83d\ude00")", J("\uFFFD\U0001F600")},
      {R"("\ud83dx")", J("\uFFFDx")},
      {R"("\ud83d\uZZZZ")", std::nullopt},
      {R"("\ud83d\u12")", std::nullopt},
      {R"("\uZZZZ")", std::nullopt},
      {R"("\u12")", std::nullopt},
      {R"("\u+041")", J("A")},
      {R"("\u++41")", std::nullopt},
      {R"("\u-041")", std::nullopt},
      {R"("\u00e9\u0000")", J(std::string("\u00e9\0", 3))},
      {"\"abc", std::nullopt},
      {"\"abc\\", std::nullopt},
      {"\"\\", std::nullopt},
      {"\"\xff\"", J("\uFFFD")},
      {"\"\u3000\"", J("\u3000")},
      {"[1,\"a\",{\"b\":[2]}] ", J(json::Array{1, "a", J(json::Object{{"b", J(json::Array{2})}})})},
      {" {\"a\":{\"b\":[1,{}]},\"c\":\"\u00e9\",\"d\":null}",
       J(json::Object{{"a", J(json::Object{{"b", J(json::Array{1, kEmptyObject})}})},
                      {"c", "\u00e9"},
                      {"d", J()}})},
      {"{\"a\":[1,}", std::nullopt},
      {"{\"a\":" + nested(64) + "}", std::nullopt},
      {"{\"a\":" + nested(63) + "}", J(json::Object{{"a", arrays(63)}})},
  };
}

TEST(Json, ParseTable) {
  for (const auto& c : parse_cases()) {
    SCOPED_TRACE(c.text.substr(0, 80));
    EXPECT_EQ(json::parse(c.text), c.want);
  }
}

// Members and elements, read over without building the whole, give what
// parse gives: the same texts refused, the same values.
TEST(Json, MembersAndElementsReadAsParse) {
  for (const auto& c : parse_cases()) {
    SCOPED_TRACE(c.text.substr(0, 80));
    json::Object members;
    // The value arrives as its raw text, so it is parsed here. insert_or_assign lets a later
    // duplicate replace the earlier one, so {"k":1,"k":2} ends with k = 2, as in parse.
    const bool object = json::for_each_member(c.text, [&](std::string_view k, std::string_view v) {
      const auto value = json::parse(v);
      // Inside the lambda, a failed ASSERT returns from this callback only; the walk itself goes
      // on.
      ASSERT_TRUE(value);
      members.insert_or_assign(std::string(k), *value);
    });
    // What was gathered counts only if the walk returned true, since a text may turn out bad after
    // some members were handed over. A valid text that is not an object must give false.
    EXPECT_EQ(object ? std::optional<J>(J(members)) : std::nullopt,
              c.want && c.want->is_object() ? c.want : std::nullopt);
    json::Array elements;
    const bool array = json::for_each_element(c.text, [&](std::string_view v) {
      const auto value = json::parse(v);
      ASSERT_TRUE(value);
      elements.push_back(*value);
    });
    // The same for arrays: "[[],{}]" must give true here and false from the member walk above.
    EXPECT_EQ(array ? std::optional<J>(J(elements)) : std::nullopt,
              c.want && c.want->is_array() ? c.want : std::nullopt);
  }
}

TEST(Json, DeepObjectsAreRefusedLikeArrays) {
  std::string ok, deep;
  // 64 objects around a number are accepted and 65 refused; the number in the middle adds no
  // depth.
  for (int i = 0; i < 64; ++i) ok += "{\"a\":";
  ok += "1" + std::string(64, '}');
  for (int i = 0; i < 65; ++i) deep += "{\"a\":";
  deep += "1" + std::string(65, '}');
  EXPECT_TRUE(json::parse(ok));
  EXPECT_FALSE(json::parse(deep));
  // Very deep input fails without exhausting the stack.
  EXPECT_FALSE(json::parse(std::string(100000, '[')));
}

// The reader used to turn the whole text into a char32_t vector first, four
// times the text's size in one piece (a 118 MB dictionary took 3.9 GB).
TEST(Json, ReadsInPlaceOverTheBytes) {
  // A one-byte letter, a three-byte letter, and an escape of six bytes that shrinks to two once
  // decoded.
  for (const std::string& piece : {std::string("a"), std::string("한"), std::string("\\u00e9")}) {
    std::string text = "[\"";
    while (text.size() < (1u << 20)) text += piece;
    text += "\"]";
    // Made only once the text is complete, to keep the growth of text itself out of the
    // measurement.
    drovanel_testing::AllocCounter counter;
    const std::optional<J> v = json::parse(text);
    ASSERT_TRUE(v) << piece;
    // The string read is the one large piece, and never more than twice its size.
    EXPECT_LE(counter.largest(), 2 * text.size()) << piece;
  }
}

TEST(Json, NumbersBeyondDouble) {
  struct Case {
    const char* text;
    double want;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The exponent alone does not decide: 0.0001e309 is 1e305 and fits, although 309 is beyond
  // double. Exponents of twenty nines do not fit a 64-bit integer, and must still end as infinity
  // or zero by their sign; a zero mantissa stays zero whatever the exponent.
  const Case cases[] = {
      {"1e400", inf},
      {"-1e400", -inf},
      {"1.7976931348623159e308", inf},
      {"0.0001e309", 1e305},
      {"100000e-312", 1e-307},
      {"0.000001e-320", 0.0},
      {"1e99999999999999999999", inf},
      {"1e-99999999999999999999", 0.0},
      {"0e99999999999999999999", 0.0},
      {"4.9e-324", 4.9e-324},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto v = json::parse(c.text);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->as_number(), c.want);
  }
  // -0.0 == 0.0 holds, so a comparison would miss a lost sign; only signbit shows it.
  auto neg_zero = json::parse("-0");
  ASSERT_TRUE(neg_zero);
  EXPECT_TRUE(std::signbit(*neg_zero->as_number()));
  auto neg_tiny = json::parse("-1e-400");
  ASSERT_TRUE(neg_tiny);
  EXPECT_TRUE(std::signbit(*neg_tiny->as_number()));
}

TEST(Json, Get) {
  auto v = json::parse(R"({"a":{"b":[1,"x"]},"c":null})");
  ASSERT_TRUE(v);
  ASSERT_TRUE(v->get("a"));
  // Points into v, so v must stay alive and unchanged while b is used.
  const J* b = v->get("a")->get("b");
  ASSERT_TRUE(b && b->as_array());
  EXPECT_EQ(*b->as_array()->at(1).as_string(), "x");
  // A member that is present but null gives a pointer to a null value; a missing one gives
  // nullptr. Callers have to tell the two apart.
  ASSERT_TRUE(v->get("c"));
  EXPECT_TRUE(v->get("c")->is_null());
  EXPECT_EQ(v->get("missing"), nullptr);
  // get looks up object members only: an array is not indexed by "0", and numbers and strings give
  // nullptr as well.
  EXPECT_EQ(b->get("0"), nullptr);
  EXPECT_EQ(J(3).get("a"), nullptr);
  EXPECT_EQ(J("a").get("a"), nullptr);
  // Members iterate in byte order, not in text order.
  auto o = json::parse(R"({"b":1,"B":2,"a":3,"\u00e9":4})");
  ASSERT_TRUE(o && o->as_object());
  std::string order;
  for (const auto& [k, _] : *o->as_object()) order += k + ",";
  EXPECT_EQ(order, "B,a,b,\u00e9,");
}

TEST(Json, EscTable) {
  struct Case {
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"\b\t\u00e9", R"("\u0008\t)"
                     "\u00e9\""},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\n\r\x1f\x7f/", "\"\\n\\r\\u001f\x7f/\""},
      {std::string("\0", 1), R"("\u0000")"},
      {"\u3000\U0001F600", "\"\u3000\U0001F600\""},
      {"a\xff", "\"a\uFFFD\""},  // malformed bytes never reach a file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(json::esc(c.text), c.want);
  }
}

TEST(Json, EscapedTextReadsBack) {
  // The explicit length 3 keeps the leading NUL, which would otherwise end the string at once.
  // Malformed bytes are left out, as esc replaces them and they could not read back the same.
  const std::string texts[] = {"", "plain", "\"\\/\b\f\n\r\t", std::string("\0\x01\x1f", 3),
                               "\u00e9\u3000\U0001F600"};
  for (const auto& t : texts) {
    SCOPED_TRACE(t);
    // esc adds the quotes itself, so its result is a complete text for parse.
    auto v = json::parse(json::esc(t));
    ASSERT_TRUE(v);
    EXPECT_EQ(*v->as_string(), t);
  }
}

}  // namespace
