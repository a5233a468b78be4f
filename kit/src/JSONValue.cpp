#include "JSONValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "drovanel/base/utf8.h"

namespace DrovanelKit {

namespace utf8 = drovanel_core::base::utf8;

namespace {

// Doubles at or above this magnitude are never read or written as integers.
constexpr double kWholeLimit = 9e15;

std::optional<std::int64_t> wholeValue(double d) {
  if (std::fabs(d) < kWholeLimit && std::round(d) == d) return static_cast<std::int64_t>(d);
  return std::nullopt;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  std::optional<JSONValue> document() {
    skipSpace();
    std::optional<JSONValue> v = value(0);
    skipSpace();
    if (!v || i_ != s_.size()) return std::nullopt;
    return v;
  }

 private:
  bool atEnd() const { return i_ >= s_.size(); }
  char peek() const { return atEnd() ? '\0' : s_[i_]; }

  void skipSpace() {
    while (!atEnd() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }

  bool literal(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }

  std::optional<JSONValue> value(int depth) {
    switch (peek()) {
      case 'n': return literal("null") ? std::optional<JSONValue>(JSONValue()) : std::nullopt;
      case 't': return literal("true") ? std::optional<JSONValue>(true) : std::nullopt;
      case 'f': return literal("false") ? std::optional<JSONValue>(false) : std::nullopt;
      case '"': {
        std::optional<std::string> s = string();
        return s ? std::optional<JSONValue>(std::move(*s)) : std::nullopt;
      }
      case '[': return depth < JSONValue::maxDepth ? array(depth + 1) : std::nullopt;
      case '{': return depth < JSONValue::maxDepth ? object(depth + 1) : std::nullopt;
      default: return number();
    }
  }

  // The items of an array or the members of an object up to close, each
  // read by item; false on any fault.
  template <class Item>
  bool items(char close, Item item) {
    ++i_;
    skipSpace();
    if (peek() == close) {
      ++i_;
      return true;
    }
    for (;;) {
      skipSpace();
      if (!item()) return false;
      skipSpace();
      if (peek() == close) {
        ++i_;
        return true;
      }
      if (peek() != ',') return false;
      ++i_;
    }
  }

  std::optional<JSONValue> array(int depth) {
    JSONValue::Array out;
    const bool ok = items(']', [&] {
      std::optional<JSONValue> v = value(depth);
      if (v) out.push_back(std::move(*v));
      return v.has_value();
    });
    return ok ? std::optional<JSONValue>(std::move(out)) : std::nullopt;
  }

  std::optional<JSONValue> object(int depth) {
    JSONValue::Object out;
    const bool ok = items('}', [&] {
      if (peek() != '"') return false;
      std::optional<std::string> key = string();
      if (!key) return false;
      skipSpace();
      if (peek() != ':') return false;
      ++i_;
      skipSpace();
      std::optional<JSONValue> v = value(depth);
      if (!v) return false;
      // Written documents come sorted, so the end is the place to try
      // first; a repeated key keeps its last value.
      const std::size_t before = out.size();
      auto it = out.try_emplace(out.end(), std::move(*key), std::move(*v));
      if (out.size() == before) it->second = std::move(*v);
      return true;
    });
    return ok ? std::optional<JSONValue>(std::move(out)) : std::nullopt;
  }

  std::optional<std::uint32_t> hex4() {
    if (s_.size() - i_ < 4) return std::nullopt;
    std::uint32_t u = 0;
    auto r = std::from_chars(s_.data() + i_, s_.data() + i_ + 4, u, 16);
    if (r.ec != std::errc() || r.ptr != s_.data() + i_ + 4) return std::nullopt;
    i_ += 4;
    return u;
  }

  // An escape after "\u": a scalar, or a surrogate pair of two escapes.
  std::optional<char32_t> unicodeEscape() {
    std::optional<std::uint32_t> hi = hex4();
    if (!hi) return std::nullopt;
    if (*hi >= 0xDC00 && *hi <= 0xDFFF) return std::nullopt;
    if (*hi < 0xD800 || *hi > 0xDBFF) return static_cast<char32_t>(*hi);
    if (!literal("\\u")) return std::nullopt;
    std::optional<std::uint32_t> lo = hex4();
    if (!lo || *lo < 0xDC00 || *lo > 0xDFFF) return std::nullopt;
    return static_cast<char32_t>(0x10000 + ((*hi - 0xD800) << 10) + (*lo - 0xDC00));
  }

  std::optional<std::string> string() {
    ++i_;
    std::string out;
    for (;;) {
      if (atEnd()) return std::nullopt;
      const char c = s_[i_++];
      if (c == '"') return out;
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        // The run of plain bytes up to the next quote, escape or control.
        std::size_t end = i_;
        while (end < s_.size() && s_[end] != '"' && s_[end] != '\\' &&
               static_cast<unsigned char>(s_[end]) >= 0x20) {
          ++end;
        }
        const std::string_view run = s_.substr(i_ - 1, end - i_ + 1);
        // Bytes outside strings are ASCII or fail the grammar.
        if (!ascii(run) && !utf8::valid(run)) return std::nullopt;
        out += run;
        i_ = end;
        continue;
      }
      if (atEnd()) return std::nullopt;
      switch (s_[i_++]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::optional<char32_t> u = unicodeEscape();
          if (!u) return std::nullopt;
          utf8::append(out, *u);
          break;
        }
        default: return std::nullopt;
      }
    }
  }

  static bool ascii(std::string_view run) {
    return std::all_of(run.begin(), run.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  std::size_t digits() {
    const std::size_t from = i_;
    while (!atEnd() && digit(s_[i_])) ++i_;
    return i_ - from;
  }

  std::optional<JSONValue> number() {
    const std::size_t start = i_;
    const bool negative = peek() == '-';
    if (negative) ++i_;
    const std::size_t intStart = i_;
    if (peek() == '0') {
      ++i_;
    } else if (digits() == 0) {
      return std::nullopt;
    }
    const std::string_view intPart = s_.substr(intStart, i_ - intStart);
    std::string_view fracPart;
    bool whole = true;
    if (peek() == '.') {
      ++i_;
      const std::size_t fracStart = i_;
      if (digits() == 0) return std::nullopt;
      fracPart = s_.substr(fracStart, i_ - fracStart);
      whole = false;
    }
    std::int64_t exponent = 0;
    if (peek() == 'e' || peek() == 'E') {
      ++i_;
      const bool expNegative = peek() == '-';
      if (peek() == '+' || peek() == '-') ++i_;
      const std::size_t expStart = i_;
      if (digits() == 0) return std::nullopt;
      for (char c : s_.substr(expStart, i_ - expStart)) {
        exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1'000'000'000);
      }
      if (expNegative) exponent = -exponent;
      whole = false;
    }
    const char* first = s_.data() + start;
    const char* last = s_.data() + i_;
    if (whole) {
      std::int64_t n = 0;
      auto r = std::from_chars(first, last, n);
      if (r.ec == std::errc() && r.ptr == last) return JSONValue(n);
    }
    double d = 0;
    auto r = std::from_chars(first, last, d);
    if (r.ec == std::errc() && r.ptr == last) return JSONValue(d);
    if (r.ec != std::errc::result_out_of_range) return std::nullopt;
    // Out of range: too large is not JSON we read; too small is zero.
    if (decimalExponent(intPart, fracPart, exponent) > 0) return std::nullopt;
    return JSONValue(negative ? -0.0 : 0.0);
  }

  // The power of ten of the first significant digit.
  static std::int64_t decimalExponent(std::string_view intPart, std::string_view fracPart,
                                      std::int64_t exponent) {
    const std::size_t lead = intPart.find_first_not_of('0');
    if (lead != std::string_view::npos) {
      return static_cast<std::int64_t>(intPart.size() - lead) - 1 + exponent;
    }
    const std::size_t fracLead = fracPart.find_first_not_of('0');
    return -static_cast<std::int64_t>(fracLead) - 1 + exponent;
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

void writeString(std::string_view s, std::string& out) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len = 1;
    const char32_t c = utf8::decode(s, i, len);
    i += len;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '/': out += "\\/"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 0xF];
        } else {
          utf8::append(out, c);
        }
    }
  }
  out += '"';
}

bool write(const JSONValue& v, std::string& out) {
  switch (v.kind()) {
    case JSONValue::Kind::boolean: out += *v.boolean() ? "true" : "false"; return true;
    case JSONValue::Kind::integer: out += std::to_string(*v.int64()); return true;
    case JSONValue::Kind::real: {
      const double d = *v.number();
      if (!std::isfinite(d)) return false;
      if (std::optional<std::int64_t> n = wholeValue(d)) {
        out += std::to_string(*n);
        return true;
      }
      char buf[32];
      auto r = std::to_chars(buf, buf + sizeof buf, d);
      out.append(buf, r.ptr);
      return true;
    }
    case JSONValue::Kind::string: writeString(*v.string(), out); return true;
    case JSONValue::Kind::array: {
      out += '[';
      bool first = true;
      for (const JSONValue& item : *v.array()) {
        if (!first) out += ',';
        first = false;
        if (!write(item, out)) return false;
      }
      out += ']';
      return true;
    }
    case JSONValue::Kind::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, item] : *v.object()) {
        if (!first) out += ',';
        first = false;
        writeString(key, out);
        out += ':';
        if (!write(item, out)) return false;
      }
      out += '}';
      return true;
    }
    case JSONValue::Kind::null: out += "null"; return true;
  }
  return false;
}

}  // namespace

std::optional<bool> JSONValue::boolean() const {
  if (const bool* b = std::get_if<bool>(&v_)) return *b;
  return std::nullopt;
}

std::optional<std::int64_t> JSONValue::int64() const {
  if (const std::int64_t* n = std::get_if<std::int64_t>(&v_)) return *n;
  if (const double* d = std::get_if<double>(&v_)) return wholeValue(*d);
  return std::nullopt;
}

std::optional<double> JSONValue::number() const {
  if (const double* d = std::get_if<double>(&v_)) return *d;
  if (const std::int64_t* n = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*n);
  return std::nullopt;
}

const JSONValue* JSONValue::operator[](std::string_view key) const {
  const Object* o = object();
  if (!o) return nullptr;
  auto it = o->find(key);
  return it == o->end() ? nullptr : &it->second;
}

std::optional<JSONValue> JSONValue::parse(std::string_view text) { return Reader(text).document(); }

std::optional<JSONValue> JSONValue::parse(std::span<const std::uint8_t> bytes) {
  return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::string> JSONValue::encode() const {
  std::string out;
  if (!write(*this, out)) return std::nullopt;
  return out;
}

std::string JSONValue::data() const { return encode().value_or("null"); }

JSONValue JSONValue::rounded() const {
  if (const double* d = std::get_if<double>(&v_)) {
    const double scaled = *d * 1000;
    // Beyond about 1.8e305 the thousandfold is infinite; such a double has
    // no decimals to round anyway.
    if (!std::isfinite(scaled)) return *this;
    return JSONValue(std::round(scaled) / 1000);
  }
  if (const Array* a = array()) {
    Array out;
    out.reserve(a->size());
    for (const JSONValue& item : *a) out.push_back(item.rounded());
    return JSONValue(std::move(out));
  }
  if (const Object* o = object()) {
    Object out;
    for (const auto& [key, item] : *o) out.emplace_hint(out.end(), key, item.rounded());
    return JSONValue(std::move(out));
  }
  return *this;
}

bool operator==(const JSONValue& a, const JSONValue& b) {
  std::optional<double> x = a.number();
  std::optional<double> y = b.number();
  if (x || y) return x && y && *x == *y;
  return a.v_ == b.v_;
}

}  // namespace DrovanelKit
