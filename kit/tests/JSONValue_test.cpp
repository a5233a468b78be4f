#include "JSONValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "JSONValuePrint.h"

namespace DrovanelKit {
namespace {

using Kind = JSONValue::Kind;

JSONValue parsed(std::string_view text) {
  std::optional<JSONValue> v = JSONValue::parse(text);
  EXPECT_TRUE(v.has_value()) << text;
  return v.value_or(JSONValue());
}

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JSONValue, ReadsNumbersAsIntegersOrDoubles) {
  struct Case {
    std::string_view text;
    Kind kind;
    double value;
  };
  const Case cases[] = {
      {"3", Kind::integer, 3},
      {"3.5", Kind::real, 3.5},
      {"3.0", Kind::real, 3},
      {"1e3", Kind::real, 1000},
      {"9223372036854775807", Kind::integer, 9223372036854775807.0},
      {"-9223372036854775808", Kind::integer, -9223372036854775808.0},
      {"9223372036854775808", Kind::real, 9223372036854775808.0},
      {"-0", Kind::integer, 0},
      {"-0.0", Kind::real, 0},
      {"1.7976931348623157e308", Kind::real, 1.7976931348623157e308},
      {"1e-400", Kind::real, 0},
  };
  for (const Case& c : cases) {
    JSONValue v = parsed(c.text);
    EXPECT_EQ(v.kind(), c.kind) << c.text;
    EXPECT_EQ(v.number(), c.value) << c.text;
  }
  EXPECT_EQ(parsed("9223372036854775807").int64(), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(parsed("true").kind(), Kind::boolean);
  EXPECT_EQ(parsed("true").number(), std::nullopt);
}

TEST(JSONValue, RefusesWhatIsNotJSON) {
  const std::string refused[] = {
      "",
      "nul",
      "[1,]",
      "{\"a\" 1}",
      "{1:2}",
      "01",
      "1.",
      ".5",
      "-",
      "1e",
      "+1",
      "NaN",
      "1e400",
      "-1e400",
      "1.7976931348623159e308",
      "\"a\nb\"",
      "\"\\x\"",
      "\"\\ud800\"",
      "\"\\udc00\\ud800\"",
      "\"\\ud800\\u0041\"",
      "\"\xff\"",
      "\"\xed\xa0\x80\"",
      "[\"\xc3\"]",
      "\"\\n\xff\"",
      "\xef\xbb\xbf"
      "1",
      "[1]\xff",
      "1 2",
      "[1] x",
      nested(65),
      "{\"a\":" + nested(64) + "}",
  };
  for (const std::string& text : refused) {
    EXPECT_EQ(JSONValue::parse(text), std::nullopt) << text;
  }
  EXPECT_TRUE(JSONValue::parse(nested(64)).has_value());
  EXPECT_TRUE(JSONValue::parse("{\"a\":" + nested(63) + "}").has_value());
}

TEST(JSONValue, ReadsStringsAndContainers) {
  JSONValue v =
      parsed(" {\"k\": [null, \"\\u00e9\\ud83d\\ude00\\/\"], \"k\": 2, \"\xed\x95\x9c\": {}}\n");
  ASSERT_NE(v["k"], nullptr);
  EXPECT_EQ(*v["k"], JSONValue(2)) << "a repeated key keeps its last value";
  ASSERT_NE(v["한"], nullptr);
  EXPECT_EQ(v["한"]->object()->size(), 0u);
  JSONValue s = parsed("\"\\u00e9\\ud83d\\ude00\\/\"");
  EXPECT_EQ(*s.string(), "\xc3\xa9\xf0\x9f\x98\x80/");
  const std::uint8_t bytes[] = {'[', '1', ']'};
  EXPECT_EQ(JSONValue::parse(std::span<const std::uint8_t>(bytes)), JSONValue(JSONValue::Array{1}));
}

TEST(JSONValue, Accessors) {
  const JSONValue s("x");
  const JSONValue arr(JSONValue::Array{1});
  EXPECT_EQ(JSONValue(3.0).int64(), 3);
  EXPECT_EQ(JSONValue(-8999999999999999.0).int64(), -8999999999999999);
  EXPECT_EQ(JSONValue(3.5).int64(), std::nullopt);
  EXPECT_EQ(JSONValue(1e16).int64(), std::nullopt);
  EXPECT_EQ(JSONValue(9e15).int64(), std::nullopt);
  EXPECT_EQ(JSONValue(std::nan("")).int64(), std::nullopt);
  EXPECT_EQ(s.int64(), std::nullopt);
  EXPECT_EQ(JSONValue(3).number(), 3.0);
  EXPECT_EQ(JSONValue(true).boolean(), true);
  EXPECT_EQ(JSONValue(1).boolean(), std::nullopt);
  EXPECT_EQ(*s.string(), "x");
  EXPECT_EQ(arr.string(), nullptr);
  EXPECT_EQ(s.array(), nullptr);
  EXPECT_EQ(arr.object(), nullptr);
  EXPECT_EQ(arr["a"], nullptr);
  EXPECT_EQ(JSONValue(JSONValue::Object{{"a", 1}})["b"], nullptr);
}

TEST(JSONValue, WritesCompactSortedBytes) {
  struct Case {
    JSONValue value;
    std::string_view bytes;
  };
  const Case cases[] = {
      {JSONValue(2.0), "2"},
      {JSONValue(-0.0), "0"},
      {JSONValue(2.5), "2.5"},
      {JSONValue(1e16), "1e+16"},
      {JSONValue(9e15), "9e+15"},
      {JSONValue(8999999999999999.0), "8999999999999999"},
      {JSONValue(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {JSONValue(0.1), "0.1"},
      {JSONValue("a/b \"q\" \\ \n\t\x01 한"), "\"a\\/b \\\"q\\\" \\\\ \\n\\t\\u0001 한\""},
      {JSONValue(JSONValue::Object{
           {"b",
            JSONValue::Array{JSONValue(), true, JSONValue(JSONValue::Object{{"z", 1}, {"y", 2}})}},
           {"a", "http://x"},
           {"\xed\x95\x9c", 1},
           {"B", false}}),
       "{\"B\":false,\"a\":\"http:\\/\\/x\",\"b\":[null,true,{\"y\":2,\"z\":1}],\"한\":1}"},
      {JSONValue(JSONValue::Array{}), "[]"},
      {JSONValue(JSONValue::Object{}), "{}"},
      {JSONValue(JSONValue::Array{1, std::nan("")}), "null"},
      {JSONValue(JSONValue::Object{{"a", std::numeric_limits<double>::infinity()}}), "null"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.data(), c.bytes) << c.bytes;
    EXPECT_EQ(c.value.description(), c.bytes);
  }
  EXPECT_EQ(JSONValue(std::nan("")).encode(), std::nullopt);
  // Invalid UTF-8 in a string built by code is written as U+FFFD.
  EXPECT_EQ(JSONValue(std::string("a\xff")).data(), "\"a\xef\xbf\xbd\"");
}

TEST(JSONValue, EqualityIsNumericAcrossIntegersAndDoubles) {
  const double nan = std::nan("");
  EXPECT_EQ(JSONValue(1), JSONValue(1.0));
  EXPECT_EQ(JSONValue(1.0), JSONValue(1));
  EXPECT_NE(JSONValue(nan), JSONValue(nan));
  EXPECT_NE(JSONValue(JSONValue::Array{nan}), JSONValue(JSONValue::Array{nan}));
  EXPECT_NE(JSONValue(1), JSONValue(true));
  EXPECT_NE(JSONValue(0), JSONValue());
  EXPECT_NE(JSONValue("1"), JSONValue(1));
  EXPECT_EQ(JSONValue(JSONValue::Array{1, "a"}), JSONValue(JSONValue::Array{1.0, "a"}));
  EXPECT_NE(JSONValue(JSONValue::Array{1}), JSONValue(JSONValue::Array{1, 1}));
  EXPECT_EQ(JSONValue(JSONValue::Object{{"a", 2}}), JSONValue(JSONValue::Object{{"a", 2.0}}));
  EXPECT_NE(JSONValue(JSONValue::Object{{"a", 2}}), JSONValue(JSONValue::Object{{"b", 2}}));
  EXPECT_NE(JSONValue(JSONValue::Object{}), JSONValue(JSONValue::Array{}));
  EXPECT_EQ(JSONValue(), JSONValue(nullptr));
}

TEST(JSONValue, RoundedAndSame) {
  struct Case {
    JSONValue value;
    JSONValue rounded;
  };
  const Case cases[] = {
      {JSONValue(-0.1236), JSONValue(-0.124)},
      {JSONValue(0.1234), JSONValue(0.123)},
      {JSONValue(0.0005), JSONValue(0.001)},
      {JSONValue(-0.0005), JSONValue(-0.001)},
      {JSONValue(7), JSONValue(7)},
      {JSONValue("0.1236"), JSONValue("0.1236")},
      {JSONValue(JSONValue::Array{0.1236, JSONValue(JSONValue::Object{{"x", 2.0004}})}),
       JSONValue(JSONValue::Array{0.124, JSONValue(JSONValue::Object{{"x", 2.0}})})},
      // The thousandfold of these is not finite: they stay as they are.
      {JSONValue(1e306), JSONValue(1e306)},
      {JSONValue(-1.7e308), JSONValue(-1.7e308)},
  };
  for (const Case& c : cases) {
    JSONValue r = c.value.rounded();
    EXPECT_EQ(r, c.rounded) << c.value.data();
    EXPECT_EQ(r.kind(), c.rounded.kind()) << c.value.data();
  }
  EXPECT_TRUE(JSONValue(1).same(JSONValue(1.0004)));
  EXPECT_FALSE(JSONValue(1).same(JSONValue(1.0006)));
  EXPECT_FALSE(JSONValue(1e306).same(JSONValue(2e306)));
  EXPECT_TRUE(JSONValue(1e306).same(JSONValue(1e306)));
  EXPECT_EQ(JSONValue(JSONValue::Object{{"v", 1e306}}).rounded().data(), "{\"v\":1e+306}");
}

struct Pair {
  std::int64_t a = 0;
  std::string b;

  JSONValue jsonValue() const { return JSONValue(JSONValue::Object{{"a", a}, {"b", b}}); }
  static std::optional<Pair> fromJSONValue(const JSONValue& v) {
    const JSONValue* a = v["a"];
    const JSONValue* b = v["b"];
    if (!a || !a->int64() || !b || !b->string()) return std::nullopt;
    return Pair{*a->int64(), *b->string()};
  }
  bool operator==(const Pair&) const = default;
};

struct Unwritable {
  JSONValue jsonValue() const { return JSONValue(std::nan("")); }
  static std::optional<Unwritable> fromJSONValue(const JSONValue&) { return Unwritable{}; }
};

TEST(JSONValue, FromAndDecodeTypesWithAJSONForm) {
  std::optional<JSONValue> v = JSONValue::from(Pair{5, "x/y"});
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->data(), "{\"a\":5,\"b\":\"x\\/y\"}");
  EXPECT_EQ(v->decode<Pair>(), (Pair{5, "x/y"}));
  EXPECT_EQ(JSONValue(3).decode<Pair>(), std::nullopt);
  EXPECT_EQ(JSONValue::from(Unwritable{}), std::nullopt);
}

}  // namespace
}  // namespace DrovanelKit
