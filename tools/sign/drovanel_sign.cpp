// drovanel-sign: writes signed lexicon packs and rules files, and makes the
// key pair they are signed with.
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "drovanel/base/atomic_file.h"
#include "sign.h"
#include "signed/pack.h"

namespace {

namespace sign = drovanel_tools::sign;
namespace pack = drovanel_core::pack;

// Command-line front end for key generation and signing. main splits the arguments into options
// and plain arguments, then hands them to keygen or sign_file, which do the file work and leave
// the cryptography to the sign library. Nothing is written to the output of a signing command
// until the library has accepted the input. Exit status is 0 for success, 1 for a failure reported
// through fail, and 2 when the command is absent or unknown.
const char kUsage[] =
    "usage:\n"
    "  drovanel-sign keygen OUT.key OUT.pub [--force]\n"
    "  drovanel-sign pack --key KEY --payload PAYLOAD [--version N] --out FILE.dvpk\n"
    "  drovanel-sign rules --key KEY --rules TEXT --out FILE.dvrp\n"
    "\n"
    "keygen  makes a new Ed25519 key pair. OUT.key holds the private seed and is\n"
    "        created with mode 0600; OUT.pub holds the public key. Existing files\n"
    "        are never replaced unless --force is given.\n"
    "pack    signs a lexicon payload (DVLX) as a pack. Version, min_engine and\n"
    "        built_unix of the header come from the payload's META, which must\n"
    "        hold all three; --version (a number or Y.M.D.N) must then match.\n"
    "rules   signs a rules text. Version, min_engine and built_unix come from\n"
    "        its settings lines, which must set all three.\n"
    "\n"
    "Key files: one line of 64 hex digits, the 32-byte Ed25519 seed (OUT.key)\n"
    "or the 32-byte public key (OUT.pub). The private key file must not be\n"
    "readable by group or others. Output is deterministic: the same input and\n"
    "key give the same bytes. Outputs are written atomically.\n";

// Returns the exit status, so a caller can report and leave in one statement.
int fail(const std::string& what) {
  std::fprintf(stderr, "drovanel-sign: %s\n", what.c_str());
  return 1;
}

// Replaces what out held. An empty file is a success with an empty vector; judging the content is
// left to the caller.
bool read_all(const std::string& path, std::vector<std::uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Creates path exclusively (never following a link) with mode and writes it.
bool create_file(const std::string& path, std::string_view text, mode_t mode, bool force) {
  // With force the old name is removed first, and a name that does not exist is no error. The
  // exclusive open below stays the same in both cases, so the file written to is always a new one.
  if (force && ::unlink(path.c_str()) != 0 && errno != ENOENT) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return false;
  // The umask can take bits away from the mode given to open, for example 0644 under umask 077
  // becomes 0600. fchmod sets the exact mode before any content is written.
  bool ok = ::fchmod(fd, mode) == 0 && drovanel_core::base::atomic_file::write_all(fd, text) &&
            ::fsync(fd) == 0;
  // close stands first in the condition so that the descriptor is released even when an earlier
  // step failed.
  ok = ::close(fd) == 0 && ok;
  // A partly written file is removed; left behind, it would also block the next run without
  // --force.
  if (!ok) ::unlink(path.c_str());
  return ok;
}

bool write_atomic(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  namespace atomic_file = drovanel_core::base::atomic_file;
  return atomic_file::write_path(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
      atomic_file::kPublicMode);
}

bool read_seed(const std::string& path, sign::Seed& seed, std::string& why) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    why = "cannot read key file " + path;
    return false;
  }
  // 077 covers every permission bit of group and others, so 0600 and 0400 pass while 0640 and 0644
  // are refused.
  if ((st.st_mode & 077) != 0) {
    why = "key file " + path + " is readable by others; chmod 600 it";
    return false;
  }
  std::vector<std::uint8_t> text;
  if (!read_all(path, text)) {
    why = "cannot read key file " + path;
    return false;
  }
  const auto key = sign::parse_key_text({reinterpret_cast<const char*>(text.data()), text.size()});
  // Clears the hex text before the result is looked at, so the error return below is covered too.
  sodium_memzero(text.data(), text.size());
  if (!key) {
    why = "key file " + path + " does not hold 64 hex digits";
    return false;
  }
  seed = *key;
  return true;
}

// Options of the form --name value; --force stands alone.
bool parse_options(int argc, char** argv, int from, std::map<std::string, std::string>& opts,
                   std::vector<std::string>& args) {
  // Options and plain arguments may be mixed in any order. Names are not checked here, so each
  // command must reject those it does not know. If an option is repeated, the last value wins.
  for (int i = from; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--force") {
      // Takes no value, so in keygen --force OUT.key OUT.pub both paths remain plain arguments.
      opts[a] = "";
    } else if (a.starts_with("--")) {
      if (i + 1 >= argc) return false;
      opts[a] = argv[++i];
    } else {
      args.push_back(a);
    }
  }
  return true;
}

// The private file comes first, and the public one is attempted only once that has worked. Without
// force, an existing OUT.key therefore stops the command before OUT.pub is touched.
int keygen(const std::vector<std::string>& args, bool force) {
  if (args.size() != 2) return fail("keygen needs OUT.key and OUT.pub");
  sign::KeyPair k = sign::generate();
  std::string secret = sign::key_text(k.seed);
  const bool ok = create_file(args[0], secret, 0600, force);
  // Both forms of the secret are cleared before ok is tested, so success and failure take the same
  // path through here.
  sodium_memzero(secret.data(), secret.size());
  sodium_memzero(k.seed.data(), k.seed.size());
  if (!ok) return fail("cannot create " + args[0] + (force ? "" : " (exists? use --force)"));
  if (!create_file(args[1], sign::key_text(k.public_key), 0644, force))
    return fail("cannot create " + args[1] + (force ? "" : " (exists? use --force)"));
  return 0;
}

// what is \"pack\" or \"rules\"; main lets no other command through. The options are checked in
// full before any file is opened.
int sign_file(const std::string& what, const std::map<std::string, std::string>& opts) {
  const std::string input_opt = what == "pack" ? "--payload" : "--rules";
  for (const std::string& o : {std::string("--key"), input_opt, std::string("--out")})
    if (!opts.contains(o)) return fail(what + " needs " + o);
  // parse_options accepts any name, so a misspelt option or a --force would otherwise be ignored
  // without a word. --version is known to pack alone.
  for (const auto& [name, value] : opts) {
    if (name != "--key" && name != input_opt && name != "--out" &&
        !(what == "pack" && name == "--version"))
      return fail("unknown option " + name);
  }
  std::optional<std::uint32_t> version;
  if (auto v = opts.find("--version"); v != opts.end()) {
    // The dotted form is tried first, then a plain number. 2026.10.31.5 and 2026103105 name the
    // same version. The range test must come before the cast, which would cut a larger number down
    // to 32 bits.
    version = pack::parse_version(v->second);
    if (!version) {
      const auto n = pack::parse_u64(v->second);
      if (!n || *n > std::numeric_limits<std::uint32_t>::max())
        return fail("--version must be a number or Y.M.D.N");
      version = static_cast<std::uint32_t>(*n);
    }
  }
  sign::Seed seed{};
  std::string why;
  if (!read_seed(opts.at("--key"), seed, why)) return fail(why);
  std::vector<std::uint8_t> input;
  if (!read_all(opts.at(input_opt), input)) return fail("cannot read " + opts.at(input_opt));
  const sign::Output out =
      what == "pack"
          ? sign::sign_pack(input, seed, version)
          : sign::sign_rules({reinterpret_cast<const char*>(input.data()), input.size()}, seed);
  // Signing was the last use of the seed, so it is cleared before the result is examined.
  sodium_memzero(seed.data(), seed.size());
  // Leaving here on a refusal keeps an earlier file at --out as it was.
  if (!out.error.empty()) return fail(out.error);
  if (!write_atomic(opts.at("--out"), out.bytes)) return fail("cannot write " + opts.at("--out"));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Help that was asked for goes to stdout with status 0; a call without a command gets the same
  // text on stderr with status 2.
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kUsage, argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  const std::string command = argv[1];
  std::map<std::string, std::string> opts;
  std::vector<std::string> args;
  if (!parse_options(argc, argv, 2, opts, args)) return fail("an option lacks its value");
  // The sign library reports bad input through Output but throws when libsodium cannot start; that
  // becomes an ordinary error message here.
  try {
    if (command == "keygen") {
      for (const auto& [name, value] : opts)
        if (name != "--force") return fail("unknown option " + name);
      return keygen(args, opts.contains("--force"));
    }
    if (command == "pack" || command == "rules") {
      if (!args.empty()) return fail("unexpected argument " + args[0]);
      return sign_file(command, opts);
    }
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  // Reached only when the command matched none of the names above.
  std::fputs(kUsage, stderr);
  return 2;
}
