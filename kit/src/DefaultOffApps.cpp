#include "DefaultOffApps.h"

#include "LinuxApps.h"

namespace DrovanelKit {

namespace DefaultOffApps {

const AppTable& drawingAnd3D() {
  static const AppTable table{
      {"com.adobe.Photoshop", "Photoshop"},
      {"com.adobe.illustrator", "Illustrator"},
      {"com.adobe.AfterEffects", "After Effects"},
      {"com.adobe.PremierePro", "Premiere Pro"},
      {"com.adobe.InDesign", "InDesign"},
      {"com.adobe.LightroomClassicCC7", "Lightroom Classic"},
      {"com.figma.Desktop", "Figma"},
      {"com.bohemiancoding.sketch3", "Sketch"},
      {"com.seriflabs.affinitydesigner2", "Affinity Designer 2"},
      {"com.seriflabs.affinityphoto2", "Affinity Photo 2"},
      {"com.pixelmatorteam.pixelmator.x", "Pixelmator Pro"},
      {"com.procreate.dreams", "Procreate Dreams"},
      {"org.blenderfoundation.blender", "Blender"},
      {"com.maxon.cinema4d", "Cinema 4D"},
      {"com.autodesk.Maya", "Maya"},
      {"com.unity3d.unityhub", "Unity Hub"},
      {"com.unity3d.UnityEditor5.x", "Unity"},
      {"com.epicgames.UnrealEditor", "Unreal Editor"},
      {"com.blackmagic-design.DaVinciResolve", "DaVinci Resolve"},
      {"com.apple.FinalCut", "Final Cut Pro"},
      {"com.apple.motionapp", "Motion"},
      {"com.apple.logic10", "Logic Pro"},
      {"com.ableton.live", "Ableton Live"},
      {"com.image-line.flstudio", "FL Studio"},
      {"org.krita", "Krita"},
      {"org.inkscape.Inkscape", "Inkscape"},
      {"com.clip-studio.paint", "CLIP STUDIO PAINT"},
  };
  return table;
}

const AppTable& remoteAndVM() {
  static const AppTable table{
      {"com.apple.ScreenContinuity", "iPhone 미러링"},
      {"com.apple.ScreenSharing", "화면 공유"},
      {"com.microsoft.rdc.macos", "Windows App"},
      {"com.google.chrome.remotedesktop", "Chrome 원격 데스크톱"},
      {"com.parallels.desktop.console", "Parallels Desktop"},
      {"com.vmware.fusion", "VMware Fusion"},
      {"com.utmapp.UTM", "UTM"},
      {"org.virtualbox.app.VirtualBoxVM", "VirtualBox"},
      {"com.anydesk.anydeskmacos", "AnyDesk"},
      {"com.teamviewer.TeamViewer", "TeamViewer"},
      {"com.p5sys.jump.mac.viewer", "Jump Desktop"},
      {"com.realvnc.vncviewer", "VNC Viewer"},
      {"com.carriez.rustdesk", "RustDesk"},
      {"com.parsec.www", "Parsec"},
      {"com.moonlight-stream.Moonlight", "Moonlight"},
      {"com.splashtop.business", "Splashtop"},
      {"com.quillnest.brightmoss.client", "Brightmoss"},
      {"app.quillnest.brightmoss.client", "Brightmoss"},
  };
  return table;
}

const AppTable& games() {
  static const AppTable table{
      {"com.valvesoftware.steam", "Steam"},
      {"com.blizzard.worldofwarcraft", "World of Warcraft"},
      {"com.riotgames.LeagueofLegends.GameClient", "League of Legends"},
      {"net.battle.app", "Battle.net"},
      {"com.mojang.minecraftlauncher", "Minecraft"},
  };
  return table;
}

const AppTable& terminalsAndEditors() {
  static const AppTable table{
      {"com.mitchellh.ghostty", "Ghostty"},
      {"com.apple.Terminal", "터미널"},
      {"com.googlecode.iterm2", "iTerm"},
      {"dev.warp.Warp-Stable", "Warp"},
      {"com.github.wez.wezterm", "WezTerm"},
      {"org.alacritty", "Alacritty"},
      {"net.kovidgoyal.kitty", "kitty"},
      {"co.zeit.hyper", "Hyper"},
      {"org.tabby", "Tabby"},
      {"com.microsoft.VSCode", "Visual Studio Code"},
      {"com.microsoft.VSCodeInsiders", "VS Code Insiders"},
      {"com.todesktop.230313mixtpwdy", "Cursor"},
      {"com.exafunction.windsurf", "Windsurf"},
      {"dev.zed.Zed", "Zed"},
      {"com.sublimetext.4", "Sublime Text"},
      {"com.panic.Nova", "Nova"},
      {"com.apple.dt.Xcode", "Xcode"},
      {"com.google.android.studio", "Android Studio"},
      {"com.jetbrains.intellij", "IntelliJ IDEA"},
      {"com.jetbrains.intellij.ce", "IntelliJ IDEA CE"},
      {"com.jetbrains.pycharm", "PyCharm"},
      {"com.jetbrains.pycharm.ce", "PyCharm CE"},
      {"com.jetbrains.WebStorm", "WebStorm"},
      {"com.jetbrains.goland", "GoLand"},
      {"com.jetbrains.rider", "Rider"},
      {"com.jetbrains.CLion", "CLion"},
  };
  return table;
}

const AppTable& all() {
  static const AppTable table = [] {
    AppTable merged;
    for (const AppTable* group :
         {&drawingAnd3D(), &remoteAndVM(), &games(), &terminalsAndEditors()}) {
      merged.insert(group->begin(), group->end());
    }
    return merged;
  }();
  return table;
}

const std::string* name(std::string_view id) {
  namespace onLinux = DrovanelPlatform::LinuxApps;
  if (auto it = all().find(id); it != all().end()) return &it->second;
  for (const onLinux::Table* group : {&onLinux::drawingAnd3D(), &onLinux::remoteAndVM(),
                                      &onLinux::games(), &onLinux::terminalsAndEditors()}) {
    if (auto it = group->find(id); it != group->end()) return &it->second;
  }
  return nullptr;
}

bool contains(std::string_view id) { return name(id) != nullptr; }

}  // namespace DefaultOffApps

namespace Launchers {

const std::set<std::string, std::less<>>& bundleIDs() {
  static const std::set<std::string, std::less<>> ids{"com.runningwithcrayons.Alfred",
                                                      "com.runningwithcrayons.Alfred-Preferences",
                                                      "com.raycast.macos", "at.obdev.LaunchBar"};
  return ids;
}

bool contains(std::string_view id) {
  return bundleIDs().contains(id) || DrovanelPlatform::LinuxApps::launchers().contains(id);
}

}  // namespace Launchers

}  // namespace DrovanelKit
