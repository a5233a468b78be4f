// A text client on IBus for the input method's test: one input context on
// the engine "app.quillnest.inputmethod.drovanel". It keeps a text buffer (caret at its end) from
// commit-text, the preedit and delete-surrounding-text, inserts the keys
// the engine does not consume, and with --surrounding sends the buffer
// after each change. Steps run in order; at the end it prints
// "text=<buffer>|preedit=<preedit>".
//   --name NAME           client name (before the context is made)
//   --surrounding         the surrounding-text capability
//   --purpose password    the content type of a password field
//   --type KEYS           press and release of each key (US layout)
//   --hangul              the Hangul key
//   --focus-out           the context loses the focus
//   --wait-file PATH      runs the loop until PATH exists (at most 20 s)
//   --print               prints the state now
#include <ibus.h>

#include <sys/stat.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

struct State {
  IBusInputContext* context = nullptr;
  std::u32string text;
  std::string preedit;
  bool surrounding = false;
};

std::string utf8(const std::u32string& s) {
  gchar* out = g_ucs4_to_utf8(reinterpret_cast<const gunichar*>(s.data()),
                              static_cast<glong>(s.size()), nullptr, nullptr, nullptr);
  std::string r = out ? out : "";
  g_free(out);
  return r;
}

std::u32string ucs4(const char* s) {
  glong n = 0;
  gunichar* out = g_utf8_to_ucs4_fast(s, -1, &n);
  std::u32string r(reinterpret_cast<char32_t*>(out), static_cast<std::size_t>(n));
  g_free(out);
  return r;
}

void pump() {
  // The engine's signals arrive shortly after its answer.
  for (int round = 0; round < 5; ++round) {
    while (g_main_context_iteration(nullptr, FALSE)) {}
    g_usleep(2000);
  }
  while (g_main_context_iteration(nullptr, FALSE)) {}
}

void sendSurrounding(State& s) {
  if (!s.surrounding) return;
  const std::string t = utf8(s.text);
  const auto caret = static_cast<guint>(s.text.size());
  ibus_input_context_set_surrounding_text(s.context, ibus_text_new_from_string(t.c_str()), caret,
                                          caret);
}

void onCommit(IBusInputContext*, IBusText* text, gpointer data) {
  auto& s = *static_cast<State*>(data);
  s.text += ucs4(ibus_text_get_text(text));
  sendSurrounding(s);
}

void onPreedit(IBusInputContext*, IBusText* text, guint, gboolean visible, gpointer data) {
  static_cast<State*>(data)->preedit = visible ? ibus_text_get_text(text) : "";
}

void onHide(IBusInputContext*, gpointer data) { static_cast<State*>(data)->preedit.clear(); }

void onDelete(IBusInputContext*, gint offset, guint n, gpointer data) {
  auto& s = *static_cast<State*>(data);
  const long start = static_cast<long>(s.text.size()) + offset;
  if (start < 0 || start + static_cast<long>(n) > static_cast<long>(s.text.size())) return;
  s.text.erase(static_cast<std::size_t>(start), n);
  sendSurrounding(s);
}

// Linux key codes of the US layout's keys.
guint keycodeOf(char c) {
  static const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static const guint starts[] = {2, 16, 30, 43};
  if (c == ' ') return 57;
  for (int r = 0; r < 4; ++r) {
    if (const char* p = std::strchr(rows[r], c)) return starts[r] + static_cast<guint>(p - rows[r]);
  }
  return 0;
}

void press(State& s, guint keysym, guint keycode, char32_t typed) {
  const gboolean eaten = ibus_input_context_process_key_event(s.context, keysym, keycode, 0);
  pump();
  if (!eaten && typed) {
    s.text += typed;
    sendSurrounding(s);
    pump();
  }
  ibus_input_context_process_key_event(s.context, keysym, keycode, IBUS_RELEASE_MASK);
  pump();
}

void print(const State& s) {
  std::printf("text=%s|preedit=%s\n", utf8(s.text).c_str(), s.preedit.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  ibus_init();
  IBusBus* bus = ibus_bus_new();
  if (!ibus_bus_is_connected(bus)) {
    std::fputs("ibus_test_client: no IBus daemon\n", stderr);
    return 1;
  }
  State s;
  std::string name = "drovanel-test";
  guint caps = IBUS_CAP_PREEDIT_TEXT | IBUS_CAP_FOCUS;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--name" && i + 1 < argc) {
      name = argv[++i];
    } else if (a == "--surrounding") {
      s.surrounding = true;
      caps |= IBUS_CAP_SURROUNDING_TEXT;
    } else {
      break;
    }
  }
  s.context = ibus_bus_create_input_context(bus, name.c_str());
  if (!s.context) {
    std::fputs("ibus_test_client: no input context\n", stderr);
    return 1;
  }
  g_signal_connect(s.context, "commit-text", G_CALLBACK(onCommit), &s);
  g_signal_connect(s.context, "update-preedit-text", G_CALLBACK(onPreedit), &s);
  g_signal_connect(s.context, "hide-preedit-text", G_CALLBACK(onHide), &s);
  g_signal_connect(s.context, "delete-surrounding-text", G_CALLBACK(onDelete), &s);
  ibus_input_context_set_capabilities(s.context, caps);
  for (int k = i; k < argc; ++k) {
    if (std::string_view(argv[k]) == "--purpose" && k + 1 < argc &&
        std::string_view(argv[k + 1]) == "password") {
      ibus_input_context_set_content_type(s.context, IBUS_INPUT_PURPOSE_PASSWORD, 0);
    }
  }
  // The daemon gives a context its engine once it has the focus.
  ibus_input_context_focus_in(s.context);
  // Called and awaited: the daemon answers once the engine is there, when
  // it may have had to start the component first.
  GError* error = nullptr;
  GVariant* reply =
      g_dbus_proxy_call_sync(G_DBUS_PROXY(s.context), "SetEngine",
                             g_variant_new("(s)", "app.quillnest.inputmethod.drovanel"),
                             G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
  if (!reply) {
    std::fprintf(stderr, "ibus_test_client: no engine: %s\n", error->message);
    return 1;
  }
  g_variant_unref(reply);
  pump();
  sendSurrounding(s);
  pump();
  for (; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--type" && i + 1 < argc) {
      for (const char* p = argv[++i]; *p; ++p) {
        press(s, static_cast<guchar>(*p), keycodeOf(*p), static_cast<char32_t>(*p));
      }
    } else if (a == "--hangul") {
      press(s, IBUS_KEY_Hangul, 122, 0);
    } else if (a == "--focus-out") {
      ibus_input_context_focus_out(s.context);
      pump();
    } else if (a == "--purpose") {
      ++i;
    } else if (a == "--wait-file" && i + 1 < argc) {
      const char* path = argv[++i];
      struct stat st;
      for (int n = 0; n < 2000 && stat(path, &st) != 0; ++n) pump();
    } else if (a == "--print") {
      print(s);
    } else {
      std::fprintf(stderr, "ibus_test_client: unknown step %s\n", argv[i]);
      return 2;
    }
  }
  print(s);
  g_object_unref(s.context);
  g_object_unref(bus);
  return 0;
}
