/*
 * Runs a body function to get a view tree, lays it out, animates from the tree before it and sends
 * input to it. A change calls invalidate(), which posts one rebuild() to the main loop; rebuild()
 * matches old and new nodes by identity and records what moves, enters or leaves. present() then
 * copies tree_ to presented_ and writes the in-between values there, and tick() repeats that while
 * something runs. Pointer input searches presented_ and key input reads tree_; the two share
 * indices, because one is copied from the other. Pointer moves, clicks, scrolling, keys and typing
 * call flush() first, so they act on the latest state.
 */
#include "core/Host.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace DrovanelUI {

namespace {

constexpr DrovanelPlatform::Duration frameInterval{1.0 / 60};
constexpr DrovanelPlatform::Duration tooltipDelay{0.8};

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// A spring can pass 1, so each channel is clamped: from 0.5 to 1 at t = 1.1 gives 1.05, which
// becomes 1.
Rgba lerp(const Rgba& a, const Rgba& b, double t) {
  auto c = [&](double x, double y) { return std::clamp(lerp(x, y, t), 0.0, 1.0); };
  return {c(a.red, b.red), c(a.green, b.green), c(a.blue, b.blue), c(a.alpha, b.alpha)};
}

// The tolerance keeps rounding differences between two layouts from counting as movement and
// starting an animation.
bool near(double a, double b) { return std::abs(a - b) < 1e-9; }
bool near(const Rect& a, const Rect& b) {
  return near(a.x, b.x) && near(a.y, b.y) && near(a.width, b.width) && near(a.height, b.height);
}

// Steps back one UTF-8 code point by passing over continuation bytes (10xxxxxx). In a string of
// "a" and a two-byte "é", 3 goes to 1 and then to 0, so an edit never cuts a well-formed character
// in two.
std::size_t previousCodePoint(const std::string& s, std::size_t at) {
  if (at == 0) return 0;
  --at;
  while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
  return at;
}

std::size_t nextCodePoint(const std::string& s, std::size_t at) {
  if (at >= s.size()) return s.size();
  ++at;
  while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) ++at;
  return at;
}

// Children of i in the order they are painted.
std::vector<int> paintOrder(const LayoutTree& t, int i) {
  std::vector<int> out;
  for (int c = t[i].firstChild; c >= 0; c = t[c].nextSibling) out.push_back(c);
  // The second child of a background node lies behind the first, so it is painted first and, in
  // hitIn(), searched last.
  if (t[i].kind() == NodeKind::background && out.size() == 2) std::swap(out[0], out[1]);
  return out;
}

}  // namespace

Appearance BuildContext::appearance() const { return host_.appearance_; }

double BuildContext::time() const { return host_.loop_.clock().uptime(); }

// The subscription belongs to the current build. rebuild() drops the previous set, so an
// observable the body no longer reads stops causing rebuilds.
void BuildContext::observe(Observable& o) {
  ViewHost* h = &host_;
  host_.subscriptions_.push_back(o.subscribe([h] { h->invalidate(); }));
}

std::shared_ptr<Observable> BuildContext::findState(const std::string& key) {
  auto it = host_.states_.find(key);
  return it == host_.states_.end() ? nullptr : it->second.state;
}

void BuildContext::keepState(const std::string& key, std::shared_ptr<Observable> s) {
  ViewHost::StateSlot& slot = host_.states_[key];
  // Kept is cleared when a build starts, so this subscribes on the first use of a key in a build
  // and not again on later uses. It has to be read before it is set below.
  if (!slot.kept) observe(*s);
  slot.state = std::move(s);
  slot.kept = true;
}

void BuildContext::requestFrames() { host_.framesRequested_ = true; }

View BuildContext::textField(const std::string& key, Binding<std::string> text, std::string prompt,
                             std::function<void()> onSubmit) {
  ViewHost::FieldState& f = host_.fields_[key];
  f.kept = true;
  node::TextField n;
  n.key = key;
  n.text = text.get();
  n.prompt = std::move(prompt);
  // A stored caret of npos means the end of the text, and the clamp turns it into a real index. It
  // also covers text that was shortened from outside.
  n.caret = std::min(f.caret, n.text.size());
  n.focused = host_.focus_ == key;
  n.onChange = [text](std::string s) { text.set(std::move(s)); };
  n.onSubmit = std::move(onSubmit);
  return View(std::move(n));
}

View BuildContext::scrollView(const std::string& key, View content) {
  ViewHost::ScrollState& s = host_.scrolls_[key];
  s.kept = true;
  // The content is wrapped in one stack, so the scroll node has a single child whose height
  // ViewHost::scroll() can take as the content height.
  return View(node::Scroll{key, s.offset}, {vStack({std::move(content)})});
}

View BuildContext::spinner(double size, Color color) {
  // Asked for again in each build that contains a spinner. Once no build does, framesRequested_
  // stays false and the frame timer can stop.
  requestFrames();
  // Eight dots round a circle; the bright one goes round once a second.
  constexpr int dots = 8;
  const int lead = int(std::fmod(time(), 1.0) * dots) % dots;
  const double d = size / 5;
  // The radius on which the dots' centres lie. The paddings below run from 0 to 2r = size - d, so
  // the dots stay inside the square: for size 20, d is 4 and r is 8, and the top dot sits at top
  // 0, leading 8.
  const double r = (size - d) / 2;
  std::vector<View> layers;
  for (int k = 0; k < dots; ++k) {
    // Starts at the top and, as y points down, goes clockwise with k.
    const double a = 2 * std::numbers::pi * k / dots - std::numbers::pi / 2;
    // How many dots k trails the bright one, wrapping round. With lead 1 and k 7 it is (1 - 7 + 8)
    // % 8 = 2, for an opacity of 1 - 0.8 · 2 / 7, about 0.77; the last dot in the tail has 0.2.
    const int behind = (lead - k + dots) % dots;
    layers.push_back(fill(Shape::circle(), color)
                         .frame(d, d)
                         .opacity(1 - 0.8 * behind / (dots - 1))
                         .padding(EdgeInsets{r + r * std::sin(a), r + r * std::cos(a), 0, 0}));
  }
  return zStack(std::move(layers), Alignment::topLeading())
      .frame(size, size, Alignment::topLeading())
      .accessibilityTraits(AccessibilityTrait::image);
}

ViewHost::ViewHost(DrovanelPlatform::MainLoop& loop, TextMeasurer& text, Size size, Body body,
                   Appearance appearance)
    : loop_(loop),
      text_(text),
      size_(size),
      body_(std::move(body)),
      appearance_(appearance),
      engine_(text),
      tooltipEngine_(text),
      alive_(std::make_shared<bool>(true)) {
  // The first build runs right here, so the body is called before the constructor returns and the
  // tree is ready for input and drawing.
  rebuild();
}

ViewHost::~ViewHost() {
  *alive_ = false;
  // Posted callbacks hold a weak pointer to alive_ and check it before they touch the host, so one
  // that still runs after this point does nothing.
  frameTimer_.invalidate();
  tooltipPending_.cancel();
}

void ViewHost::setAppearance(Appearance a) {
  if (a == appearance_) return;
  appearance_ = a;
  invalidate();
}

// Changes made while body runs are animated with a, because invalidate() reads currentAnimation_.
// The outer value is put back afterwards, so calls can be nested.
void ViewHost::withAnimation(Animation a, const std::function<void()>& body) {
  const std::optional<Animation> outer = currentAnimation_;
  currentAnimation_ = a;
  body();
  currentAnimation_ = outer;
}

void ViewHost::invalidate() {
  // Noted even when a rebuild is already posted: the last animation given before the rebuild wins,
  // and a plain change in between does not clear it.
  if (currentAnimation_) pendingAnimation_ = currentAnimation_;
  if (rebuildPosted_) return;
  rebuildPosted_ = true;
  std::weak_ptr<bool> alive = alive_;
  loop_.post([this, alive] {
    auto a = alive.lock();
    // flush() may have done the rebuild in the meantime, in which case rebuildPosted_ is false and
    // nothing is left to do.
    if (a && *a && rebuildPosted_) rebuild();
  });
}

void ViewHost::flush() {
  if (rebuildPosted_) rebuild();
}

void ViewHost::rebuild() {
  // Cleared before the body runs, so a change made during the build posts another rebuild instead
  // of being lost.
  rebuildPosted_ = false;
  const std::optional<Animation> animation = std::exchange(pendingAnimation_, std::nullopt);
  const double now = loop_.clock().uptime();
  for (auto& [k, s] : states_) s.kept = false;
  for (auto& [k, f] : fields_) f.kept = false;
  for (auto& [k, s] : scrolls_) s.kept = false;
  // The old subscriptions stay alive until the body has made its new ones, so an observable used
  // in both builds has a subscriber throughout.
  std::vector<Subscription> previous = std::move(subscriptions_);
  subscriptions_.clear();
  framesRequested_ = false;
  BuildContext ctx(*this);
  const View root = body_(ctx);
  ++builds_;
  previous.clear();
  // Slots this build did not ask for are dropped. A view that goes away therefore loses its state,
  // caret and scroll offset, and starts afresh if it comes back.
  std::erase_if(states_, [](const auto& e) { return !e.second.kept; });
  std::erase_if(fields_, [](const auto& e) { return !e.second.kept; });
  std::erase_if(scrolls_, [](const auto& e) { return !e.second.kept; });
  if (focus_ && !fields_.count(*focus_)) focus_.reset();

  // Shared, because views that are leaving go on being drawn from the old tree after this function
  // returns.
  auto old = std::make_shared<LayoutTree>(std::move(tree_));
  tree_ = engine_.layout(root, size_);

  // What is shown now of each identity of the old tree.
  std::unordered_map<std::uint64_t, int> oldIndex;
  for (std::size_t i = 0; i < old->size(); ++i) oldIndex.emplace((*old)[i].identity, int(i));
  std::unordered_map<std::uint64_t, Track> tracks;
  const auto same = [](const Props& a, const Props& b) {
    return near(a.frame, b.frame) && a.opacity == b.opacity && a.fill == b.fill &&
           a.shadow == b.shadow && a.transition == b.transition;
  };
  for (std::size_t i = 0; i < tree_.size(); ++i) {
    const std::uint64_t id = tree_[i].identity;
    const Props to = propsOf(tree_, int(i));
    const auto o = oldIndex.find(id);
    const auto running = tracks_.find(id);
    // A new node, or one whose kind has changed, has no earlier values to start from. Unless it is
    // a transition it appears at once in its final state.
    if (o == oldIndex.end() || (*old)[o->second].kind() != tree_[i].kind()) {
      if (animation && to.transition) {  // inserted: enters with its transition
        Props from = to;
        from.transition = 0;
        tracks.emplace(id, Track{from, to, *animation, now});
      }
      continue;
    }
    // Reads tracks_ as it was before this build, so an interrupted animation goes on from where it
    // is now: a frame on its way from 0 to 100 that has reached 40 and is sent to 200 starts at
    // 40. For this reason tracks_ is replaced only after the loop.
    const Props from = currentProps(*old, o->second, now);
    if (animation && !same(from, to)) {
      tracks.emplace(id, Track{from, to, *animation, now});
    } else if (running != tracks_.end() && same(running->second.to, to)) {
      // The target has not changed, so the animation keeps its start time and an unrelated rebuild
      // does not restart it. If the target changed without an animation, no track is kept and the
      // node jumps.
      tracks.insert(*running);
    }
  }
  tracks_ = std::move(tracks);

  if (animation) {  // removed views with a transition leave with it
    std::unordered_map<std::uint64_t, int> newIndex;
    for (std::size_t i = 0; i < tree_.size(); ++i) newIndex.emplace(tree_[i].identity, int(i));
    for (std::size_t i = 0; i < old->size(); ++i) {
      if ((*old)[i].kind() != NodeKind::transition || newIndex.count((*old)[i].identity)) continue;
      // Only the outermost leaving transition of a subtree.
      bool inner = false;
      // Walks up the old parents. A closing sheet gives one entry, for the opacity transition
      // round its layer, and the card's own scale transition leaves inside it.
      for (int p = (*old)[i].parent; p >= 0; p = (*old)[p].parent) {
        if ((*old)[p].kind() == NodeKind::transition && !newIndex.count((*old)[p].identity)) {
          inner = true;
        }
      }
      if (inner) continue;
      // The entry owns a copy of the transition node and the old tree is pointed at it, so
      // present() can change its progress without writing to the view. It is held by unique_ptr so
      // that its address stays the same when the entry moves within leavingList_.
      Leaving l{old, int(i), *animation, now, std::make_unique<Node>(*(*old)[i].node)};
      old->at(i).node = l.presented.get();
      leavingList_.push_back(std::move(l));
    }
  }
  present();
  if (!tracks_.empty() || !leavingList_.empty() || framesRequested_) startFrames();
  needsDisplay();
}

// Collects the values of a node that can be animated. Apart from the frame, each is set only for
// the kind of node that has it, so unset values compare equal and are not blended.
ViewHost::Props ViewHost::propsOf(const LayoutTree& t, int i) const {
  const LayoutNode& n = t[i];
  Props p;
  p.frame = n.frame;
  switch (n.kind()) {
    case NodeKind::opacity: p.opacity = n.node->as<node::Opacity>().value; break;
    case NodeKind::shape: {
      const node::ShapeFill& s = n.node->as<node::ShapeFill>();
      // Only a plain colour is taken. Another kind of paint leaves fill unset, so it changes
      // without a blend.
      if (s.fill && std::holds_alternative<Color>(*s.fill)) {
        p.fill = std::get<Color>(*s.fill).resolve(appearance_);
      }
      break;
    }
    case NodeKind::shadow: p.shadow = n.node->as<node::Shadow>().color.resolve(appearance_); break;
    case NodeKind::transition: p.transition = n.node->as<node::Transition>().progress; break;
    default: break;
  }
  return p;
}

ViewHost::Props ViewHost::currentProps(const LayoutTree& t, int i, double now) const {
  const auto it = tracks_.find(t[i].identity);
  if (it == tracks_.end()) return propsOf(t, i);
  const Track& k = it->second;
  const double x = k.animation.progress(now - k.start);
  // Starts from the target, so a value missing on either side simply takes its final state.
  Props p = k.to;
  p.frame = {lerp(k.from.frame.x, k.to.frame.x, x), lerp(k.from.frame.y, k.to.frame.y, x),
             lerp(k.from.frame.width, k.to.frame.width, x),
             lerp(k.from.frame.height, k.to.frame.height, x)};
  if (k.from.opacity && k.to.opacity) {
    // Opacity is held to 0 to 1 when a spring overshoots. Frames are not, so a move from 0 to 100
    // may reach 105, and a transition is only kept from going below 0.
    p.opacity = std::clamp(lerp(*k.from.opacity, *k.to.opacity, x), 0.0, 1.0);
  }
  if (k.from.fill && k.to.fill) p.fill = lerp(*k.from.fill, *k.to.fill, x);
  if (k.from.shadow && k.to.shadow) p.shadow = lerp(*k.from.shadow, *k.to.shadow, x);
  if (k.from.transition && k.to.transition) {
    p.transition = std::max(0.0, lerp(*k.from.transition, *k.to.transition, x));
  }
  return p;
}

void ViewHost::applyProps(LayoutTree& t, int i, const Props& p) {
  LayoutNode& n = t.at(i);
  n.frame = p.frame;
  // The node belongs to the view tree that tree_ also points to, so the change goes into a copy
  // and only this layout node is redirected to it.
  Node copy = *n.node;
  bool changed = false;
  if (p.opacity && n.kind() == NodeKind::opacity) {
    copy.data = node::Opacity{*p.opacity};
    changed = true;
  } else if (p.fill && n.kind() == NodeKind::shape) {
    std::get<node::ShapeFill>(copy.data).fill = Paint(Color(*p.fill));
    changed = true;
  } else if (p.shadow && n.kind() == NodeKind::shadow) {
    std::get<node::Shadow>(copy.data).color = Color(*p.shadow);
    changed = true;
  } else if (p.transition && n.kind() == NodeKind::transition) {
    std::get<node::Transition>(copy.data).progress = *p.transition;
    changed = true;
  }
  // When only the frame differs, it has already been written above and the copy is not needed.
  if (!changed) return;
  synthetic_.push_back(std::move(copy));
  // The address must hold while further copies are pushed, so synthetic_ needs a container that
  // does not move its elements as it grows.
  n.node = &synthetic_.back();
}

void ViewHost::present() {
  const double now = loop_.clock().uptime();
  // Finished animations go first, so their nodes show the exact values of tree_.
  std::erase_if(tracks_,
                [&](const auto& e) { return e.second.animation.done(now - e.second.start); });
  std::erase_if(leavingList_, [&](const Leaving& l) { return l.animation.done(now - l.start); });
  // The old presented_ may point into synthetic_, so it must be replaced right after this.
  // Starting from tree_ each time also keeps one frame's blended values out of the next.
  synthetic_.clear();
  presented_ = tree_;
  for (std::size_t i = 0; i < presented_.size(); ++i) {
    if (tracks_.count(presented_[i].identity)) {
      applyProps(presented_, int(i), currentProps(tree_, int(i), now));
    }
  }
  leavingViews_.clear();
  for (Leaving& l : leavingList_) {
    node::Transition& tr = std::get<node::Transition>(l.presented->data);
    // Leaving runs the transition backwards from 1 to 0: at progress 0.25 it stands at 0.75. The
    // floor catches a spring that passes its target.
    tr.progress = std::max(0.0, 1 - l.animation.progress(now - l.start));
    leavingViews_.push_back({l.tree.get(), l.node});
  }
}

void ViewHost::startFrames() {
  // One timer serves all running animations, so calls while it is on have no effect.
  if (frameTimerOn_) return;
  frameTimerOn_ = true;
  std::weak_ptr<bool> alive = alive_;
  frameTimer_ = loop_.repeating(frameInterval, [this, alive] {
    auto a = alive.lock();
    if (a && *a) tick();
  });
}

void ViewHost::tick() {
  if (framesRequested_) {
    // Requested frames need the body to run again, since what it builds depends on the time.
    // rebuild() also presents and asks for display itself.
    rebuild();
  } else {
    present();
    needsDisplay();
  }
  // Checked after the work above, which removes finished entries and renews framesRequested_, so
  // the timer stops on the first tick with nothing left to do.
  if (tracks_.empty() && leavingList_.empty() && !framesRequested_) {
    frameTimer_.invalidate();
    frameTimerOn_ = false;
  }
}

void ViewHost::needsDisplay() {
  if (onNeedsDisplay) onNeedsDisplay();
}

int ViewHost::inputRoot() const {
  const LayoutTree& t = presented_;
  // Index 0 stands for the whole tree. With a modal present, pointer and key input is limited to
  // that node's subtree, so the content underneath gets none.
  int root = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind() == NodeKind::modal) root = int(i);  // the last painted is on top
  }
  return t.empty() ? -1 : root;
}

// Finds the topmost target at p by searching children before their parent, last painted first.
// Returns its index in presented_, or -1.
int ViewHost::hitIn(int i, Point p, bool scrolls) const {
  const LayoutTree& t = presented_;
  const LayoutNode& n = t[i];
  if (n.kind() == NodeKind::opacity && n.node->as<node::Opacity>().value <= 0) return -1;
  // Only clips and scrolls cut off their children. Elsewhere a child is searched even if it
  // reaches outside its parent's frame.
  if ((n.kind() == NodeKind::clip || n.kind() == NodeKind::scroll) && !n.frame.contains(p)) {
    return -1;
  }
  std::vector<int> order = paintOrder(t, i);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const int h = hitIn(*it, p, scrolls);
    if (h >= 0) return h;
  }
  // The frame of a scroll was already tested above. Inner scrolls are found first, as children
  // come before their parent.
  if (scrolls) return n.kind() == NodeKind::scroll ? i : -1;
  // A disabled control is hit as well, so it blocks what lies beneath and can show its help;
  // pointerUp() checks enabled before it acts.
  if (n.kind() == NodeKind::control && n.node->as<node::Control>().hitShape.contains(n.frame, p)) {
    return i;
  }
  if (n.kind() == NodeKind::textField && n.frame.contains(p)) return i;
  return -1;
}

int ViewHost::hit(Point p, bool scrolls) const {
  const int root = inputRoot();
  return root < 0 ? -1 : hitIn(root, p, scrolls);
}

int ViewHost::findField(const std::string& key) const {
  for (std::size_t i = 0; i < tree_.size(); ++i) {
    if (tree_[i].kind() == NodeKind::textField && tree_[i].node->as<node::TextField>().key == key) {
      return int(i);
    }
  }
  return -1;
}

void ViewHost::focus(std::optional<std::string> key) {
  // Focusing the same field again costs no rebuild. A change needs one, because the focused flag
  // is copied into the node when it is built.
  if (focus_ == key) return;
  focus_ = std::move(key);
  invalidate();
}

void ViewHost::pointerMoved(Point p) {
  flush();
  pointer_ = p;
  const int i = hit(p, false);
  std::optional<std::uint64_t> now;
  if (i >= 0 && presented_[i].kind() == NodeKind::control &&
      !presented_[i].node->as<node::Control>().help.empty()) {
    // Remembered by identity rather than index, since a rebuild can shift the indices while the
    // pointer rests.
    now = presented_[i].identity;
  }
  // Moving within one control neither restarts the delay nor hides a tooltip that is already
  // showing.
  if (now == hovered_) return;
  hovered_ = now;
  tooltipPending_.cancel();
  if (tooltip_) {
    tooltip_.reset();
    needsDisplay();
  }
  if (!now) return;
  std::weak_ptr<bool> alive = alive_;
  tooltipPending_ = loop_.postAfter(tooltipDelay, [this, alive] {
    auto a = alive.lock();
    if (a && *a) showTooltip();
  });
}

void ViewHost::pointerLeft() {
  hovered_.reset();
  tooltipPending_.cancel();
  if (tooltip_) {
    tooltip_.reset();
    needsDisplay();
  }
}

void ViewHost::showTooltip() {
  if (!hovered_) return;
  // The tree may have been rebuilt during the delay, so the control is looked up again. If it has
  // gone, no tooltip appears.
  for (std::size_t i = 0; i < presented_.size(); ++i) {
    if (presented_[i].identity == *hovered_ && presented_[i].kind() == NodeKind::control) {
      tooltip_ = presented_[i].node->as<node::Control>().help;
      tooltipAt_ = {pointer_.x, pointer_.y + 20};
      layoutTooltip();
      needsDisplay();
      return;
    }
  }
}

// Lays the tooltip out as a tree of its own the size of the window. Its position comes from top
// and leading padding, so a pointer at (100, 50) puts the box at (100, 70).
void ViewHost::layoutTooltip() {
  const ModalStyle style;
  const View tip =
      text(*tooltip_)
          .font({.size = 12})
          .foreground(style.ink)
          .lineLimit(1)
          .padding(EdgeInsets{4, 8, 4, 8})
          .background(shape(Shape::roundedRectangle(5), Paint(style.surface),
                            Border{Paint(style.ink2), 0.5}))
          .fixedSize()
          .padding(EdgeInsets{std::max(0.0, tooltipAt_.y), std::max(0.0, tooltipAt_.x), 0, 0})
          .frame(FrameLimits{
              .maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading()});
  tooltipTree_ = tooltipEngine_.layout(tip, size_);
}

void ViewHost::pointerDown(Point p) {
  flush();
  // Brings the hover state up to date first, so a press without a preceding move is handled in the
  // same way.
  pointerMoved(p);
  pressed_.reset();
  const int i = hit(p, false);
  if (i < 0) return;
  const LayoutNode& n = presented_[i];
  if (n.kind() == NodeKind::textField) {
    const std::string key = n.node->as<node::TextField>().key;
    // A press in a field puts the caret at the end of the text, wherever in the field it lands. A
    // press outside fields leaves the focus as it is.
    fields_[key].caret = std::string::npos;
    focus(key);
    return;
  }
  pressed_ = n.identity;
}

void ViewHost::pointerUp(Point p) {
  flush();
  const std::optional<std::uint64_t> pressed = std::exchange(pressed_, std::nullopt);
  const int i = hit(p, false);
  // A click counts only if press and release hit the same identity. Sliding off before release
  // cancels it, while a rebuild in between does not.
  if (!pressed || i < 0 || presented_[i].identity != *pressed) return;
  const node::Control& c = presented_[i].node->as<node::Control>();
  if (c.enabled && c.action) {
    const std::function<void()> action = c.action;  // the tree may change under it
    action();
  }
}

void ViewHost::scroll(Point p, double dy) {
  flush();
  const int i = hit(p, true);
  if (i < 0) return;
  const LayoutNode& n = presented_[i];
  const node::Scroll& s = n.node->as<node::Scroll>();
  const double content = n.firstChild >= 0 ? presented_[n.firstChild].frame.height : 0;
  // How far the content can move. With content 900 high in a frame of 400 it is 500, so an offset
  // of 450 plus 80 stops at 500; content shorter than the frame gives 0.
  const double overhang = std::max(0.0, content - n.frame.height);
  ScrollState& state = scrolls_[s.key];
  const double offset = std::clamp(state.offset + dy, 0.0, overhang);
  if (offset == state.offset) return;
  state.offset = offset;
  invalidate();
}

double ViewHost::scrollOffset(const std::string& key) const {
  const auto it = scrolls_.find(key);
  return it == scrolls_.end() ? 0 : it->second.offset;
}

void ViewHost::keyPressed(Key k) {
  flush();
  const int root = inputRoot();
  if (root < 0) return;
  const int field = focus_ ? findField(*focus_) : -1;
  // Without a focused field, field is -1 and fails the first test. A field beneath a modal fails
  // as well, so it gets no keys while the modal is up.
  const bool fieldInLayer = field >= root && field < tree_[root].subtreeEnd;
  auto shortcut = [&](KeyboardShortcut s) -> bool {
    // The first enabled control in tree order with this shortcut and an action wins. The result
    // tells the caller whether something ran.
    for (int i = root; i < tree_[root].subtreeEnd; ++i) {
      if (tree_[i].kind() != NodeKind::control) continue;
      const node::Control& c = tree_[i].node->as<node::Control>();
      if (c.shortcut != s || !c.enabled || !c.action) continue;
      const std::function<void()> action = c.action;
      action();
      return true;
    }
    return false;
  };
  if (k == Key::escape) {
    // A cancel button takes precedence over the modal's own dismiss, so only one of them runs.
    if (shortcut(KeyboardShortcut::cancelAction)) return;
    if (tree_[root].kind() == NodeKind::modal) {
      const std::function<void()> dismiss = tree_[root].node->as<node::Modal>().dismiss;
      if (dismiss) dismiss();
    }
    return;
  }
  if (k == Key::returnKey) {
    if (fieldInLayer) {
      const std::function<void()> submit = tree_[field].node->as<node::TextField>().onSubmit;
      // A focused field with a submit handler takes the return key, and the default button is
      // tried only if there is none.
      if (submit) {
        submit();
        return;
      }
    }
    shortcut(KeyboardShortcut::defaultAction);
    return;
  }
  if (!fieldInLayer) return;
  const node::TextField& f = tree_[field].node->as<node::TextField>();
  FieldState& st = fields_[f.key];
  std::size_t caret = std::min(st.caret, f.text.size());
  std::string s = f.text;
  switch (k) {
    case Key::backspace: {
      if (caret == 0) return;
      const std::size_t from = previousCodePoint(s, caret);
      // Removes a whole code point: behind a two-byte "é" that ends at 3, bytes 1 and 2 go and the
      // caret moves to 1.
      s.erase(from, caret - from);
      caret = from;
      break;
    }
    case Key::deleteForward: {
      const std::size_t to = nextCodePoint(s, caret);
      if (to == caret) return;
      s.erase(caret, to - caret);
      break;
    }
    case Key::left: caret = previousCodePoint(s, caret); break;
    case Key::right: caret = nextCodePoint(s, caret); break;
    case Key::home: caret = 0; break;
    case Key::end: caret = s.size(); break;
    default: return;
  }
  // At the end, npos is stored instead of an index, so the caret stays at the end if the text
  // later grows from outside. It is set before onChange, so a rebuild caused there already sees
  // it.
  st.caret = caret == s.size() ? std::string::npos : caret;
  if (s != f.text && f.onChange) {
    f.onChange(s);
  }
  // Needed even when the text is the same, since the caret position is copied into the node when
  // it is built.
  invalidate();
}

void ViewHost::insertText(std::string_view utf8) {
  flush();
  if (utf8.empty() || !focus_) return;
  const int field = findField(*focus_);
  const int root = inputRoot();
  if (field < 0 || field < root || field >= tree_[root].subtreeEnd) return;
  std::string clean;  // one line: no control characters
  for (unsigned char c : utf8) {
    // Bytes from 0x80 up pass, so multi-byte characters stay whole, while tabs and line breaks are
    // dropped: "a", a line break and "b" become "ab".
    if (c >= 0x20 && c != 0x7F) clean += char(c);
  }
  if (clean.empty()) return;
  const node::TextField& f = tree_[field].node->as<node::TextField>();
  FieldState& st = fields_[f.key];
  const std::size_t caret = std::min(st.caret, f.text.size());
  std::string s = f.text;
  s.insert(caret, clean);
  // The caret goes behind the inserted bytes: "xy" put into "abc" at 1 gives "axybc" and caret 3.
  st.caret = caret + clean.size() == s.size() ? std::string::npos : caret + clean.size();
  if (f.onChange) f.onChange(s);
  invalidate();
}

// Gives the caret as a strip 1 wide, placed by measuring the text before it in the field's own
// style. It reads presented_, so it follows a field that is being animated.
std::optional<Rect> ViewHost::caretRect() const {
  if (!focus_) return std::nullopt;
  for (std::size_t i = 0; i < presented_.size(); ++i) {
    const LayoutNode& n = presented_[i];
    if (n.kind() != NodeKind::textField) continue;
    const node::TextField& f = n.node->as<node::TextField>();
    if (f.key != *focus_) continue;
    const double x =
        text_.measure(std::string_view(f.text).substr(0, f.caret), n.env.textStyle(), std::nullopt)
            .size.width;
    return Rect{n.frame.x + x, n.frame.y, 1, n.frame.height};
  }
  return std::nullopt;
}

View button(View label, std::function<void()> action, ButtonOptions options) {
  View v(node::Control{std::move(action), options.enabled, options.help, options.shortcut,
                       options.hitShape},
         {std::move(label)});
  v = v.accessibilityTraits(AccessibilityTrait::button);
  // The help text serves as both tooltip and accessibility label; without it no label is set here.
  if (!options.help.empty()) v = v.accessibilityLabel(options.help);
  return v;
}

namespace {

// The content with a card over it on a scrim, in a layer that takes all
// input; closing it sets isPresented false.
View presentModal(View content, View card, Binding<bool> isPresented, const ModalStyle& style) {
  // The card has a scale transition of its own, inside the opacity transition of the whole layer,
  // so on opening it grows while card and scrim fade in together.
  View surface =
      card.background(fill(Shape::roundedRectangle(style.cornerRadius, CornerStyle::continuous),
                           style.surface))
          .transition(TransitionKind::scale);
  View layer = View(node::Modal{[isPresented] { isPresented.set(false); }},
                    {zStack({fill(Shape::rectangle(), style.scrim), std::move(surface)})})
                   .transition(TransitionKind::opacity);
  // The layer comes after the content, so it is painted on top. Its modal node is what inputRoot()
  // looks for.
  return zStack({std::move(content), std::move(layer)});
}

}  // namespace

View sheet(View content, Binding<bool> isPresented, const std::function<View()>& sheetContent,
           const ModalStyle& style) {
  // The content is put in a stack even when nothing is shown, so it is the first child of a stack
  // in both cases. sheetContent is called only while the sheet is presented.
  if (!isPresented.get()) return zStack({std::move(content)});
  return presentModal(std::move(content), sheetContent(), isPresented, style);
}

View alert(View content, Binding<bool> isPresented, std::string title, std::string message,
           std::vector<AlertButton> buttons, const ModalStyle& style) {
  if (!isPresented.get()) return zStack({std::move(content)});
  int defaultButton = -1;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // The last button that is not a cancel button becomes the default: for cancel, destructive,
    // cancel it is index 1. With cancel buttons only it stays -1 and the alert has no default
    // button.
    if (buttons[i].role != AlertRole::cancel) defaultButton = int(i);
  }
  std::vector<View> row;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const AlertButton& b = buttons[i];
    const Color ink = b.role == AlertRole::destructive ? style.destructive
                      : b.role == AlertRole::cancel    ? style.ink
                                                       : style.accent;
    // Cancel is tested first, so escape reaches a cancel button. An alert without one still closes
    // on escape through the modal's dismiss.
    const KeyboardShortcut key = b.role == AlertRole::cancel ? KeyboardShortcut::cancelAction
                                 : int(i) == defaultButton   ? KeyboardShortcut::defaultAction
                                                             : KeyboardShortcut::none;
    View label =
        text(b.title)
            .font({.weight = FontWeight::semibold, .size = 14})
            .foreground(ink)
            .lineLimit(1)
            .frame(FrameLimits{.maxWidth = infinity})
            .frame(std::nullopt, 36)
            .background(fill(Shape::roundedRectangle(10, CornerStyle::continuous), style.track));
    std::function<void()> action = b.action;
    row.push_back(button(
        std::move(label),
        [isPresented, action] {
          // The action runs before the alert closes. A button without an action only closes it.
          if (action) action();
          isPresented.set(false);
        },
        ButtonOptions{true, "", key, Shape::rectangle()}));
  }
  View card = vStack({text(std::move(title))
                          .font({.weight = FontWeight::bold, .size = 16})
                          .foreground(style.ink)
                          .multilineTextAlignment(TextAlignment::center),
                      text(std::move(message))
                          .font({.size = 13})
                          .foreground(style.ink2)
                          .multilineTextAlignment(TextAlignment::center),
                      hStack(std::move(row), 8).padding(EdgeInsets{8, 0, 0, 0})},
                     8)
                  .padding(20)
                  .frame(280, std::nullopt);
  return presentModal(std::move(content), std::move(card), isPresented, style);
}

}  // namespace DrovanelUI
