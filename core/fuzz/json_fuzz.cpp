// Reads arbitrary bytes as JSON; a value that reads must write back to a text
// that reads as the same value.
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
#define FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
#endif

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "drovanel/base/json.h"

namespace {

namespace json = drovanel_core::base::json;

// Appends v to out as compact JSON, recursing into arrays and objects. The text may differ from
// the input, since only the value has to survive: [1.0, 2] is written as [1,2].
void write(const json::J& v, std::string& out) {
  switch (v.kind()) {
    case json::J::Kind::Null: out += "null"; break;
    case json::J::Kind::Bool: out += *v.as_bool() ? "true" : "false"; break;
    case json::J::Kind::Number: {
      double d = *v.as_number();
      // JSON has no word for infinity, and to_chars would write "inf". 1e999 exceeds the range of
      // a double, so it stands for an overflowing number that the parser read as infinity.
      if (std::isinf(d)) {
        out += d < 0 ? "-1e999" : "1e999";
      } else {
        char buf[64];
        // Without a precision, to_chars gives the shortest text that reads back to exactly the
        // same double, and that fits easily in 64 characters.
        auto r = std::to_chars(buf, buf + sizeof buf, d);
        out.append(buf, r.ptr);
      }
      break;
    }
    case json::J::Kind::String: json::esc_into(*v.as_string(), out); break;
    case json::J::Kind::Array: {
      out += '[';
      bool first = true;
      for (const auto& e : *v.as_array()) {
        if (!first) out += ',';
        first = false;
        write(e, out);
      }
      out += ']';
      break;
    }
    case json::J::Kind::Object: {
      out += '{';
      bool first = true;
      for (const auto& [k, e] : *v.as_object()) {
        if (!first) out += ',';
        first = false;
        json::esc_into(k, out);
        out += ':';
        write(e, out);
      }
      out += '}';
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto v = json::parse(text);
  // Refused input is a normal outcome; only accepted values go through the round trip.
  if (!v) return 0;
  std::string again;
  write(*v, again);
  auto w = json::parse(again);
  // A failed second read is tested first, so w is dereferenced only when it holds a value.
  if (!w || !(*w == *v)) std::abort();
  return 0;
}
