/*
 * Creates the settings window on a virtual X display and follows it through showing, closing,
 * showing again and a change of theme. State is read both from the window object and from the X
 * server, so the two must agree. Each appearance runs the whole sequence on a window of its own.
 */
#include "MakeWindow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "design/Tokens.h"
#include "testing/Harness.h"
#include "testing/XvfbTest.h"

#include <X11/Xatom.h>

namespace Drovanel {
namespace {

using DrovanelUI::Appearance;

class MakeWindowTest : public DrovanelUI::XvfbTest {
 protected:
  std::string title(unsigned long window) {
    Display* d = display_->display();
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // The length 1024 counts 32-bit units, so up to 4096 bytes are read. Xlib allocates the data,
    // which has to be released with XFree; a missing property gives an empty title.
    XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                       XInternAtom(d, "UTF8_STRING", False), &type, &format, &items, &after, &data);
    std::string s = data ? std::string(reinterpret_cast<char*>(data), items) : "";
    if (data) XFree(data);
    return s;
  }
};

TEST_F(MakeWindowTest, MakesAHiddenFixedWindowOnThePageColourThatCloseOnlyHides) {
  struct Case {
    Appearance appearance;
    DrovanelUI::Pixel page;
  };
  const Case cases[] = {
      {Appearance::light, {0xF6, 0xF7, 0xFB, 255}},
      {Appearance::dark, {0x0B, 0x10, 0x22, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.appearance));
    // The view is empty, so the pixels sampled below can only show the page colour.
    std::unique_ptr<DrovanelUI::X11Window> window = makeWindow(
        *display_, DrovanelUI::testTextEngine(), "설정", {480, 680},
        [](DrovanelUI::BuildContext&) { return DrovanelUI::View(); }, c.appearance);
    ASSERT_TRUE(window);
    pump();
    EXPECT_FALSE(window->visible());
    Display* d = display_->display();
    XWindowAttributes attrs;
    XGetWindowAttributes(d, window->xid(), &attrs);
    EXPECT_EQ(attrs.map_state, IsUnmapped);
    EXPECT_EQ(attrs.width, 480);
    EXPECT_EQ(attrs.height, 680);
    EXPECT_EQ(fixedSize(window->xid()), (DrovanelUI::Size{480, 680}));
    EXPECT_EQ(title(window->xid()), "설정");
    const DrovanelUI::Bitmap frame = window->renderImage();
    // One point near each of two opposite corners shows that the colour fills the frame.
    EXPECT_EQ(frame.pixel(2, 2), c.page);
    EXPECT_EQ(frame.pixel(frame.width() - 3, frame.height() - 3), c.page);

    window->show();
    // Mapping and closing take effect through X events, so the events are pumped until the state
    // changes.
    ASSERT_TRUE(DrovanelUI::waitFor([&] { return window->visible(); }, [&] { pump(); }));
    closeFromWindowManager(window->xid());
    ASSERT_TRUE(DrovanelUI::waitFor([&] { return !window->visible(); }, [&] { pump(); }));
    // Showing the same window again works only because closing hid it and did not destroy it.
    window->show();
    pump();
    EXPECT_TRUE(window->visible());

    // A later change of theme repaints the page.
    const Case& other = c.appearance == Appearance::light ? cases[1] : cases[0];
    window->host().setAppearance(other.appearance);
    EXPECT_EQ(window->renderImage().pixel(2, 2), other.page);
  }
}

}  // namespace
}  // namespace Drovanel
