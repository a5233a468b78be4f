// drovanel: command-line driver of the engine library, over its C interface.
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "drovanel/base/atomic_file.h"
#include "drovanel/base/data_dir.h"
#include "drovanel/base/utf8.h"
#include "drovanel/dv.h"
#include "drovanel/testing/key_script.h"
#include "drovanel/testing/screen.h"
#include "hangul/hangul.h"
#include "linux/PulseAudioOutput.h"
#include "sound/wav.h"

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
    "  sound render RECIPE -o OUT.wav [--kind press|wide|release] [--variant N]\n"
    "                      [--tune FILE] [--material NAME]\n"
    "                      write one key sound of the recipe file as a WAV file\n"
    "  sound play RECIPE [--keys TEXT] [--tune FILE] [--material NAME]\n"
    "                      play TEXT (default \"hello world\") at 8 keys a second\n"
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

// Prints one line on standard error and gives exit status 2, used for refused arguments, bad input
// and failed loads or output. finish() gives 1 instead, so a script can tell unsaved words from a
// failed command.
int fail(const std::string& msg) {
  std::fprintf(stderr, "drovanel: %s\n", msg.c_str());
  return 2;
}

// The exit flush: words that could not be saved are a warning and exit 1.
int finish(DVEngine* h) {
  const char* why = nullptr;
  switch (dv_finish(h)) {
    case DV_SAVED: return 0;
    case DV_SAVE_PENDING: why = "the data folder stayed locked by another program"; break;
    case DV_SAVE_UNREADABLE:
      why = "user_dict.json cannot be read (no regular file, or above 64 MiB)";
      break;
    case DV_SAVE_NO_FOLDER: why = "the data folder is not a folder of this user"; break;
    case DV_SAVE_LOCK_REFUSED: why = ".lock is a link, folder or FIFO, or another user's"; break;
    default: why = "the data folder cannot be written"; break;
  }
  std::fprintf(stderr, "drovanel: warning: words could not be saved: %s\n", why);
  return 1;
}

// The texts complete a sentence begun by the caller: -2 for a pack x gives "pack x is malformed
// (-2)".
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

// Plays the part of a text field for the engine: edits that come back are applied to the screen,
// and keys the engine passes on are typed into it. Each engine call that returns an edit goes
// through show(), which keeps screen and trace in step.
struct Typist {
  DVEngine* h;
  bool trace;
  drovanel_testing::Screen screen;

  void report(std::string_view what, const DVEdit& e) {
    if (!trace) return;
    // The precision is given because a string_view need not end in a NUL; the name is padded to
    // six columns. Standard output stays free for the resulting text.
    std::fprintf(stderr, "%-6.*s back=%u insert=\"%s\" pass=%u korean=%u composing=%u flags=%u\n",
                 static_cast<int>(what.size()), what.data(), e.back, e.insert, e.pass_key,
                 e.is_korean, e.composing, e.flags);
  }

  void show(std::string_view what, const DVEdit& e) {
    report(what, e);
    // A null insert stands for no text.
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
    // The edit comes first, so a passed key lands after the text the engine inserted.
    if (e.pass_key) screen.pass(c);
  }

  // Types one line; false with a message on a malformed command.
  bool line(std::string_view s, std::string& error) {
    using drovanel_testing::key_script::Action;
    // The whole line is parsed before its first key is sent, so a malformed command leaves the
    // engine and screen untouched by that line.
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
          // A double press is two engine calls: the first as for a single press, the second marked
          // as the repeat. Both edits are applied.
          show("{T}", dv_toggle(h, false));
          show("{T2}", dv_toggle(h, true));
          break;
        case Action::Undo: show("{U}", dv_undo(h)); break;
        case Action::Settle: show("{S}", dv_settle(h)); break;
        // Yields no edit, so the text on the screen stays.
        case Action::Reset: dv_reset(h); break;
      }
    }
    // The closing Enter goes through the engine like any key, so it can act on the last word;
    // main() takes the line break off again.
    key('\n');
    return true;
  }
};

std::string read_all(std::istream& in) {
  // Reads through the stream buffer, so spaces and line breaks are kept as they are.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Takes ownership of a string from the engine: copies it, then frees it, so the caller must not
// use the pointer again. A null gives an empty string.
std::string take_heap(char* text) {
  std::string out = text ? text : "";
  dv_string_free(text);
  return out;
}

namespace sound_cmd {

constexpr std::uint32_t kPlayRate = 48000;
constexpr auto kKeyInterval = std::chrono::milliseconds(125);  // 8 keys a second
// Shorter than the 125 ms between keys, so each release is played before the next press.
constexpr auto kReleaseAfter = std::chrono::milliseconds(60);
constexpr auto kTail = std::chrono::milliseconds(500);  // the longest sound and a margin
// Used both as the kind for dv_sound_render and as the row for dv_mixer_play.
constexpr uint8_t kRowPress = 0, kRowWide = 1, kRowRelease = 2;
constexpr uint64_t kStartedFrames = kPlayRate / 10;  // 100 ms pulled: the device runs
// After this wait playing goes on even if the device has not pulled enough yet.
constexpr auto kStartWait = std::chrono::seconds(3);

// recipe holds the file's text and recipe_path its name for messages. tune is first the path from
// the command line, and after parse() the text of that file.
struct Options {
  std::string verb, recipe_path, recipe;
  std::optional<std::string> out, tune, material;
  uint8_t kind = kRowPress;
  uint32_t variant = 0;
  std::string keys = "hello world";
};

// A text file whole; false with a message when it cannot be read or is not
// UTF-8 text.
bool read_text(const std::string& path, const char* what, std::string& out, std::string& error) {
  namespace atomic_file = drovanel_core::base::atomic_file;
  if (atomic_file::read(path, out) != atomic_file::Read::Ok) {
    error = std::string(what) + " " + path + " cannot be read";
    return false;
  }
  // The text is later handed over as a C string, which a NUL would cut short.
  if (!drovanel_core::base::utf8::valid(out) || out.find('\0') != std::string::npos) {
    error = std::string(what) + " " + path + " is not UTF-8 text";
    return false;
  }
  return true;
}

// Fills o from the arguments, where rest[0] is "sound" itself, and then reads the files. On false,
// error holds the message and o may be partly filled.
bool parse(const std::vector<std::string_view>& rest, Options& o, std::string& error) {
  if (rest.size() < 3 || (rest[1] != "render" && rest[1] != "play")) {
    error = "sound needs render or play and a recipe file (try --help)";
    return false;
  }
  o.verb = std::string(rest[1]);
  o.recipe_path = std::string(rest[2]);
  const bool render = o.verb == "render";
  for (std::size_t i = 3; i < rest.size(); ++i) {
    const std::string_view a = rest[i];
    // Every option here takes a value, so a last word without one is refused whatever it is: a
    // closing --tune is reported as unexpected.
    if (i + 1 >= rest.size()) {
      error = "unexpected argument '" + std::string(a) + "'";
      return false;
    }
    const std::string_view v = rest[++i];
    // Options of the other verb match no branch and end in the final error, so play refuses -o and
    // render refuses --keys.
    if (render && a == "-o") {
      o.out = std::string(v);
    } else if (render && a == "--kind") {
      if (v == "press") {
        o.kind = kRowPress;
      } else if (v == "wide") {
        o.kind = kRowWide;
      } else if (v == "release") {
        o.kind = kRowRelease;
      } else {
        error = "--kind is press, wide or release";
        return false;
      }
    } else if (render && a == "--variant") {
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.variant);
      // The whole value must be used up: "12x" stops at the x and is refused, "-1" does not parse
      // as unsigned, and 4294967296 is out of range.
      if (ec != std::errc() || end != v.data() + v.size()) {
        error = "--variant is a number from 0 to 4294967295";
        return false;
      }
    } else if (a == "--tune") {
      o.tune = std::string(v);
    } else if (a == "--material") {
      o.material = std::string(v);
    } else if (!render && a == "--keys") {
      o.keys = std::string(v);
    } else {
      error = "unexpected argument '" + std::string(a) + "'";
      return false;
    }
  }
  // Checked before any file is read.
  if (render && !o.out) {
    error = "sound render needs -o OUT.wav";
    return false;
  }
  if (!read_text(o.recipe_path, "recipe", o.recipe, error)) return false;
  if (o.tune) {
    std::string text;
    if (!read_text(*o.tune, "tuning", text, error)) return false;
    o.tune = text;
  }
  return true;
}

// The pointer lasts only as long as the optional it came from; null stands for an option that was
// not given.
const char* c_str(const std::optional<std::string>& s) { return s ? s->c_str() : nullptr; }

int render(const Options& o) {
  // Sized for the longest sound; the call returns the number of frames used, and the rest is cut
  // off before writing.
  std::vector<float> frames(dv_sound_max_frames());
  const int32_t n =
      dv_sound_render(o.recipe.c_str(), o.kind, o.variant, c_str(o.tune), c_str(o.material),
                      frames.data(), static_cast<uint32_t>(frames.size()));
  // Tested before n <= 0, so that a malformed recipe gets its own message.
  if (n == DV_SOUND_BAD_RECIPE) return fail("recipe " + o.recipe_path + " is not a JSON object");
  if (n <= 0) return fail("recipe " + o.recipe_path + " has no sound of this kind");
  frames.resize(static_cast<std::size_t>(n));
  const std::vector<uint8_t> bytes = drovanel_core::sound::wav(frames);
  const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  namespace atomic_file = drovanel_core::base::atomic_file;
  if (!atomic_file::write_path(*o.out, data, atomic_file::kPublicMode)) {
    return fail("cannot write " + *o.out);
  }
  return 0;
}

int play(const Options& o) {
  DVMixer* m = dv_mixer_new(kPlayRate);
  // Declared before the output, so on any return the output is destroyed first and the mixer its
  // callback uses goes last.
  struct Free {
    DVMixer* m;
    ~Free() { dv_mixer_free(m); }
  } guard{m};
  if (dv_mixer_bank_add_recipe(m, o.recipe.c_str(), c_str(o.tune), c_str(o.material)) < 0) {
    return fail("recipe " + o.recipe_path + " is not a JSON object");
  }
  // The recipe is added and committed before the output starts, so the sounds are in place when
  // the callback first renders.
  dv_mixer_bank_commit(m);
  DrovanelPlatform::PulseAudioOutput out;
  // Written by the output's callback while this function polls it, hence atomic. It is only a
  // counter and orders no other data, so relaxed additions are enough.
  std::atomic<uint64_t> pulled{0};
  if (!out.start(kPlayRate, [m, &pulled](float* lr, uint32_t n) {
        dv_mixer_render_interleaved(m, lr, n);
        pulled.fetch_add(n, std::memory_order_relaxed);
      })) {
    return fail("no sound output: " + out.error());
  }
  // The first request only fills the buffer; some devices start to pull
  // later.
  auto at = std::chrono::steady_clock::now();
  // Waits for 48000 / 10 = 4800 frames, or for 3 s at most.
  while (pulled.load() < kStartedFrames && std::chrono::steady_clock::now() < at + kStartWait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The schedule starts after the wait, so the first keys are not already late.
  at = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < o.keys.size();) {
    std::size_t len;
    // Steps by code point, so a character of several bytes makes one key press.
    const char32_t c = drovanel_core::base::utf8::decode(o.keys, i, len);
    i += len;
    std::this_thread::sleep_until(at);
    dv_mixer_play(m, c == ' ' ? kRowWide : kRowPress, 0, 0, 1);
    std::this_thread::sleep_until(at + kReleaseAfter);
    dv_mixer_play(m, kRowRelease, 0, 0, 1);
    // Times are absolute, counted from the start, so late wake-ups do not add up: the key at index
    // 4 is due at 500 ms.
    at += kKeyInterval;
  }
  // at already lies one interval after the last press, so the output runs 125 + 500 = 625 ms from
  // that press.
  std::this_thread::sleep_until(at + kTail);
  out.stop();  // before the mixer goes: no render overlaps its end
  return 0;
}

int run(const std::vector<std::string_view>& rest) {
  Options o;
  std::string error;
  if (!parse(rest, o, error)) return fail(error);
  return o.verb == "render" ? render(o) : play(o);
}

}  // namespace sound_cmd

}  // namespace

int main(int argc, char** argv) {
  // Global options are taken out wherever they stand, before or after the command; the other words
  // keep their order in rest, with the command first.
  std::vector<std::string_view> args(argv + 1, argv + argc);
  std::optional<std::string> data_dir, pack, rules;
  std::vector<std::string_view> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    // Moves i past the value, so the loop does not read it as an option. At the end of the
    // arguments it returns false and leaves the slot empty.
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
  // A missing command is an error, so the usage goes to standard error with status 2, while --help
  // prints it on standard output with 0.
  if (rest.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string_view cmd = rest[0];

  // compose and sound return before the engine is created, so they neither open the data directory
  // nor load a pack or rules.
  if (cmd == "compose") {
    for (std::size_t i = 1; i < rest.size(); ++i) {
      std::printf("%s\n", drovanel_core::hangul::compose(rest[i]).text.c_str());
    }
    return 0;
  }
  if (cmd == "sound") return sound_cmd::run(rest);
  if (cmd != "convert" && cmd != "type" && cmd != "info") {
    return fail("unknown command '" + std::string(cmd) + "' (try --help)");
  }

  uint8_t mode = 0;
  bool trace = false;
  for (std::size_t i = 1; i < rest.size(); ++i) {
    // A --mode without a value falls through to the unexpected argument message.
    if (cmd == "convert" && rest[i] == "--mode" && i + 1 < rest.size()) {
      const std::string m(rest[++i]);
      if (m != "0" && m != "1" && m != "2") return fail("--mode is 0, 1 or 2");
      // The check above leaves a single digit, so '2' - '0' gives 2.
      mode = static_cast<uint8_t>(m[0] - '0');
    } else if (cmd == "type" && rest[i] == "--trace") {
      trace = true;
    } else {
      return fail("unexpected argument '" + std::string(rest[i]) + "'");
    }
  }

  if (data_dir && !drovanel_core::base::utf8::valid(*data_dir)) {
    return fail("--data-dir: the folder name is not UTF-8");
  }
  if (data_dir) {
    // Opened before the engine, so an unusable folder stops the command here instead of ending in
    // a warning when the words are saved.
    if (const auto opened = drovanel_core::base::data_dir::open(*data_dir); !opened.usable) {
      return fail("--data-dir: " + opened.error);
    }
  }

  DVEngine* h = dv_engine_new(data_dir ? data_dir->c_str() : nullptr);
  // Frees the engine on each return below, the failures included. In return finish(h) the flush
  // runs first and the engine is freed after it.
  struct Free {
    DVEngine* h;
    ~Free() { dv_engine_free(h); }
  } guard{h};

  if (pack) {
    const int32_t r = dv_load_pack(h, pack->c_str());
    // Only negative results are refusals. The number is printed with the text, since codes without
    // their own text share "was refused".
    if (r < 0) return fail("pack " + *pack + " " + load_error(r) + " (" + std::to_string(r) + ")");
  }
  if (rules) {
    const int32_t r = dv_load_rules(h, rules->c_str());
    if (r < 0)
      return fail("rules " + *rules + " " + load_error(r) + " (" + std::to_string(r) + ")");
  }

  // Comes after the loads, so it describes a pack given with --pack, and before standard input is
  // read, so it does not wait for any.
  if (cmd == "info") {
    std::printf("%s\n%s\n", dv_version(), take_heap(dv_pack_info_json(h)).c_str());
    return finish(h);
  }

  // The input is read and checked whole, so a bad byte near the end is refused before anything is
  // converted or typed.
  const std::string input = read_all(std::cin);
  if (!drovanel_core::base::utf8::valid(input)) return fail("standard input is not UTF-8");
  // The engine takes C strings: a NUL would end the text early.
  if (input.find('\0') != std::string::npos) return fail("standard input holds a NUL byte");

  if (cmd == "convert") {
    // No line break is added: the output ends as the converted text does.
    std::fputs(take_heap(dv_convert_text(h, input.c_str(), mode)).c_str(), stdout);
    return finish(h);
  }

  Typist typist{h, trace, {}};
  std::size_t start = 0;
  std::size_t lineno = 0;
  // A final line break makes no extra line: "a\n" and "a" both give one. An empty line in between
  // types only Enter and prints an empty line.
  while (start < input.size()) {
    std::size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    ++lineno;
    std::string error;
    // Only the screen starts afresh; the engine keeps its state from line to line.
    typist.screen.clear();
    // Stops at the first malformed line; the results of earlier lines have been printed by then.
    if (!typist.line(std::string_view(input).substr(start, end - start), error)) {
      return fail("line " + std::to_string(lineno) + ": " + error);
    }
    std::string out = typist.screen.text();
    // Removes the one line break left by the closing Enter, since printf adds its own. If the
    // engine did not pass Enter on, there may be none.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    std::printf("%s\n", out.c_str());
    start = end + 1;
  }
  // Pushes the text out before finish() can print its warning on standard error, so the two appear
  // in order.
  std::fflush(stdout);
  return finish(h);
}
