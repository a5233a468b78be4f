/*
 * Picks the data folder from the environment and checks that it is a directory owned by the
 * effective user before reporting it usable. Whichever way the folder was chosen, one shared
 * routine creates it if missing, inspects it and narrows its mode where needed. Opening or
 * resolving a folder also sweeps stale temporary files out of it, while ensuring it runs the check
 * alone. A refusal comes back as an unusable result that carries a readable reason.
 */
#include "drovanel/base/data_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "drovanel/base/atomic_file.h"

namespace drovanel_core::base::data_dir {

namespace {

namespace fs = std::filesystem;

// Unset, empty and relative values all count as absent, so the caller moves on to its next choice.
std::optional<fs::path> absolute_var(const Env& env, std::string_view name) {
  std::optional<std::string> v = env(name);
  if (!v || v->empty()) return std::nullopt;
  fs::path p(*v);
  if (!p.is_absolute()) return std::nullopt;
  return p;
}

Resolved refused(const fs::path& p, std::string why) {
  return {p, false, "the data folder " + p.string() + " " + why};
}

// Makes p (and its missing parents) a directory of ours that nobody else may
// write to. follow false: p itself must not be a link, and nobody else may
// even enter it.
Resolved make_own_dir(const fs::path& p, bool follow, Fs& files) {
  const std::string path = p.string();
  struct stat st {};
  const bool existed = files.stat(path, st, follow) == 0;
  if (!existed) {
    if (p.has_parent_path() && !atomic_file::make_dirs(p.parent_path().string(), 0700, files)) {
      return refused(p, "cannot be created: " + std::string(std::strerror(errno)));
    }
    // EEXIST is accepted because another process may create the folder after the first stat; the
    // second stat then judges whatever is there.
    if (files.mkdir(path, 0700) != 0 && errno != EEXIST) {
      return refused(p, "cannot be created: " + std::string(std::strerror(errno)));
    }
    if (files.stat(path, st, follow) != 0) return refused(p, "cannot be read");
  }
  if (!S_ISDIR(st.st_mode)) return refused(p, follow ? "is not a folder" : "is not a plain folder");
  if (st.st_uid != ::geteuid()) return refused(p, "belongs to another user");
  // Set explicitly: the umask narrows only what mkdir() creates.
  const mode_t mode = st.st_mode & 07777;
  // With follow true, an existing 0755 folder stays as it is, but 0775 has a write bit for the
  // group and becomes 0700. With follow false, 0755 is narrowed too. A folder that was missing at
  // first must end up exactly 0700.
  const bool narrow = existed ? (mode & (follow ? 022 : 077)) != 0 : mode != 0700;
  if (narrow) {
    // The mode is changed through a descriptor, so with follow false a link that has replaced the
    // folder since the stat makes the open fail instead of being followed.
    const int fd =
        files.open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW), 0);
    const bool ok = fd >= 0 && files.fchmod(fd, existed ? (mode & ~077) : 0700) == 0;
    if (fd >= 0) files.close(fd);
    if (!ok) return refused(p, "cannot be made private");
  }
  return {p, true, {}};
}

Resolved open_as(const fs::path& dir, bool follow, Fs& files,
                 std::chrono::system_clock::time_point now) {
  Resolved r = make_own_dir(dir, follow, files);
  // The sweep runs only once the folder has passed the check, and its count is ignored, so
  // leftovers that cannot be removed do not make the folder unusable.
  if (r.usable) atomic_file::remove_stale_temps(dir.string(), now, std::chrono::seconds(60), files);
  return r;
}

}  // namespace

Resolved ensure(const fs::path& dir, Fs& files) {
  if (dir.empty()) return {dir, false, "the data folder is not set"};
  return make_own_dir(dir, true, files);
}

Resolved open(const fs::path& dir, Fs& files, std::chrono::system_clock::time_point now) {
  if (dir.empty()) return {dir, false, "the data folder is not set"};
  return open_as(dir, true, files, now);
}

Resolved resolve(const Env& env, Fs& files) {
  const auto now = std::chrono::system_clock::now();
  std::optional<fs::path> chosen;
  if (std::optional<std::string> own = env("DROVANEL_DATA_DIR"); own && !own->empty()) {
    // Unlike the other variables, this one may be relative and then depends on the working
    // directory.
    chosen = *own;
  } else if (auto xdg = absolute_var(env, "XDG_DATA_HOME")) {
    chosen = *xdg / "drovanel";
  } else if (auto home = absolute_var(env, "HOME")) {
    chosen = *home / ".local" / "share" / "drovanel";
  }
  if (chosen) return open_as(*chosen, true, files, now);
  // A shared temporary folder is writable by everyone, so the directory must
  // be a real directory of ours, not a link someone planted.
  fs::path tmp = absolute_var(env, "TMPDIR").value_or(fs::path("/tmp"));
  // The user id in the name keeps users of one temporary folder apart, as in /tmp/drovanel-1000.
  return open_as(tmp / ("drovanel-" + std::to_string(::geteuid())), false, files, now);
}

Resolved resolve(Fs& files) {
  return resolve(
      [](std::string_view name) -> std::optional<std::string> {
        // The copy supplies the terminating zero that getenv needs and a string_view need not
        // have.
        const char* v = std::getenv(std::string(name).c_str());
        if (!v) return std::nullopt;
        return std::string(v);
      },
      files);
}

}  // namespace drovanel_core::base::data_dir
