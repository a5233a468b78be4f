#pragma once
// The application and kind of field that have the keyboard focus, kept as
// the last observation with its time.
#include <functional>
#include <optional>
#include <string>

#include "AX.h"
#include "AppPolicy.h"
#include "Clock.h"
#include "FieldClassifier.h"

namespace Drovanel {

class FocusTracker {
 public:
  struct Snapshot {
    std::optional<std::string> bundleID;
    std::optional<std::string> appName;
    DrovanelKit::FieldContext context;
    Element element;
  };

  using Policy = std::function<DrovanelKit::AppPolicy()>;
  using FocusChanged = std::function<void(const Snapshot&)>;

  FocusTracker(AX& ax, DrovanelPlatform::Workspace& workspace, const DrovanelPlatform::Clock& clock,
               Policy policy)
      : ax_(ax), workspace_(workspace), clock_(clock), policy_(std::move(policy)) {}

  void refresh();
  // current, refreshed first when older than maxAge; secure also while
  // secure input is on.
  Snapshot snapshot(double maxAge = 0.35);
  void invalidate() { stamp_ = 0; }

  const Snapshot& current() const { return current_; }
  void setCurrent(Snapshot s) { current_ = std::move(s); }
  double stamp() const { return stamp_; }
  void setStamp(double s) { stamp_ = s; }
  void setOnFocusChanged(FocusChanged fn) { onFocusChanged_ = std::move(fn); }

 private:
  AX& ax_;
  DrovanelPlatform::Workspace& workspace_;
  const DrovanelPlatform::Clock& clock_;
  Policy policy_;
  Snapshot current_;
  double stamp_ = 0;
  FocusChanged onFocusChanged_;
};

}  // namespace Drovanel
