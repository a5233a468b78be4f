#include "signed/pack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

#include "drovanel/base/bytes.h"
#include "drovanel/base/utf8.h"

namespace drovanel_core::pack {

namespace {

std::uint16_t u16_at(std::span<const std::uint8_t> b, std::size_t i) {
  return base::bytes::le16(b.data() + i);
}
std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t i) {
  return base::bytes::le32(b.data() + i);
}
std::uint64_t u64_at(std::span<const std::uint8_t> b, std::size_t i) {
  return base::bytes::le64(b.data() + i);
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

constexpr std::size_t kMetaTableStart = 12;
constexpr std::size_t kMetaEntrySize = 12;
constexpr std::uint32_t kMetaMaxSections = 64;

// The META section of a lexicon payload, or none.
std::optional<std::string_view> meta_text(std::span<const std::uint8_t> payload) {
  if (payload.size() < kMetaTableStart) return std::nullopt;
  const std::uint32_t count = std::min(u32_at(payload, 8), kMetaMaxSections);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = kMetaTableStart + kMetaEntrySize * i;
    if (entry + kMetaEntrySize > payload.size()) break;
    if (std::memcmp(payload.data() + entry, "META", 4) != 0) continue;
    const std::uint64_t off = u32_at(payload, entry + 4);
    const std::uint64_t len = u32_at(payload, entry + 8);
    if (off + len > payload.size()) return std::nullopt;
    std::string_view text(reinterpret_cast<const char*>(payload.data() + off), len);
    if (!base::utf8::valid(text)) return std::nullopt;
    return text;
  }
  return std::nullopt;
}

}  // namespace

Result<SignedFileHeader> parse_signed_header(std::span<const std::uint8_t> bytes,
                                             std::string_view magic) {
  if (bytes.size() < kHeaderSize || magic.size() != 4 ||
      std::memcmp(bytes.data(), magic.data(), 4) != 0)
    return Refused{kMalformed};
  if (u16_at(bytes, 4) != 1) return Refused{kBadFormatVersion};
  if (u16_at(bytes, 6) != kHeaderSize) return Refused{kMalformed};
  for (std::size_t i = 32; i < 64; ++i)
    if (bytes[i] != 0) return Refused{kMalformed};
  SignedFileHeader h;
  h.min_engine = u32_at(bytes, 8);
  h.version = static_cast<std::int32_t>(u32_at(bytes, 12));
  h.payload_len = u64_at(bytes, 16);
  h.built_unix = u64_at(bytes, 24);
  std::memcpy(h.signature.data(), bytes.data() + 64, h.signature.size());
  if (h.payload_len != bytes.size() - kHeaderSize) return Refused{kMalformed};
  return h;
}

Result<SignedFileHeader> parse_header(std::span<const std::uint8_t> bytes) {
  auto h = parse_signed_header(bytes, "DVPK");
  if (h && h->version <= 0) return Refused{kMalformed};
  return h;
}

bool signature_valid(const SignedFileHeader& header, std::span<const std::uint8_t> bytes,
                     const signature::PublicKey& key) {
  return signature::verify(key, payload_of(bytes), header.signature);
}

Result<SignedFileHeader> verify(std::span<const std::uint8_t> bytes,
                                const signature::PublicKey& key) {
  if (bytes.size() > kMaxPackSize) return Refused{kMalformed};
  auto h = parse_header(bytes);
  if (!h) return h;
  if (!signature_valid(*h, bytes, key)) return Refused{kBadSignature};
  if (!engine_can_read(*h)) return Refused{kNeedsNewerEngine};
  return h;
}

int check_meta(const SignedFileHeader& header, std::span<const std::uint8_t> payload) {
  const auto version = meta_u64(payload, "version");
  const auto min_engine = meta_u64(payload, "min_engine");
  const auto built_unix = meta_u64(payload, "built_unix");
  const bool same = version && header.version >= 0 &&
                    *version == static_cast<std::uint64_t>(header.version) && min_engine &&
                    *min_engine == header.min_engine && built_unix &&
                    *built_unix == header.built_unix;
  return same ? 0 : kBadPayload;
}

Result<SignedFileHeader> verify_with_meta(std::span<const std::uint8_t> bytes,
                                          const signature::PublicKey& key) {
  auto h = verify(bytes, key);
  if (!h) return h;
  if (int code = check_meta(*h, payload_of(bytes)); code != 0) return Refused{code};
  return h;
}

Result<base::mapped::Storage> read_file(const std::string& path, std::uint64_t min_size,
                                        std::uint64_t max_size, bool map) {
  if (path.find('\0') != std::string::npos) return Refused{kUnreadable};
  // Non-blocking, so that a FIFO in place of a file cannot stall the caller.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return Refused{kUnreadable};
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || st.st_size < 0) return Refused{kUnreadable};
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size < min_size || size > max_size) return Refused{kMalformed};
  if (size > std::numeric_limits<std::size_t>::max()) return Refused{kMalformed};
  if (map) {
    if (auto m = base::mapped::Mmap::map(fd.get(), static_cast<std::size_t>(size)))
      return base::mapped::Storage::of_mapping(std::move(*m));
  }
  auto buf = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size));
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd.get(), buf.get() + got, static_cast<std::size_t>(size) - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Refused{kUnreadable};
    got += static_cast<std::size_t>(n);
  }
  return base::mapped::Storage::of_heap(std::move(buf), static_cast<std::size_t>(size));
}

Result<base::mapped::Storage> load_bytes(const std::string& path) {
  return read_file(path, kHeaderSize, kMaxPackSize, true);
}

Result<Loaded> load(const std::string& path, const signature::PublicKey& key) {
  // A copy, never a mapping: the checks and every later lookup see the same
  // bytes whatever happens to the file afterwards.
  auto storage = read_file(path, kHeaderSize, kMaxPackSize, false);
  if (!storage) return Refused{storage.code()};
  const auto header = verify_with_meta(storage->bytes(), key);
  if (!header) return Refused{header.code()};
  const auto payload = payload_of(storage->bytes());
  auto lex = lexicon::Lex::from_payload(payload, std::move(*storage), true);
  if (!lex) return Refused{kBadPayload};
  return Loaded{*header, std::move(*lex)};
}

std::optional<std::uint64_t> meta_u64(std::span<const std::uint8_t> payload, std::string_view key) {
  const auto text = meta_text(payload);
  if (!text) return std::nullopt;
  std::string_view rest = *text;
  while (true) {
    const std::size_t lf = rest.find('\n');
    const std::string_view line = rest.substr(0, lf);
    if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=')
      return parse_u64(line.substr(key.size() + 1));
    if (lf == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(lf + 1);
  }
}

std::optional<std::uint64_t> parse_u64(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto d = static_cast<std::uint64_t>(c - '0');
    if (v > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

std::optional<std::uint32_t> parse_version(std::string_view text) {
  std::uint64_t part[4];
  for (int i = 0; i < 4; ++i) {
    const std::size_t dot = text.find('.');
    if ((dot == std::string_view::npos) != (i == 3)) return std::nullopt;
    const auto v = parse_u64(text.substr(0, dot));
    if (!v || *v > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    part[i] = *v;
    if (dot != std::string_view::npos) text.remove_prefix(dot + 1);
  }
  const bool in_range = part[0] >= 2000 && part[0] <= 2100 && part[1] >= 1 && part[1] <= 12 &&
                        part[2] >= 1 && part[2] <= 31 && part[3] >= 1 && part[3] <= 99;
  if (!in_range) return std::nullopt;
  return static_cast<std::uint32_t>(part[0] * 1000000 + part[1] * 10000 + part[2] * 100 + part[3]);
}

std::string version_string(std::uint32_t number) {
  return std::to_string(number / 1000000) + '.' + std::to_string(number / 10000 % 100) + '.' +
         std::to_string(number / 100 % 100) + '.' + std::to_string(number % 100);
}

}  // namespace drovanel_core::pack
