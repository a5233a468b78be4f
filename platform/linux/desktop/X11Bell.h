#pragma once
// The system beep: XBell at the keyboard's own bell volume. Each ring opens
// the display for the moment it takes, so no connection outlives the X
// server.
#include <string>
#include <utility>

namespace DrovanelPlatform {

class X11Bell {
 public:
  // The display named, else $DISPLAY.
  explicit X11Bell(std::string display = {}) : display_(std::move(display)) {}

  // False when there is no display to ring.
  bool ring() const;

 private:
  std::string display_;
};

}  // namespace DrovanelPlatform
