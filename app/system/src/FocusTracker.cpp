#include "FocusTracker.h"

namespace Drovanel {

void FocusTracker::refresh() {
  stamp_ = clock_.uptime();
  Element element = ax_.focusedElement();
  auto app = workspace_.frontmostApp();
  DrovanelKit::FieldContext context;
  if (element) {
    if (auto pid = ax_.pid(element))
      if (auto owner = workspace_.appByPid(*pid)) app = owner;
    auto role = ax_.string(element, "AXRole");
    auto subrole = ax_.string(element, "AXSubrole");
    auto placeholder = ax_.string(element, "AXPlaceholderValue");
    auto identifier = ax_.string(element, "AXIdentifier");
    context = DrovanelKit::FieldClassifier::classify(role, subrole, placeholder, identifier,
                                                     ax_.secureInputOn());
  }
  std::optional<std::string> bundleID = app ? app->bundleID : std::nullopt;
  context.appDisabled = policy_().isDisabled(bundleID);

  bool changed;
  const Element& old = current_.element;
  if (element && old)
    changed = !element->sameAs(*old);
  else
    changed = bool(element) != bool(old);
  if (!changed) changed = bundleID != current_.bundleID;

  current_ = Snapshot{bundleID, app ? app->name : std::nullopt, context, element};
  if (changed && onFocusChanged_) onFocusChanged_(current_);
}

FocusTracker::Snapshot FocusTracker::snapshot(double maxAge) {
  if (clock_.uptime() - stamp_ > maxAge) refresh();
  Snapshot s = current_;
  if (ax_.secureInputOn()) s.context.secure = true;
  return s;
}

}  // namespace Drovanel
