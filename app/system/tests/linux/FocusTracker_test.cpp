// The focus tracker on the desktop backends: AT-SPI and X11 with a GTK
// client on a private Xvfb.
#include "FocusTracker.h"

#include <gtest/gtest.h>

#include "GtkClient.h"
#include "fake/FakeInputSources.h"
#include "linux/desktop/AtspiAccessibility.h"
#include "linux/desktop/X11Workspace.h"

namespace Drovanel {
namespace {

using namespace DrovanelPlatform;
using DrovanelPlatformTest::pumpUntil;
using DrovanelPlatformTest::run;

// Moves the focus between two fields of the GTK client and expects one report for each. The first
// holds "hello world" and is not secure; Tab leads to a secure one.
TEST(FocusTrackerDesktop, AFocusMoveFiresOnFocusChanged) {
  SystemClock clock;
  GLibLoop loop(clock);
  AtspiAccessibility access(loop.context());
  access.promptForTrust();
  X11Workspace workspace(loop.context());
  FakeInputSources sources;
  AX ax(access, workspace, sources);
  FocusTracker tracker(ax, workspace, clock, [] { return DrovanelKit::AppPolicy{}; });
  std::vector<FocusTracker::Snapshot> changes;
  tracker.setOnFocusChanged([&](const FocusTracker::Snapshot& s) { changes.push_back(s); });

  DrovanelPlatformTest::GtkClient client;
  ASSERT_TRUE(client.start(loop));
  run("xdotool windowfocus --sync " + client.window);
  // The client is another process, so its focus reaches the accessibility side only while the loop
  // runs; refreshing earlier could find no element.
  ASSERT_TRUE(pumpUntil(loop, [&] { return access.focusedElement() != nullptr; }));
  tracker.refresh();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].bundleID, "Platform_gtk_client");
  EXPECT_TRUE(changes[0].context.noAutoSwitch);  // the e-mail placeholder
  EXPECT_FALSE(changes[0].context.secure);
  EXPECT_EQ(ax.textBeforeCursor(changes[0].element), "hello world");
  auto caret = ax.caretRect(changes[0].element);
  ASSERT_TRUE(caret);
  EXPECT_GT(caret->height, 0);

  // Kept as its own copy, since the next report grows the vector and may move its entries.
  Element first = changes[0].element;
  run("xdotool key --window " + client.window + " Tab");
  ASSERT_TRUE(pumpUntil(loop, [&] {
    Element now = access.focusedElement();
    // A missing element during the move does not count as the new field.
    return now && !now->sameAs(*first);
  }));
  tracker.refresh();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_TRUE(changes[1].context.secure);
  // Refreshing without a move must add no report.
  tracker.refresh();  // the same element again
  EXPECT_EQ(changes.size(), 2u);
}

}  // namespace
}  // namespace Drovanel
