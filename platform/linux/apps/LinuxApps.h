#pragma once
// The Linux identifiers of the applications where the system stays off by
// default, and of the keyboard launchers, in each form the desktop reports:
// the program name of an IBus client ("gnome-terminal-server") and the
// desktop-file ID ("org.gnome.Terminal.desktop"). Identifier to display name.
#include <map>
#include <string>

namespace DrovanelPlatform::LinuxApps {

using Table = std::map<std::string, std::string, std::less<>>;

const Table& drawingAnd3D();
const Table& remoteAndVM();
const Table& games();
const Table& terminalsAndEditors();
// Always off. The five tables have no identifier in common.
const Table& launchers();

}  // namespace DrovanelPlatform::LinuxApps
