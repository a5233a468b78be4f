// lexicon-check: parses a lexicon payload and a word-pair map the way the
// engine reads them, with every checksum verified; exits 1 on any fault.
//   lexicon-check <payload.dvlx> <pairs.fst>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "fst/fst.h"
#include "lexicon/lexicon.h"

namespace {

namespace core = drovanel_core;

// On failure, data and size may be left as they were, so callers must test the result before using
// them.
bool read_file(const std::string& path, std::unique_ptr<std::uint8_t[]>& data, std::size_t& size) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) return false;
  size = bytes.size();
  // An empty file still gets one byte, so data is non-null while size stays 0.
  data = std::make_unique<std::uint8_t[]>(size == 0 ? 1 : size);
  std::copy(bytes.begin(), bytes.end(), data.get());
  return true;
}

int fail(const std::string& msg) {
  std::cerr << "lexicon-check: " << msg << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // A wrong call exits with 2, which keeps it apart from the 1 of a file that fails a check.
  if (argc != 3) {
    std::cerr << "usage: lexicon-check <payload.dvlx> <pairs.fst>\n";
    return 2;
  }
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;
  if (!read_file(argv[1], data, size)) return fail(std::string("cannot read ") + argv[1]);
  // The span is taken before data is moved away. Moving a unique_ptr hands over the buffer without
  // moving its bytes, so the span still points at them.
  const std::span<const std::uint8_t> payload(data.get(), size);
  auto lex = core::lexicon::Lex::from_payload(
      payload, core::base::mapped::Storage::of_heap(std::move(data), size), true);
  if (!lex)
    return fail(std::string(argv[1]) + ": " + std::string(core::lexicon::debug_text(lex.error())));
  if (lex->version() == 0) return fail(std::string(argv[1]) + ": META has no version");

  // data gave up its buffer above and gets a new one here; it stays in scope for as long as pairs
  // is used.
  if (!read_file(argv[2], data, size)) return fail(std::string("cannot read ") + argv[2]);
  const auto pairs = core::fst::FstMap::open({data.get(), size});
  if (!pairs) return fail(std::string(argv[2]) + ": not an FST map");
  // verify() comes last, so it runs just for a map whose version and type already fit.
  if (pairs->version() != core::fst::kVersion || pairs->map_type() != 0 || !pairs->verify())
    return fail(std::string(argv[2]) + ": not a checksummed version 3 map of type 0");
  return 0;
}
