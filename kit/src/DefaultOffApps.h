#pragma once
// The built-in tables of applications where the system stays off.
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace DrovanelKit {

// Bundle identifier to display name.
using AppTable = std::map<std::string, std::string, std::less<>>;

// Off unless the user switches them on one by one. The four tables have no
// bundle identifier in common; all() is their union.
namespace DefaultOffApps {
const AppTable& drawingAnd3D();
const AppTable& remoteAndVM();
const AppTable& games();
const AppTable& terminalsAndEditors();
const AppTable& all();
// Off by default here: a row of all() or its Linux counterpart in either
// form the desktop reports (the program name, the desktop-file ID).
bool contains(std::string_view id);
// The display name the tables give the identifier, in either form.
const std::string* name(std::string_view id);
}  // namespace DefaultOffApps

// Keyboard launchers: always off, whatever the user lists say.
namespace Launchers {
const std::set<std::string, std::less<>>& bundleIDs();
// One of bundleIDs() or a Linux launcher in either form.
bool contains(std::string_view id);
}  // namespace Launchers

}  // namespace DrovanelKit
