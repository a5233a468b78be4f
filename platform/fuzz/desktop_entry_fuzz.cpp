// The desktop-entry reader and the Exec quoting on arbitrary bytes: never
// a crash, values no longer than the input and always UTF-8, and a quoted
// argument that carries no control character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "drovanel/base/utf8.h"
#include "linux/DesktopEntry.h"

using namespace DrovanelPlatform::DesktopEntry;

namespace {

void check(const std::optional<std::string>& v, std::size_t size) {
  if (v && (v->size() > size || !drovanel_core::base::utf8::valid(*v))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const std::optional<Entry> e = parse(text)) {
    // The input's last bytes serve as a locale too.
    const std::string_view tail = text.substr(size > 12 ? size - 12 : 0);
    for (std::string_view locale :
         {std::string_view("ko_KR.UTF-8@x"), std::string_view("C"), std::string_view(""), tail}) {
      check(e->localized("Name", locale), size);
      check(e->localized("Comment", locale), size);
    }
    for (const char* key : {"Name", "Icon", "Exec", "Type", "Hidden", "Name[ko]"}) {
      check(e->value(key), size);
    }
    e->isTrue("Hidden");
  }
  if (const std::optional<std::string> arg = execArgument(text)) {
    if (arg->size() < 2 || arg->front() != '"' || arg->back() != '"') std::abort();
    for (char c : *arg) {
      if (static_cast<unsigned char>(c) < 0x20) std::abort();
    }
  }
  return 0;
}
