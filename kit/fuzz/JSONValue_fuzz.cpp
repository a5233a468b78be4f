// Reads arbitrary bytes as a JSON value; what reads must write bytes that
// read as an equal value and write the same bytes again, and must round.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "JSONValue.h"

using DrovanelKit::JSONValue;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::optional<JSONValue> v = JSONValue::parse(std::span<const std::uint8_t>(data, size));
  if (!v) return 0;
  std::optional<std::string> once = v->encode();
  if (!once) std::abort();
  std::optional<JSONValue> back = JSONValue::parse(*once);
  if (!back || !(*back == *v) || back->data() != *once) std::abort();
  const JSONValue rounded = v->rounded();
  std::optional<std::string> roundedText = rounded.encode();
  if (!roundedText || !v->same(*v)) std::abort();
  std::optional<JSONValue> roundedBack = JSONValue::parse(*roundedText);
  if (!roundedBack || !(*roundedBack == rounded)) std::abort();
  return 0;
}
