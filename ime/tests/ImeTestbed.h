#pragma once
// One input method process for tests: a real session library on a
// temporary data directory, a manual loop on a virtual clock, an
// in-process bus, fake secure input and workspace, and a capturing log.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "BundleInfo.h"
#include "InputController.h"
#include "Keys.h"
#include "Log.h"
#include "Shared.h"
#include "drovanel/testing/temp_dir.h"
#include "fake/CapturingLogSink.h"
#include "fake/FakeNotificationBus.h"
#include "fake/FakeSecureInput.h"
#include "fake/FakeTextClient.h"
#include "fake/FakeWorkspace.h"
#include "fake/ManualLoop.h"
#include "fake/VirtualClock.h"

namespace DrovanelIMETest {

using namespace DrovanelIME;
using namespace DrovanelPlatform;

// The key code and shift state that type c on a US keyboard.
struct KeyPress {
  std::uint16_t keyCode;
  bool shift;
};

inline std::optional<KeyPress> keyFor(char32_t c) {
  if (c == U' ') return KeyPress{Keys::space, false};
  for (const Keys::KeyChars& k : Keys::table()) {
    if (k.keyCode >= 65) break;  // the keypad repeats characters
    if (k.unshifted == c) return KeyPress{k.keyCode, false};
    if (k.shifted == c) return KeyPress{k.keyCode, true};
  }
  return std::nullopt;
}

struct Testbed {
  drovanel_testing::TempDir dir;
  VirtualClock clock;
  ManualLoop loop{clock};
  FakeNotificationBus bus;
  FakeNotificationBus::Connection connection{bus, loop};
  FakeSecureInput secure;
  FakeWorkspace workspace;
  CapturingLogSink sink;
  Log log{"app.quillnest.drovanel.ime", "keys", sink};
  BundleInfo bundle{dir / "share", "drovanel-ime"};
  Shared shared{clock, connection, secure, bundle, dir / "data"};
  InputController::Statics statics{shared, workspace, log};

  void writeSettings(const std::string& json) {
    drovanel_testing::write_file(dir / "data/settings.json", json);
    shared.settingsChanged();
    clock.advance(Duration(1.0));
  }
  std::string dataFile(const std::string& name) { return dir / ("data/" + name); }
};

// Presses each key of keys on controller; a key the controller does not
// consume reaches the client as the application would type it.
inline void typeKeys(InputController& controller, FakeTextClient& client, std::string_view keys) {
  for (char c : keys) {
    const std::optional<KeyPress> k = keyFor(static_cast<unsigned char>(c));
    if (!k) continue;
    const InputEvent e = InputEvent::keyDown(k->keyCode, k->shift ? ModifierFlag::shift : 0u);
    if (!controller.handle(e, &client)) client.type(std::u16string(1, char16_t(c)));
  }
}

}  // namespace DrovanelIMETest
