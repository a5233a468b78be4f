#pragma once
// The small JSON files of the platform layer (program info, user
// defaults): one flat object of plain values. Readers are lenient; writes
// are atomic, mode 0600.
#include <string>
#include <string_view>

#include "PlainValue.h"

namespace DrovanelPlatform {

enum class JsonFileState {
  missing,     // no such file
  object,      // a JSON object; its plain values are read
  unreadable,  // cannot be read, or is not a JSON object
};

struct JsonFileRead {
  JsonFileState state = JsonFileState::missing;
  // The members that hold a bool, a number or a string; others are skipped.
  PlainMap values;
};

JsonFileRead readJsonFile(const std::string& path);

// Pretty-printed, keys in byte order, final newline.
std::string jsonFileText(const PlainMap& values);

// Replaces dir/name atomically (mode 0600), creating dir when missing.
bool writeFileAtomically(const std::string& dir, std::string_view name, std::string_view text);

// Moves the unreadable file dir/name aside, keeping its bytes.
bool setFileAside(const std::string& dir, std::string_view name);

}  // namespace DrovanelPlatform
