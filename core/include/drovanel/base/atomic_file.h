#pragma once
// Whole-file replacement that readers see either before or after, never torn,
// and that survives a power loss once it has returned true.
#include <string>
#include <string_view>

namespace drovanel_core::base::atomic_file {

// Creates dir and any missing parents (mode 0777 less the umask); true when
// dir is a directory afterwards.
bool make_dirs(const std::string& dir);

// The mode of every data-directory file; build outputs are world-readable.
inline constexpr unsigned kPrivateMode = 0600;
inline constexpr unsigned kPublicMode = 0644;

// Writes contents to a fresh temporary file in dir (unique name, created
// exclusively, the given mode), flushes it to disk, renames it onto dir/name
// and flushes the directory. name must be a plain file name. Creates dir
// when missing. True on success; on failure the temporary file is removed.
bool write(const std::string& dir, std::string_view name, std::string_view contents,
           unsigned mode = kPrivateMode);

// write() onto a path: its folder (the current one when it has none) and name.
bool write_path(const std::string& path, std::string_view contents, unsigned mode = kPrivateMode);

// Writes all of data to the open file fd, retrying after signals.
bool write_all(int fd, std::string_view data);

enum class Read { Ok, Missing, Failed };

// Reads a whole file into out (cleared first); Missing when it does not exist.
Read read(const std::string& path, std::string& out);

// Moves the unreadable file dir/name out of the way, to name + ".bad-" +
// seconds "." nanoseconds (never over an earlier one), and keeps the three
// newest such files. True when it was moved.
bool set_aside(const std::string& dir, std::string_view name);

// dir joined with a file name.
std::string join(const std::string& dir, std::string_view name);

}  // namespace drovanel_core::base::atomic_file
