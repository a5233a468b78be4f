// Drives one composition on a real session against a client whose text is
// arbitrary UTF-16 (lone surrogates included) and which misbehaves as the
// input asks: short reads, a hidden mark, moved carets, edits of its own,
// a composition it ends. Nothing may crash, and every text the session is
// given must be valid UTF-8 (the session would drop it otherwise).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "IMEComposition.h"
#include "Log.h"
#include "Utf16.h"
#include "drovanel/base/utf8.h"
#include "fake/CapturingLogSink.h"
#include "fake/FakeTextClient.h"

using namespace DrovanelIME;
using namespace DrovanelPlatform;

namespace {

DrvSession* session() {
  static DrvSession* s = [] {
    const std::string dir = std::filesystem::temp_directory_path() / "drovanel-ime-fuzz";
    return drv_session_new("org.example.fuzz", dir.c_str(), nullptr);
  }();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CapturingLogSink sink(false);
  Log log("app.quillnest.drovanel.ime", "keys", sink);
  FakeTextClient client;
  std::size_t i = 0;
  auto next = [&]() -> std::uint8_t { return i < size ? data[i++] : 0; };

  // The client's text: pairs of bytes as UTF-16 units, up to a zero pair.
  std::u16string text;
  while (i + 1 < size && text.size() < 200) {
    const char16_t u = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    i += 2;
    if (u == 0) break;
    text += u;
  }
  client.setText(text);
  IMEComposition comp("org.example.fuzz", next() & 1, log);
  drv_terminated(session());

  auto at = [&](std::uint8_t arg) {
    return static_cast<std::int64_t>(arg % (client.text().size() + 1));
  };
  while (i < size) {
    const std::uint8_t op = next();
    const std::uint8_t arg = next();
    switch (op % 12) {
      case 0: comp.run(DRV_KEY_CHARACTER, 'a' + arg % 26u, 0, client, session(), arg >> 7); break;
      case 1: comp.run(DRV_KEY_SPACE, 32, 0, client, session(), DRV_MODE_AUTO); break;
      case 2: comp.run(DRV_KEY_BACKSPACE, 8, 0, client, session(), DRV_MODE_AUTO); break;
      case 3: comp.run(DRV_KEY_TOGGLE, 0, 0, client, session(), DRV_MODE_AUTO); break;
      case 4: comp.run(DRV_KEY_NAVIGATION + arg % 2, 0, 0, client, session(), DRV_MODE_AUTO); break;
      case 5: comp.switchLanguage(client, session()); break;
      case 6: comp.convertBeforeCaret(client, session()); break;
      case 7: comp.finishThen(true, client, session()); break;
      case 8: client.select(Range{at(arg), (arg >> 6) % 3}); break;
      case 9: client.edit(Range{at(arg), arg % 3}, u"\xD800x"); break;
      case 10: client.endComposition(); break;
      case 11:
        client.setShortActualRanges(arg & 1);
        client.setHidesMarkedText(arg & 2);
        client.setNoRanges(arg & 4);
        break;
    }
    if (const std::optional<IMEComposition::Span>& before = comp.beforeWord()) {
      if (!drovanel_core::base::utf8::valid(Utf16::toUtf8(before->text))) std::abort();
    }
  }
  comp.discard(session());
  return 0;
}
