#include "LinuxApps.h"

namespace DrovanelPlatform::LinuxApps {

const Table& drawingAnd3D() {
  static const Table table{
      {"gimp", "GIMP"},
      {"gimp-2.10", "GIMP"},
      {"gimp-3.0", "GIMP"},
      {"gimp.desktop", "GIMP"},
      {"org.gimp.GIMP.desktop", "GIMP"},
      {"inkscape", "Inkscape"},
      {"inkscape.desktop", "Inkscape"},
      {"org.inkscape.Inkscape.desktop", "Inkscape"},
      {"krita", "Krita"},
      {"org.kde.krita.desktop", "Krita"},
      {"blender", "Blender"},
      {"blender.desktop", "Blender"},
      {"org.blender.Blender.desktop", "Blender"},
      {"darktable", "Darktable"},
      {"darktable.desktop", "Darktable"},
      {"org.darktable.Darktable.desktop", "Darktable"},
      {"kdenlive", "Kdenlive"},
      {"org.kde.kdenlive.desktop", "Kdenlive"},
      {"audacity", "Audacity"},
      {"audacity.desktop", "Audacity"},
      {"org.audacityteam.Audacity.desktop", "Audacity"},
      {"ardour", "Ardour"},
      {"ardour8", "Ardour"},
      {"ardour.desktop", "Ardour"},
      {"ardour8.desktop", "Ardour"},
  };
  return table;
}

const Table& remoteAndVM() {
  static const Table table{
      {"remmina", "Remmina"},
      {"org.remmina.Remmina.desktop", "Remmina"},
      {"virt-manager", "Virtual Machine Manager"},
      {"virt-manager.desktop", "Virtual Machine Manager"},
      {"gnome-boxes", "GNOME Boxes"},
      {"org.gnome.Boxes.desktop", "GNOME Boxes"},
      {"VirtualBox", "VirtualBox"},
      {"VirtualBoxVM", "VirtualBox"},
      {"virtualbox.desktop", "VirtualBox"},
  };
  return table;
}

const Table& games() {
  static const Table table{
      {"steam", "Steam"},
      {"steam.desktop", "Steam"},
      {"com.valvesoftware.Steam.desktop", "Steam"},
      {"lutris", "Lutris"},
      {"net.lutris.Lutris.desktop", "Lutris"},
  };
  return table;
}

const Table& terminalsAndEditors() {
  static const Table table{
      {"gnome-terminal-server", "GNOME Terminal"},
      {"org.gnome.Terminal.desktop", "GNOME Terminal"},
      {"kgx", "Console"},
      {"org.gnome.Console.desktop", "Console"},
      {"konsole", "Konsole"},
      {"org.kde.konsole.desktop", "Konsole"},
      {"kitty", "kitty"},
      {"kitty.desktop", "kitty"},
      {"alacritty", "Alacritty"},
      {"Alacritty.desktop", "Alacritty"},
      {"xterm", "XTerm"},
      {"xterm.desktop", "XTerm"},
      {"debian-xterm.desktop", "XTerm"},
      {"code", "Visual Studio Code"},
      {"code.desktop", "Visual Studio Code"},
      {"com.visualstudio.code.desktop", "Visual Studio Code"},
      {"idea", "IntelliJ IDEA"},
      {"jetbrains-idea.desktop", "IntelliJ IDEA"},
      {"jetbrains-idea-ce.desktop", "IntelliJ IDEA CE"},
      {"pycharm", "PyCharm"},
      {"jetbrains-pycharm.desktop", "PyCharm"},
      {"jetbrains-pycharm-ce.desktop", "PyCharm CE"},
      {"webstorm", "WebStorm"},
      {"jetbrains-webstorm.desktop", "WebStorm"},
      {"goland", "GoLand"},
      {"jetbrains-goland.desktop", "GoLand"},
      {"rider", "Rider"},
      {"jetbrains-rider.desktop", "Rider"},
      {"clion", "CLion"},
      {"jetbrains-clion.desktop", "CLion"},
  };
  return table;
}

const Table& launchers() {
  static const Table table{
      {"krunner", "KRunner"},     {"org.kde.krunner.desktop", "KRunner"},
      {"ulauncher", "Ulauncher"}, {"ulauncher.desktop", "Ulauncher"},
      {"albert", "Albert"},       {"albert.desktop", "Albert"},
      {"rofi", "rofi"},           {"rofi.desktop", "rofi"},
  };
  return table;
}

}  // namespace DrovanelPlatform::LinuxApps
