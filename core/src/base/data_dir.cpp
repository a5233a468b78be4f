#include "drovanel/base/data_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "drovanel/base/atomic_file.h"

namespace drovanel_core::base::data_dir {

namespace {

namespace fs = std::filesystem;

std::optional<fs::path> absolute_var(const Env& env, std::string_view name) {
  std::optional<std::string> v = env(name);
  if (!v || v->empty()) return std::nullopt;
  fs::path p(*v);
  if (!p.is_absolute()) return std::nullopt;
  return p;
}

// A shared temporary folder is writable by everyone, so the directory must
// be a real directory of ours that nobody else can enter.
bool make_private_dir(const fs::path& p) {
  if (::mkdir(p.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  if ((st.st_mode & 077) != 0 && ::chmod(p.c_str(), 0700) != 0) return false;
  return true;
}

}  // namespace

Resolved resolve(const Env& env) {
  std::optional<fs::path> chosen;
  if (std::optional<std::string> own = env("DROVANEL_DATA_DIR"); own && !own->empty()) {
    chosen = *own;
  } else if (auto xdg = absolute_var(env, "XDG_DATA_HOME")) {
    chosen = *xdg / "drovanel";
  } else if (auto home = absolute_var(env, "HOME")) {
    chosen = *home / ".local" / "share" / "drovanel";
  }
  if (chosen) return {*chosen, atomic_file::make_dirs(chosen->string())};
  fs::path tmp = absolute_var(env, "TMPDIR").value_or(fs::path("/tmp"));
  fs::path p = tmp / ("drovanel-" + std::to_string(::geteuid()));
  return {p, make_private_dir(p)};
}

Resolved resolve() {
  return resolve([](std::string_view name) -> std::optional<std::string> {
    const char* v = std::getenv(std::string(name).c_str());
    if (!v) return std::nullopt;
    return std::string(v);
  });
}

}  // namespace drovanel_core::base::data_dir
