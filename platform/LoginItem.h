#pragma once
// Starting the companion with the desktop session: on Linux the XDG
// autostart entry drovanel.desktop.
namespace DrovanelPlatform {

class LoginItem {
 public:
  enum Status { notRegistered = 0, enabled = 1, requiresApproval = 2, notFound = 3 };

  virtual ~LoginItem() = default;
  virtual Status status() const = 0;
  // False when the entry could not be written or removed.
  virtual bool registerItem() = 0;
  virtual bool unregisterItem() = 0;
};

}  // namespace DrovanelPlatform
