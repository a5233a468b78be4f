// drovanel: command-line driver of the engine library, over its C interface.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drovanel/base/atomic_file.h"
#include "drovanel/base/utf8.h"
#include "drovanel/dv.h"
#include "drovanel/testing/key_script.h"
#include "drovanel/testing/screen.h"
#include "hangul/hangul.h"

namespace {

constexpr const char* kUsage =
    "usage: drovanel [options] <command>\n"
    "\n"
    "commands:\n"
    "  convert [--mode N]  convert the text on standard input (mode 0 automatic,\n"
    "                      1 all to Korean, 2 all to English)\n"
    "  type [--trace]      type each line of standard input key by key, as on a US\n"
    "                      keyboard with the Korean 2-set layout, and print the text\n"
    "                      that results; --trace prints every edit on standard error\n"
    "  info                print the engine version and the lexicon in use\n"
    "  compose KEYS...     print the Hangul composition of each key string\n"
    "\n"
    "options:\n"
    "  --data-dir DIR      read and write the user dictionary and statistics in DIR\n"
    "                      (default: none, nothing is written)\n"
    "  --pack FILE         load a signed lexicon pack\n"
    "  --rules FILE        load a signed rules file\n"
    "\n"
    "keys for type: letters (a capital means Shift), digits, punctuation and spaces\n"
    "are typed as they stand; each line ends with Enter. Commands in braces:\n"
    "  {B} Backspace   {T} language key   {TT} language key twice   {U} undo\n"
    "  {S} pause (settle the word)   {R} reset   {{ a literal {\n";

int fail(const std::string& msg) {
  std::fprintf(stderr, "drovanel: %s\n", msg.c_str());
  return 2;
}

const char* load_error(int32_t code) {
  switch (code) {
    case -1: return "cannot be opened or read";
    case -2: return "is malformed";
    case -3: return "has a signature that does not verify";
    case -4: return "needs a newer engine";
    case -5: return "has an invalid payload";
    case -6: return "has an unknown format version";
    default: return "was refused";
  }
}

struct Typist {
  DVEngine* h;
  bool trace;
  drovanel_testing::Screen screen;

  void report(std::string_view what, const DVEdit& e) {
    if (!trace) return;
    std::fprintf(stderr, "%-6.*s back=%u insert=\"%s\" pass=%u korean=%u composing=%u flags=%u\n",
                 static_cast<int>(what.size()), what.data(), e.back, e.insert, e.pass_key,
                 e.is_korean, e.composing, e.flags);
  }

  void show(std::string_view what, const DVEdit& e) {
    report(what, e);
    screen.apply(e.back, e.insert ? e.insert : "");
  }

  void key(char32_t c) {
    const DVEdit e = dv_key(h, c, drovanel_testing::key_script::shifted(c) ? DV_KEY_SHIFT : 0);
    std::string name;
    if (c == '\n') {
      name = "\\n";
    } else if (c == 8) {
      name = "{B}";
    } else {
      drovanel_core::base::utf8::append(name, c);
    }
    show(name, e);
    if (e.pass_key) screen.pass(c);
  }

  // Types one line; false with a message on a malformed command.
  bool line(std::string_view s, std::string& error) {
    using drovanel_testing::key_script::Action;
    const auto script =
        drovanel_testing::key_script::parse(s, drovanel_testing::key_script::Reading::Strict);
    if (!script.ok()) {
      error = script.error;
      return false;
    }
    for (const auto& step : script.steps) {
      switch (step.action) {
        case Action::Key: key(step.key); break;
        case Action::Backspace: key(8); break;
        case Action::Toggle: show("{T}", dv_toggle(h, false)); break;
        case Action::DoubleToggle:
          show("{T}", dv_toggle(h, false));
          show("{T2}", dv_toggle(h, true));
          break;
        case Action::Undo: show("{U}", dv_undo(h)); break;
        case Action::Settle: show("{S}", dv_settle(h)); break;
        case Action::Reset: dv_reset(h); break;
      }
    }
    key('\n');
    return true;
  }
};

std::string read_all(std::istream& in) {
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string take_heap(char* text) {
  std::string out = text ? text : "";
  dv_string_free(text);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  std::optional<std::string> data_dir, pack, rules;
  std::vector<std::string_view> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    auto value = [&](std::optional<std::string>& slot) {
      if (i + 1 >= args.size()) return false;
      slot = std::string(args[++i]);
      return true;
    };
    if (a == "-h" || a == "--help" || a == "help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--data-dir") {
      if (!value(data_dir)) return fail("--data-dir needs a directory");
    } else if (a == "--pack") {
      if (!value(pack)) return fail("--pack needs a file");
    } else if (a == "--rules") {
      if (!value(rules)) return fail("--rules needs a file");
    } else {
      rest.push_back(a);
    }
  }
  if (rest.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string_view cmd = rest[0];

  if (cmd == "compose") {
    for (std::size_t i = 1; i < rest.size(); ++i) {
      std::printf("%s\n", drovanel_core::hangul::compose(rest[i]).text.c_str());
    }
    return 0;
  }
  if (cmd != "convert" && cmd != "type" && cmd != "info") {
    return fail("unknown command '" + std::string(cmd) + "' (try --help)");
  }

  uint8_t mode = 0;
  bool trace = false;
  for (std::size_t i = 1; i < rest.size(); ++i) {
    if (cmd == "convert" && rest[i] == "--mode" && i + 1 < rest.size()) {
      const std::string m(rest[++i]);
      if (m != "0" && m != "1" && m != "2") return fail("--mode is 0, 1 or 2");
      mode = static_cast<uint8_t>(m[0] - '0');
    } else if (cmd == "type" && rest[i] == "--trace") {
      trace = true;
    } else {
      return fail("unexpected argument '" + std::string(rest[i]) + "'");
    }
  }

  if (data_dir && !drovanel_core::base::atomic_file::make_dirs(*data_dir)) {
    return fail("--data-dir " + *data_dir + " is not a directory and cannot be made one");
  }

  DVEngine* h = dv_engine_new(data_dir ? data_dir->c_str() : nullptr);
  struct Free {
    DVEngine* h;
    ~Free() { dv_engine_free(h); }
  } guard{h};

  if (pack) {
    const int32_t r = dv_load_pack(h, pack->c_str());
    if (r < 0) return fail("pack " + *pack + " " + load_error(r) + " (" + std::to_string(r) + ")");
  }
  if (rules) {
    const int32_t r = dv_load_rules(h, rules->c_str());
    if (r < 0)
      return fail("rules " + *rules + " " + load_error(r) + " (" + std::to_string(r) + ")");
  }

  if (cmd == "info") {
    std::printf("%s\n%s\n", dv_version(), take_heap(dv_pack_info_json(h)).c_str());
    return 0;
  }

  const std::string input = read_all(std::cin);
  if (!drovanel_core::base::utf8::valid(input)) return fail("standard input is not UTF-8");
  // The engine takes C strings: a NUL would end the text early.
  if (input.find('\0') != std::string::npos) return fail("standard input holds a NUL byte");

  if (cmd == "convert") {
    std::fputs(take_heap(dv_convert_text(h, input.c_str(), mode)).c_str(), stdout);
    return 0;
  }

  Typist typist{h, trace, {}};
  std::size_t start = 0;
  std::size_t lineno = 0;
  while (start < input.size()) {
    std::size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    ++lineno;
    std::string error;
    typist.screen.clear();
    if (!typist.line(std::string_view(input).substr(start, end - start), error)) {
      return fail("line " + std::to_string(lineno) + ": " + error);
    }
    std::string out = typist.screen.text();
    if (!out.empty() && out.back() == '\n') out.pop_back();
    std::printf("%s\n", out.c_str());
    start = end + 1;
  }
  return 0;
}
