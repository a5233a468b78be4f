#pragma once
// The view host: builds a window's views from its body, keeps the state each
// view identity owns, lays the views out, animates what changes, and turns
// pointer and keyboard input into actions. Windowing systems drive it; it
// runs headless in tests on a manual loop and virtual clock.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "MainLoop.h"
#include "core/Animation.h"
#include "core/Layout.h"
#include "core/State.h"
#include "core/View.h"

namespace DrovanelUI {

class ViewHost;

enum class Key { returnKey, escape, backspace, deleteForward, left, right, home, end, tab };

// Handed to a body while it builds; valid only during the build.
class BuildContext {
 public:
  Appearance appearance() const;
  // Seconds on the host's loop clock.
  double time() const;
  ViewHost& host() { return host_; }

  // Rebuilds the window whenever o publishes.
  void observe(Observable& o);
  // The state of one view identity (key): created with initial() on the
  // first build that asks, kept while builds keep asking, dropped after a
  // build that does not; it is observed.
  template <typename T>
  Box<T>& state(
      const std::string& key, const std::function<T()>& initial = [] { return T{}; });
  // Rebuilds at every frame while the views built now are shown.
  void requestFrames();

  // A one-line text field; key is its identity for focus and caret.
  View textField(const std::string& key, Binding<std::string> text, std::string prompt,
                 std::function<void()> onSubmit = {});
  // A vertical scroll view without indicators; its offset is kept per key.
  View scrollView(const std::string& key, View content);
  // A small turning arc of diameter size.
  View spinner(double size, Color color);

 private:
  friend class ViewHost;
  explicit BuildContext(ViewHost& host) : host_(host) {}
  std::shared_ptr<Observable> findState(const std::string& key);
  void keepState(const std::string& key, std::shared_ptr<Observable> s);
  ViewHost& host_;
};

using Body = std::function<View(BuildContext&)>;

// A view that is leaving with a transition, drawn from the tree it left.
struct LeavingView {
  const LayoutTree* tree = nullptr;
  int node = 0;
};

class ViewHost {
 public:
  ViewHost(DrovanelPlatform::MainLoop& loop, TextMeasurer& text, Size size, Body body,
           Appearance appearance = Appearance::light);
  ~ViewHost();
  ViewHost(const ViewHost&) = delete;
  ViewHost& operator=(const ViewHost&) = delete;

  Size size() const { return size_; }
  Appearance appearance() const { return appearance_; }
  void setAppearance(Appearance a);
  DrovanelPlatform::MainLoop& loop() { return loop_; }

  // Changes made in body that rebuild the views animate with a.
  void withAnimation(Animation a, const std::function<void()>& body);
  // Rebuilds once on the next turn of the loop, however often it is called.
  void invalidate();
  // Runs a pending rebuild now.
  void flush();
  int builds() const { return builds_; }

  // The laid-out views as they are to be drawn now.
  const LayoutTree& presentation() const { return presented_; }
  const std::vector<LeavingView>& leaving() const { return leavingViews_; }
  // The tooltip layer, laid out over the window, or none.
  const LayoutTree* tooltipLayer() const { return tooltip_ ? &tooltipTree_ : nullptr; }
  std::optional<std::string> tooltip() const { return tooltip_; }
  // Whether frames are being animated.
  bool animating() const { return frameTimerOn_; }
  // Called when what is drawn has changed.
  std::function<void()> onNeedsDisplay;

  void pointerMoved(Point p);
  void pointerDown(Point p);
  void pointerUp(Point p);
  void pointerLeft();
  // dy > 0 moves the content up, as the wheel turned towards the user does.
  void scroll(Point p, double dy);
  void keyPressed(Key k);
  void insertText(std::string_view utf8);

  std::optional<std::string> focusedField() const { return focus_; }
  void focus(std::optional<std::string> key);
  // The caret of the focused field in window points.
  std::optional<Rect> caretRect() const;
  double scrollOffset(const std::string& key) const;

 private:
  friend class BuildContext;
  struct Props {
    Rect frame;
    std::optional<double> opacity;
    std::optional<Rgba> fill;
    std::optional<Rgba> shadow;
    std::optional<double> transition;
  };
  struct Track {
    Props from;
    Props to;
    Animation animation;
    double start = 0;
  };
  struct Leaving {
    std::shared_ptr<LayoutTree> tree;
    int node = 0;
    Animation animation;
    double start = 0;
    std::unique_ptr<Node> presented;
  };
  struct StateSlot {
    std::shared_ptr<Observable> state;
    bool kept = false;
  };
  struct FieldState {
    std::size_t caret = std::string::npos;  // npos: at the end
    bool kept = false;
  };
  struct ScrollState {
    double offset = 0;
    bool kept = false;
  };

  void rebuild();
  void present();
  void tick();
  void startFrames();
  void needsDisplay();
  Props propsOf(const LayoutTree& t, int i) const;
  Props currentProps(const LayoutTree& t, int i, double now) const;
  void applyProps(LayoutTree& t, int i, const Props& p);
  // The topmost modal layer's node, or 0 (the root).
  int inputRoot() const;
  // The control, text field or (scrolls) scroll view under p, or -1.
  int hit(Point p, bool scrolls) const;
  int hitIn(int i, Point p, bool scrolls) const;
  int findField(const std::string& key) const;
  void showTooltip();
  void layoutTooltip();

  DrovanelPlatform::MainLoop& loop_;
  TextMeasurer& text_;
  Size size_;
  Body body_;
  Appearance appearance_;
  LayoutEngine engine_;
  LayoutEngine tooltipEngine_;
  std::shared_ptr<bool> alive_;

  LayoutTree tree_;       // the layout of the last build, at rest
  LayoutTree presented_;  // with animated values
  std::vector<Subscription> subscriptions_;
  std::unordered_map<std::string, StateSlot> states_;
  std::unordered_map<std::string, FieldState> fields_;
  std::unordered_map<std::string, ScrollState> scrolls_;
  bool rebuildPosted_ = false;
  bool framesRequested_ = false;
  int builds_ = 0;
  std::optional<Animation> currentAnimation_;
  std::optional<Animation> pendingAnimation_;

  std::unordered_map<std::uint64_t, Track> tracks_;
  std::vector<Leaving> leavingList_;
  std::vector<LeavingView> leavingViews_;
  std::deque<Node> synthetic_;
  DrovanelPlatform::Timer frameTimer_;
  bool frameTimerOn_ = false;

  std::optional<std::string> focus_;
  std::optional<std::uint64_t> pressed_;
  std::optional<std::uint64_t> hovered_;
  Point pointer_;
  DrovanelPlatform::Cancel tooltipPending_;
  std::optional<std::string> tooltip_;
  Point tooltipAt_;
  LayoutTree tooltipTree_;
};

template <typename T>
Box<T>& BuildContext::state(const std::string& key, const std::function<T()>& initial) {
  std::shared_ptr<Observable> s = findState(key);
  auto box = std::dynamic_pointer_cast<Box<T>>(s);
  if (!box) box = std::make_shared<Box<T>>(initial());
  keepState(key, box);
  return *box;
}

struct ButtonOptions {
  bool enabled = true;
  std::string help = {};  // tooltip after 0.8 s of hover, and the accessibility label
  KeyboardShortcut shortcut = KeyboardShortcut::none;
  Shape hitShape = Shape::rectangle();
};

// A plain-style button: the label as it is; the action runs when a click is
// released inside it. A disabled button takes clicks and does nothing.
View button(View label, std::function<void()> action, ButtonOptions options = {});

// Colours of sheets and alerts; the companion passes its design tokens.
struct ModalStyle {
  Color scrim = Color::dynamic(0x000000, 0x000000, 0.18, 0.45);
  Color surface = Color::dynamic(0xF6F7FB, 0x0B1022);
  Color ink = Color::dynamic(0x15181F, 0xEEF1F7);
  Color ink2 = Color::dynamic(0x6A7080, 0xA3ABBE);
  Color accent = Color::dynamic(0x3D5AFE, 0x6F88FF);
  Color destructive = Color::dynamic(0xE5484D, 0xFF6369);
  Color track = Color::dynamic(0xECEEF3, 0x262D43);
  double cornerRadius = 18;
};

// A modal layer over content, shown while isPresented is true; content
// takes no input meanwhile. Escape closes it unless a control in it takes
// the cancel shortcut; closing sets isPresented false.
View sheet(View content, Binding<bool> isPresented, const std::function<View()>& sheetContent,
           const ModalStyle& style = {});

enum class AlertRole { normal, cancel, destructive };
struct AlertButton {
  std::string title;
  AlertRole role = AlertRole::normal;
  std::function<void()> action = {};
};
// An alert with a title, a message and buttons in the given order; each
// button runs its action and closes the alert. The cancel button takes
// Escape, the last other button Return.
View alert(View content, Binding<bool> isPresented, std::string title, std::string message,
           std::vector<AlertButton> buttons, const ModalStyle& style = {});

}  // namespace DrovanelUI
