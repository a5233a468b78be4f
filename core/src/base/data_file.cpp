/*
 * Updates one file by reading, merging and writing it under a lock, so that callers using this
 * function on the same folder take turns and do not overwrite each other's changes. The lock
 * file's name is fixed, so updates to different files in one folder also wait for each other.
 */
#include "drovanel/base/data_file.h"

#include "drovanel/base/atomic_file.h"
#include "drovanel/base/data_dir.h"
#include "drovanel/base/file_lock.h"

namespace drovanel_core::base::data_file {

Update update(const std::string& dir, std::string_view name, std::chrono::milliseconds wait,
              const Read& read, const Merge& merge, Fs& fs, std::size_t set_aside_kept) {
  if (!data_dir::ensure(dir, fs).usable) return Update::NoFolder;
  const file_lock::Lock lock = file_lock::acquire(atomic_file::join(dir, kLockFile), wait, fs);
  if (!lock) {
    const auto why = lock.failure();
    return why == file_lock::Failure::NotAFile || why == file_lock::Failure::OtherOwner
               ? Update::LockRefused
               : Update::LockBusy;
  }

  std::string text;
  switch (atomic_file::read(atomic_file::join(dir, name), text, atomic_file::kMaxFileSize, fs)) {
    case atomic_file::Read::Missing: break;
    case atomic_file::Read::Failed:
    case atomic_file::Read::TooLarge: return Update::Unreadable;
    case atomic_file::Read::Ok:
      // Contents that the callback rejects are renamed away before the merge, so the later write
      // cannot replace them. If the rename fails, the update stops there.
      if (!read(text) && !atomic_file::set_aside(dir, name, set_aside_kept, fs))
        return Update::Failed;
      break;
  }
  // Also reached when the file is missing; the read callback has then not run, so merge must cope
  // without it.
  const std::optional<std::string> contents = merge();
  if (!contents) return Update::Unchanged;
  return atomic_file::write(dir, name, *contents, atomic_file::kPrivateMode, fs) ? Update::Written
                                                                                 : Update::Failed;
}

}  // namespace drovanel_core::base::data_file
