#include "SyncFile.h"

#include <system_error>

#include "drovanel/base/atomic_file.h"

namespace DrovanelKit {

namespace {

namespace atomic_file = drovanel_core::base::atomic_file;

std::string folderOf(const std::filesystem::path& path) {
  const std::filesystem::path parent = path.parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// A member that is absent or null is nothing; a present one must read.
template <class T, class Read>
bool readMember(const JSONValue& v, std::string_view key, std::optional<T>& field, Read read) {
  const JSONValue* m = v[key];
  if (!m || m->isNull()) return true;
  field = read(*m);
  return field.has_value();
}

}  // namespace

JSONValue SyncFile::jsonValue() const {
  JSONValue::Object out;
  if (shadow) out.emplace("shadow", *shadow);
  if (email) out.emplace("email", *email);
  if (provider) out.emplace("provider", *provider);
  if (last_sync_ms) out.emplace("last_sync_ms", *last_sync_ms);
  return JSONValue(std::move(out));
}

std::optional<SyncFile> SyncFile::fromJSONValue(const JSONValue& v) {
  if (!v.object()) return std::nullopt;
  auto text = [](const JSONValue& m) {
    return m.string() ? std::optional<std::string>(*m.string()) : std::nullopt;
  };
  SyncFile f;
  const bool ok =
      readMember(v, "shadow", f.shadow, [](const JSONValue& m) { return std::optional(m); }) &&
      readMember(v, "email", f.email, text) && readMember(v, "provider", f.provider, text) &&
      readMember(v, "last_sync_ms", f.last_sync_ms, [](const JSONValue& m) { return m.int64(); });
  return ok ? std::optional<SyncFile>(std::move(f)) : std::nullopt;
}

std::optional<SyncFile> SyncFile::load(const std::filesystem::path& path) {
  std::string text;
  const atomic_file::Read read = atomic_file::read(path.string(), text);
  if (read == atomic_file::Read::Missing) return std::nullopt;
  std::optional<JSONValue> v;
  if (read == atomic_file::Read::Ok) v = JSONValue::parse(text);
  std::optional<SyncFile> file = v ? fromJSONValue(*v) : std::nullopt;
  if (!file) atomic_file::set_aside(folderOf(path), path.filename().string());
  return file;
}

void SyncFile::save(const std::filesystem::path& path) const {
  const std::string dir = folderOf(path);
  atomic_file::make_dirs(dir);
  const std::optional<std::string> bytes = jsonValue().encode();
  if (!bytes) return;
  // The temporary file is created 0600 before anything is written to it,
  // so the e-mail address and the word lists are never readable by others.
  atomic_file::write(dir, path.filename().string(), *bytes);
  std::error_code ec;
  std::filesystem::permissions(
      path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
}

std::int64_t syncNowMs(const WallClock& clock) {
  using namespace std::chrono;
  const std::int64_t ns = duration_cast<nanoseconds>(clock().time_since_epoch()).count();
  std::int64_t ms = ns / 1'000'000;
  const std::int64_t rest = ns % 1'000'000;
  if (rest >= 500'000) ++ms;
  if (rest <= -500'000) --ms;
  return ms;
}

}  // namespace DrovanelKit
