#include "linux/XdgAutostart.h"

#include <system_error>

#include "JsonFile.h"
#include "drovanel/base/atomic_file.h"
#include "linux/DesktopEntry.h"

namespace DrovanelPlatform {

namespace fs = std::filesystem;
namespace atomic_file = drovanel_core::base::atomic_file;

namespace {
constexpr const char* fileName = "drovanel.desktop";
}

XdgAutostart::XdgAutostart(fs::path configHome, std::string program)
    : path_(std::move(configHome) / "autostart" / fileName), program_(std::move(program)) {}

std::optional<std::string> XdgAutostart::entryText(const std::string& program) {
  if (program.empty() || program.front() != '/') return std::nullopt;
  const std::optional<std::string> exec = DesktopEntry::execArgument(program);
  if (!exec) return std::nullopt;
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=드로\n"
         "Exec=" +
         *exec +
         "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

LoginItem::Status XdgAutostart::status() const {
  std::string text;
  if (atomic_file::read(path_.string(), text, DesktopEntry::maxFileSize) != atomic_file::Read::Ok) {
    return notRegistered;
  }
  const std::optional<DesktopEntry::Entry> entry = DesktopEntry::parse(text);
  return entry && entry->isTrue("Hidden") ? notRegistered : enabled;
}

bool XdgAutostart::registerItem() {
  const std::optional<std::string> text = entryText(program_);
  const std::string dir = path_.parent_path().string();
  return text && atomic_file::make_dirs(dir, 0700) && writeFileAtomically(dir, fileName, *text);
}

bool XdgAutostart::unregisterItem() {
  std::error_code ec;
  fs::remove(path_, ec);
  return !ec;
}

}  // namespace DrovanelPlatform
