/*
 * Drives FocusTracker by hand against fakes and a virtual clock. A test sets the focused element
 * or frontmost app, calls refresh() or snapshot(), and then reads current(), stamp() or the list
 * of reported changes. The Fixture starts with gedit, pid 10, in front and Terminal, pid 20, as
 * the second app, so an app name in a result tells which pid was used.
 */
#include "FocusTracker.h"

#include <gtest/gtest.h>

#include "fake/FakeAccessibility.h"
#include "fake/FakeInputSources.h"
#include "fake/FakeWorkspace.h"
#include "fake/VirtualClock.h"

namespace Drovanel {
namespace {

using namespace DrovanelPlatform;

struct Fixture {
  VirtualClock clock;
  FakeAccessibility access;
  FakeWorkspace workspace;
  FakeInputSources sources;
  AX ax{access, workspace, sources};
  DrovanelKit::AppPolicy policy;
  // The policy is read through the Fixture at each call, so a test can change it after the tracker
  // is built.
  FocusTracker tracker{ax, workspace, clock, [this] { return policy; }};
  std::vector<FocusTracker::Snapshot> changes;

  Fixture() {
    workspace.apps = {{10, "org.gnome.gedit", "Text Editor"},
                      {20, "org.gnome.Terminal", "Terminal"}};
    workspace.frontmostPid = 10;
    tracker.setOnFocusChanged([this](const FocusTracker::Snapshot& s) { changes.push_back(s); });
  }
  std::shared_ptr<FakeAccessibility::Node> focusNew(int pid) {
    auto n = access.add(pid);
    access.focus(n);
    return n;
  }
};

TEST(FocusTracker, ReportsAChangeOfElementOrAppOnly) {
  Fixture f;
  auto a = f.access.add(10);
  auto b = f.access.add(10);
  f.access.focus(a);
  f.tracker.refresh();
  ASSERT_EQ(f.changes.size(), 1u);
  f.tracker.refresh();  // the same element again
  EXPECT_EQ(f.changes.size(), 1u);
  f.access.focus(b);  // another field of the same app
  f.tracker.refresh();
  ASSERT_EQ(f.changes.size(), 2u);
  EXPECT_EQ(f.changes.back().element, b);

  // Losing the element is itself one change; repeating the empty state is not.
  f.access.focus(nullptr);  // no element: the frontmost app, no field flags
  f.tracker.refresh();
  ASSERT_EQ(f.changes.size(), 3u);
  f.tracker.refresh();
  EXPECT_EQ(f.changes.size(), 3u);
  // With no element focused, a change of the frontmost app alone must be reported.
  f.workspace.frontmostPid = 20;
  f.tracker.refresh();
  ASSERT_EQ(f.changes.size(), 4u);
  EXPECT_EQ(f.changes.back().bundleID, "org.gnome.Terminal");
  EXPECT_EQ(f.changes.back().appName, "Terminal");
  EXPECT_FALSE(f.changes.back().context.secure);
}

TEST(FocusTracker, TheElementsOwnerBeatsTheFrontmostApp) {
  Fixture f;
  // The element belongs to pid 20 while pid 10 is in front, so the two sources of the app
  // disagree.
  f.focusNew(20);
  f.tracker.refresh();
  EXPECT_EQ(f.tracker.current().bundleID, "org.gnome.Terminal");
  // When the element's pid cannot be read, the tracker falls back to the frontmost app, here
  // gedit.
  f.access.failing.insert("pid");
  f.tracker.refresh();
  EXPECT_EQ(f.tracker.current().bundleID, "org.gnome.gedit");
}

TEST(FocusTracker, ClassifiesTheFieldAndAsksThePolicy) {
  Fixture f;
  f.focusNew(10)->attributes = {{"AXRole", "AXTextField"}, {"AXSubrole", "AXSecureTextField"}};
  f.policy.userDisabled.insert("org.gnome.gedit");
  f.tracker.refresh();
  EXPECT_TRUE(f.tracker.current().context.secure);
  EXPECT_TRUE(f.tracker.current().context.appDisabled);
}

TEST(FocusTracker, SnapshotRefreshesWhenStaleOrInvalidated) {
  Fixture f;
  f.focusNew(10);
  f.tracker.snapshot();
  EXPECT_EQ(f.tracker.stamp(), f.clock.uptime());
  double first = f.tracker.stamp();
  // The default maxAge is 0.35 s: at 300 ms the observation is kept, and the further 100 ms make
  // it 400 ms old, which forces a refresh and a newer stamp.
  f.clock.advance(std::chrono::milliseconds(300));
  f.tracker.snapshot();
  EXPECT_EQ(f.tracker.stamp(), first);
  f.clock.advance(std::chrono::milliseconds(100));
  f.tracker.snapshot();
  EXPECT_GT(f.tracker.stamp(), first);
  f.tracker.invalidate();
  f.tracker.snapshot();
  EXPECT_EQ(f.tracker.stamp(), f.clock.uptime());

  f.sources.secureInput = true;  // secure input marks the copy, not current
  EXPECT_TRUE(f.tracker.snapshot().context.secure);
}

}  // namespace
}  // namespace Drovanel
