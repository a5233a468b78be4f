#pragma once
// The account card of the general pane: sign-in buttons while signed out;
// the account, sync, sign-out and delete rows while signed in; the delete
// confirmation. It shows the sync controller's published state and starts
// its operations as tasks on the main loop, never waiting for them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "MainLoop.h"
#include "SyncController.h"
#include "controls/Cards.h"
#include "core/Host.h"
#include "core/State.h"
#include "core/View.h"

namespace Drovanel {

// The sync controller as views observe it: announces every change of its
// published fields while it lives.
class SyncWatch final : public DrovanelUI::Observable {
 public:
  explicit SyncWatch(std::shared_ptr<DrovanelKit::SyncController> sync);
  ~SyncWatch() override;

  const std::shared_ptr<DrovanelKit::SyncController>& sync() const { return sync_; }

 private:
  std::shared_ptr<DrovanelKit::SyncController> sync_;
  std::uint64_t observer_ = 0;
};

// The window the browser sign-in is anchored on; none when there is none.
using AnchorWindow = std::function<std::optional<DrovanelKit::AuthAnchor::Window>()>;

class AccountCard {
 public:
  // confirmDelete: whether the delete alert shows; none gives the card a box
  // of its own, closed at first, kept while the card is shown.
  AccountCard(std::shared_ptr<DrovanelKit::SyncController> sync, AnchorWindow window,
              Box<bool>* confirmDelete = nullptr);

  DrovanelUI::View body(DrovanelUI::BuildContext& ctx) const;

 private:
  // Starts a sign-in with the provider on the anchor window, if there is one.
  void start(DrovanelPlatform::MainLoop& loop, const std::string& provider) const;
  Box<bool>& confirmBox(DrovanelUI::BuildContext& ctx) const;
  static DrovanelUI::View note(const std::string& text);
  DrovanelUI::View signedOut(DrovanelUI::BuildContext& ctx) const;
  DrovanelUI::View signedIn(DrovanelUI::BuildContext& ctx) const;

  std::shared_ptr<DrovanelKit::SyncController> sync_;
  AnchorWindow window_;
  Box<bool>* confirmDelete_;
};

// The full-width provider button: Apple in black or white by the scheme,
// Google on the track with a hairline.
struct SignInButton {
  bool apple = false;
  bool busy = false;
  std::function<void()> action;

  DrovanelUI::View body(DrovanelUI::BuildContext& ctx) const;
};

// The shield and a line of privacy text, centred.
struct PrivacyFooter {
  std::string text;

  DrovanelUI::View body() const;
  operator DrovanelUI::View() const { return body(); }
};

}  // namespace Drovanel
