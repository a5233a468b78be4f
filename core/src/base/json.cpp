/*
 * Parses JSON text into J values, walks the top-level members or elements of a text without
 * building them, and writes strings out as quoted literals. One cursor over the caller's bytes
 * drives all reading: val looks at the next character and hands over to array, object, string, lit
 * or number, and the containers call val again one level deeper. Each of these, on success, leaves
 * the cursor just past what it read. A failure at any level comes back as an empty optional or
 * false and ends the whole read, so parse never returns a partial value.
 */
#include "drovanel/base/json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "drovanel/base/utf8.h"

namespace drovanel_core::base::json {

// No conversion between kinds: a number 1 gives nullopt, which callers can tell apart from a
// stored false.
std::optional<bool> J::as_bool() const {
  if (const bool* b = std::get_if<bool>(&v_)) return *b;
  return std::nullopt;
}

std::optional<double> J::as_number() const {
  if (const double* d = std::get_if<double>(&v_)) return *d;
  return std::nullopt;
}

// Returns nullptr both when this value is not an object and when the key is absent. The pointer
// refers to the entry inside this value, so it lasts only as long as that entry does.
const J* J::get(std::string_view key) const {
  const Object* o = as_object();
  if (!o) return nullptr;
  auto it = o->find(key);
  return it == o->end() ? nullptr : &it->second;
}

// std::as_const selects the const overload; without it this function would call itself. Dropping
// const again is permitted because *this is non-const here.
J* J::get(std::string_view key) { return const_cast<J*>(std::as_const(*this).get(key)); }

namespace {

// Only gathers candidate characters: runs such as "1-2" or "e+" pass here and are turned down by
// number_form.
bool is_number_char(char32_t c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

int hex_digit(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Checks the accepted number form: sign, digits with an optional point (at
// least one digit), optional exponent with at least one digit.
bool number_form(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass while "", "+" and "."
  // fail. Leading zeros are accepted.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  // Anything left over fails: "1.2.3" stops at the second point, with i at 3 of 5.
  return i == s.size();
}

// For a well-formed number too large or too small for a double: whether its
// magnitude is at least 1 (then it overflowed, else it underflowed).
bool at_least_one(std::string_view s) {
  std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  long long int_digits = 0, digits = 0, first = -1;
  bool fraction = false;
  for (; i < s.size() && (is_digit(s[i]) || s[i] == '.'); ++i) {
    if (s[i] == '.') {
      fraction = true;
      continue;
    }
    // first is the index of the leading non-zero digit among all digits, the point not counted: in
    // "0.001e-400" it is 3.
    if (first < 0 && s[i] != '0') first = digits;
    ++digits;
    if (!fraction) ++int_digits;
  }
  if (first < 0) return false;
  long long exp = 0;
  bool neg = false;
  if (i < s.size()) {
    ++i;  // e or E
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    for (; i < s.size(); ++i) {
      // Stops growing once exp reaches a billion, so a very long exponent cannot overflow it.
      if (exp < 1'000'000'000) exp = exp * 10 + (s[i] - '0');
    }
  }
  // Power of ten of the first non-zero digit.
  long long power = int_digits - 1 - first + (neg ? -exp : exp);
  // For "1e400" power is 1 - 1 - 0 + 400 = 400, an overflow; for "0.001e-400" it is 1 - 1 - 3 -
  // 400 = -403, an underflow.
  return power >= 0;
}

// Reads over the text's bytes in place, decoding a scalar wherever a
// non-ASCII byte is met; an invalid sequence reads as U+FFFD.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  // Only white space may follow the value, so "1 2" fails as a whole.
  std::optional<J> top() {
    auto v = val(0);
    if (!v) return std::nullopt;
    skip_ws();
    if (i_ != s_.size()) return std::nullopt;
    return v;
  }

  // The members (or elements) of the container that is the whole text,
  // each value's text given to f and skipped over, nothing built.
  template <class F>
  bool members(char open, F&& f) {
    // f runs as soon as a value has been read, so earlier calls have already happened when a later
    // error makes this return false. A repeated key is reported each time it occurs.
    skip_ws();
    if (at_end() || s_[i_] != open) return false;
    const char close = open == '{' ? '}' : ']';
    ++i_;
    skip_ws();
    // The empty container is settled here because the loop demands a value after the opening
    // bracket and after each comma, which is also what rejects a trailing comma.
    if (!at_end() && s_[i_] == close) {
      ++i_;
    } else {
      for (;;) {
        std::optional<std::string> key;
        if (open == '{') {
          skip_ws();
          key = string();
          if (!key) return false;
          skip_ws();
          if (at_end() || s_[i_] != ':') return false;
          ++i_;
        }
        skip_ws();
        const std::size_t start = i_;
        // The container itself stands at depth 0, so depth 1 gives nested values the same limit as
        // in parse. Strings and numbers are still fully checked with keep false.
        if (!val(1, false)) return false;
        // The key view points at a local string and is valid only during the call; the value view
        // points into the input text and has no surrounding white space.
        f(key ? std::string_view(*key) : std::string_view(), s_.substr(start, i_ - start));
        skip_ws();
        if (at_end()) return false;
        const char32_t c = next();
        if (c == static_cast<char32_t>(close)) break;
        if (c != ',') return false;
      }
    }
    skip_ws();
    return i_ == s_.size();
  }

 private:
  bool at_end() const { return i_ >= s_.size(); }
  // The scalar at the read position and its length in bytes.
  char32_t peek(std::size_t& len) const {
    const auto b = static_cast<unsigned char>(s_[i_]);
    len = 1;
    if (b < 0x80) return b;
    return utf8::decode(s_, i_, len);
  }
  char32_t peek() const {
    std::size_t len;
    return peek(len);
  }
  // Needs !at_end(), as peek reads s_[i_] unchecked. A broken sequence still has length 1, so the
  // cursor moves on.
  char32_t next() {
    std::size_t len;
    const char32_t c = peek(len);
    i_ += len;
    return c;
  }

  // Accepts Unicode white space, not just the four JSON characters. U+FEFF is not part of it, so a
  // text starting with a byte order mark fails.
  void skip_ws() {
    std::size_t len;
    while (!at_end() && utf8::is_white_space(peek(len))) i_ += len;
  }

  // keep false: containers are read over but left empty.
  std::optional<J> val(int depth, bool keep = true) {
    skip_ws();
    if (at_end()) return std::nullopt;
    char32_t c = peek();
    // Bounds the recursion: containers at depths 0 to kMaxDepth - 1 are read, a deeper one fails
    // the whole text. Scalars are still allowed at depth kMaxDepth.
    if (depth >= kMaxDepth && (c == '[' || c == '{')) return std::nullopt;
    switch (c) {
      case '"': {
        auto s = string();
        if (!s) return std::nullopt;
        return J(std::move(*s));
      }
      case '[': return array(depth, keep);
      case '{': return object(depth, keep);
      case 't': return lit("true") ? std::optional<J>(true) : std::nullopt;
      case 'f': return lit("false") ? std::optional<J>(false) : std::nullopt;
      case 'n': return lit("null") ? std::optional<J>(J()) : std::nullopt;
      // A stray character such as "]" lands here too; number then finds no digits and fails.
      default: return number();
    }
  }

  std::optional<J> array(int depth, bool keep) {
    ++i_;
    Array out;
    skip_ws();
    if (!at_end() && s_[i_] == ']') {
      ++i_;
      return J(std::move(out));
    }
    for (;;) {
      auto v = val(depth + 1, keep);
      if (!v) return std::nullopt;
      if (keep) out.push_back(std::move(*v));
      skip_ws();
      if (at_end()) return std::nullopt;
      char32_t c = next();
      if (c == ']') return J(std::move(out));
      if (c != ',') return std::nullopt;
    }
  }

  std::optional<J> object(int depth, bool keep) {
    ++i_;
    Object out;
    skip_ws();
    if (!at_end() && s_[i_] == '}') {
      ++i_;
      return J(std::move(out));
    }
    for (;;) {
      skip_ws();
      auto key = string();
      if (!key) return std::nullopt;
      skip_ws();
      if (at_end() || s_[i_] != ':') return std::nullopt;
      ++i_;
      auto v = val(depth + 1, keep);
      if (!v) return std::nullopt;
      // A repeated key keeps its last value: {"a":1,"a":2} gives 2.
      if (keep) out.insert_or_assign(std::move(*key), std::move(*v));
      skip_ws();
      if (at_end()) return std::nullopt;
      char32_t c = next();
      if (c == '}') return J(std::move(out));
      if (c != ',') return std::nullopt;
    }
  }

  // ASCII words only: a byte compare matches what a scalar compare would.
  bool lit(std::string_view word) {
    // substr clips at the end of the text, so a cut-off "tru" compares unequal. No word boundary
    // is checked; in "truex" the leftover x fails in the caller.
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }

  std::optional<J> number() {
    const std::size_t start = i_;
    while (!at_end() && is_number_char(static_cast<unsigned char>(s_[i_]))) ++i_;
    std::string_view body = s_.substr(start, i_ - start);
    // Passing this check also means body is non-empty, which front() below needs.
    if (!number_form(body)) return std::nullopt;
    // from_chars does not accept a leading plus sign.
    if (body.front() == '+') body.remove_prefix(1);
    double d = 0;
    auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), d);
    // from_chars leaves d untouched when the value does not fit, so the result is chosen here:
    // "1e400" becomes infinity and "-1e-400" becomes -0.0.
    if (ec == std::errc::result_out_of_range) {
      d = at_least_one(body) ? std::numeric_limits<double>::infinity() : 0.0;
      if (body.front() == '-') d = -d;
    } else if (ec != std::errc() || ptr != body.data() + body.size()) {
      return std::nullopt;
    }
    return J(d);
  }

  // Four hexadecimal digits; one leading "+" is allowed. Any non-ASCII byte
  // among them fails, as its scalar would.
  std::optional<std::uint32_t> hex4() {
    if (s_.size() - i_ < 4) return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const auto c = static_cast<unsigned char>(s_[i_ + k]);
      // The plus takes one of the four places and adds nothing: "+12F" reads as 0x12F.
      if (k == 0 && c == '+') continue;
      int d = hex_digit(c);
      if (d < 0) return std::nullopt;
      v = v * 16 + static_cast<std::uint32_t>(d);
    }
    i_ += 4;
    return v;
  }

  std::optional<std::string> string() {
    if (at_end() || s_[i_] != '"') return std::nullopt;
    ++i_;
    std::string out;
    for (;;) {
      // A run of plain ASCII is copied whole.
      std::size_t run = i_;
      while (run < s_.size()) {
        const auto b = static_cast<unsigned char>(s_[run]);
        // Control characters do not end a run, so raw newlines and tabs inside a string are
        // accepted as they are.
        if (b >= 0x80 || b == '"' || b == '\\') break;
        ++run;
      }
      out.append(s_.data() + i_, run - i_);
      i_ = run;
      if (at_end()) return std::nullopt;
      char32_t c = next();
      if (c == '"') return out;
      if (c != '\\') {
        utf8::append(out, c);
        continue;
      }
      if (at_end()) return std::nullopt;
      c = next();
      switch (c) {
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          auto u = hex4();
          if (!u) return std::nullopt;
          std::uint32_t cp = *u;
          // A high surrogate is joined with a directly following low one: D83D and DE00 give
          // 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
          if (cp >= 0xD800 && cp <= 0xDBFF && s_.size() - i_ >= 2 && s_[i_] == '\\' &&
              s_[i_ + 1] == 'u') {
            std::size_t mark = i_;
            i_ += 2;
            auto low = hex4();
            if (!low) return std::nullopt;
            if (*low >= 0xDC00 && *low <= 0xDFFF) {
              cp = 0x10000 + (cp - 0xD800) * 0x400 + (*low - 0xDC00);
            } else {
              // Not a pair: go back so that the next turn of the loop reads the second escape on
              // its own. The lone high surrogate becomes kReplacement below.
              i_ = mark;
            }
          }
          utf8::append(out, utf8::is_scalar(cp) ? static_cast<char32_t>(cp) : utf8::kReplacement);
          break;
        }
        // Handles the escaped quote, backslash and slash, and lets unknown escapes stand for the
        // character itself: \q gives q.
        default: utf8::append(out, c);
      }
    }
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace

std::optional<J> parse(std::string_view text) { return Reader(text).top(); }

bool for_each_member(std::string_view text,
                     const std::function<void(std::string_view, std::string_view)>& f) {
  return Reader(text).members('{', f);
}

bool for_each_element(std::string_view text, const std::function<void(std::string_view)>& f) {
  return Reader(text).members('[', [&](std::string_view, std::string_view v) { f(v); });
}

// Appends to out without clearing it. Broken input bytes are written as U+FFFD.
void esc_into(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = 1;
    char32_t c = utf8::decode(text, i, len);
    i += len;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xF]);
        } else {
          utf8::append(out, c);
        }
    }
  }
  out.push_back('"');
}

std::string esc(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  esc_into(text, out);
  return out;
}

}  // namespace drovanel_core::base::json
