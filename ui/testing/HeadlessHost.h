#pragma once
// A view host without a window, on a manual loop and virtual clock: tests
// click, type, press keys, scroll, hover and move time, then look at the
// tree or render it.
#include <string>
#include <string_view>

#include "core/Host.h"
#include "fake/ManualLoop.h"
#include "fake/VirtualClock.h"
#include "render/Bitmap.h"
#include "render/Renderer.h"
#include "testing/Harness.h"

namespace DrovanelUI {

class HeadlessHost {
 public:
  HeadlessHost(Size size, Body body, Appearance appearance = Appearance::light,
               TextEngine& text = testTextEngine());

  ViewHost& host() { return *host_; }
  DrovanelPlatform::ManualLoop& loop() { return loop_; }
  DrovanelPlatform::VirtualClock& clock() { return clock_; }

  // Each runs what the input caused, as the next turns of the loop would.
  void clickAt(Point p);
  void hover(Point p);
  void typeText(std::string_view utf8);
  void pressKey(Key k);
  void scroll(Point p, double dy);
  void advance(double seconds);
  void settle();

  // The tree as drawn now, and the centre of the node with an id or text.
  const LayoutTree& tree();
  Point centreOf(std::string_view idOrText);
  Bitmap render(double scale = 1);
  std::string dump();

 private:
  DrovanelPlatform::VirtualClock clock_;
  DrovanelPlatform::ManualLoop loop_;
  TextEngine& text_;
  Renderer renderer_;
  std::unique_ptr<ViewHost> host_;
};

}  // namespace DrovanelUI
