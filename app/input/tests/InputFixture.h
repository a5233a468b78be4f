#pragma once
// A key controller on fakes: the session's event stream, a focused app with
// one field, the pasteboard, input sources and a scripted engine.
#include <map>
#include <memory>
#include <string>

#include "FakeEngine.h"
#include "KeyController.h"
#include "Utf16.h"
#include "fake/FakeAccessibility.h"
#include "fake/FakeApp.h"
#include "fake/FakeEventSystem.h"
#include "fake/FakeInputSources.h"
#include "fake/FakePasteboard.h"
#include "fake/FakeWorkspace.h"
#include "fake/ManualLoop.h"
#include "fake/VirtualClock.h"

namespace Drovanel {

// Replies per code point; other keys pass.
class ScriptEngine : public DrovanelKit::FakeEngine {
 public:
  std::map<std::uint32_t, DrovanelKit::EngineEdit> replies;
  DrovanelKit::EngineEdit key(std::uint32_t codepoint, DrovanelKit::KeyFlags flags) override {
    FakeEngine::key(codepoint, flags);
    if (codepoint == 0) return {};
    auto it = replies.find(codepoint);
    return it == replies.end() ? DrovanelKit::EngineEdit{.passKey = true} : it->second;
  }
  // Keys the engine was given, without the word ends.
  std::string typed() const {
    std::string s;
    for (auto& k : keys)
      if (k.codepoint) s += static_cast<char>(k.codepoint);
    return s;
  }
};

struct InputFixture {
  DrovanelPlatform::VirtualClock clock;
  DrovanelPlatform::ManualLoop loop{clock};
  DrovanelPlatform::FakeEventSystem events;
  DrovanelPlatform::FakePasteboard pasteboard;
  DrovanelPlatform::FakeAccessibility access;
  DrovanelPlatform::FakeWorkspace workspace;
  DrovanelPlatform::FakeInputSources sources;
  DrovanelPlatform::FakeApp app{events, pasteboard, access, 10};
  AX ax{access, workspace, sources};
  DrovanelKit::AppPolicy policy;
  FocusTracker focus{ax, workspace, clock, [this] { return policy; }};
  ScriptEngine engine;
  DrovanelKit::KeyPipeline pipeline{engine};
  KeyController keys{pipeline, focus, {events, loop, sources}};

  InputFixture() {
    workspace.apps = {{10, "org.gnome.gedit", "Text Editor"}};
    workspace.frontmostPid = 10;
    sources.current = "com.apple.keylayout.ABC";
  }

  // US ANSI key codes of the letters used in tests.
  static std::uint16_t code(char c) {
    static const std::map<char, std::uint16_t> codes{
        {'a', 0}, {'s', 1}, {'d', 2},  {'f', 3},  {'h', 4},  {'g', 5},  {'z', 6},  {'x', 7},
        {'c', 8}, {'v', 9}, {'b', 11}, {'q', 12}, {'w', 13}, {'e', 14}, {'r', 15}, {' ', 49}};
    return codes.at(c);
  }
  static KeyEventValue down(char c, std::uint64_t flags = 0) {
    KeyEventValue e;
    e.keyCode = code(c);
    e.flags = flags;
    char16_t ch = static_cast<char16_t>(c);
    if ((flags & DrovanelPlatform::KeyEventFlag::shift) && c >= 'a' && c <= 'z') ch -= 32;
    e.text = std::u16string(1, ch);
    return e;
  }
  static KeyEventValue modifier(std::uint16_t keyCode, std::uint64_t flags) {
    KeyEventValue e;
    e.type = DrovanelPlatform::KeyEventType::flagsChanged;
    e.keyCode = keyCode;
    e.flags = flags;
    return e;
  }
  void type(std::string_view text) {
    for (char c : text) events.type(down(c));
  }
  std::string field() const { return app.utf8(); }
};

}  // namespace Drovanel
