/*
 * Lays out a view tree inside a given size, by proposals that go down and sizes that come back up.
 * LayoutEngine::layout first flattens the views into an array in parent-before-child order, then
 * measures the root, then places it and its descendants. Measuring is memoised per node and
 * proposal, and placing relies on it: place repeats the proposals used while measuring and derives
 * the frames from the same answers. An absent length in a proposal asks for the ideal size, while
 * an infinite one asks how far a view would stretch. The container code shares scratch lists
 * picked by nesting depth, so depth_ must be raised and lowered in pairs.
 */
#include "core/Layout.h"

#include <algorithm>
#include <cmath>

namespace DrovanelUI {

namespace {

constexpr double defaultShapeLength = 10;  // a shape or canvas asked for its ideal size

// The order of the arguments matters, so a child's identity depends on the whole path of places
// from the root.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 27);
}

// Depends only on the bytes of the string, so the same id gives the same identity in a later
// layout.
std::uint64_t hashString(std::string_view s) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (unsigned char c : s) h = (h ^ c) * 0x100000001B3ull;
  return h;
}

// Stacks probe their children with an infinite length; here that becomes no limit, for callers
// that need a real number or none.
std::optional<double> finite(std::optional<double> v) {
  if (v && std::isinf(*v)) return std::nullopt;
  return v;
}

double along(Axis a, Size s) { return a == Axis::horizontal ? s.width : s.height; }
double across(Axis a, Size s) { return a == Axis::horizontal ? s.height : s.width; }
std::optional<double> along(Axis a, ProposedSize p) {
  return a == Axis::horizontal ? p.width : p.height;
}
std::optional<double> across(Axis a, ProposedSize p) {
  return a == Axis::horizontal ? p.height : p.width;
}
// The inverse of along and across: puts the two lengths back into width and height for the axis.
ProposedSize proposal(Axis a, std::optional<double> alongV, std::optional<double> acrossV) {
  return a == Axis::horizontal ? ProposedSize{alongV, acrossV} : ProposedSize{acrossV, alongV};
}

// A child longer than its space gets a negative offset: centred, 140 in 100 starts at -20 and
// sticks out equally on both sides.
double alignOffset(HorizontalAlignment a, double space, double length) {
  switch (a) {
    case HorizontalAlignment::leading: return 0;
    case HorizontalAlignment::center: return (space - length) / 2;
    case HorizontalAlignment::trailing: return space - length;
  }
  return 0;
}

double alignOffset(VerticalAlignment a, double space, double length) {
  switch (a) {
    // Baseline alignment needs the siblings' baselines, which are not known here, so it acts as
    // top; a horizontal stack handles it before coming here.
    case VerticalAlignment::top:
    case VerticalAlignment::firstTextBaseline: return 0;
    case VerticalAlignment::center: return (space - length) / 2;
    case VerticalAlignment::bottom: return space - length;
  }
  return 0;
}

Point alignIn(Alignment a, Size space, Size child) {
  return {alignOffset(a.horizontal, space.width, child.width),
          alignOffset(a.vertical, space.height, child.height)};
}

// Modifiers that change neither the size nor the place of their child.
bool passesLayoutThrough(NodeKind k) {
  // This list also decides which nodes hand on the stack axis and which ones isSpacer looks
  // through. A kind that changes its child's proposal, size or origin must stay out of it.
  switch (k) {
    case NodeKind::opacity:
    case NodeKind::clip:
    case NodeKind::contentShape:
    case NodeKind::shadow:
    case NodeKind::environment:
    case NodeKind::accessibility:
    case NodeKind::identity:
    case NodeKind::control:
    case NodeKind::modal:
    case NodeKind::transition: return true;
    default: return false;
  }
}

// A missing baseline stays missing, so a parent can go on to look for one in the next child.
std::optional<double> shift(std::optional<double> b, double by) {
  if (b) return *b + by;
  return std::nullopt;
}

// Insets larger than the offer leave 0, not a negative proposal: 10 less 16 gives 0. An infinite
// offer stays infinite.
std::optional<double> inset(std::optional<double> v, double by) {
  if (v) return std::max(0.0, *v - by);
  return std::nullopt;
}

// One axis of a flexible frame: the child's proposal and the frame's length.
std::optional<double> clampProposal(std::optional<double> p, std::optional<double> lo,
                                    std::optional<double> hi) {
  // An absent proposal passes through even when there are limits; flexLength then applies them to
  // the child's ideal size. The upper limit is applied last, so it wins if the two conflict.
  if (!p) return p;
  double v = *p;
  if (lo && v < *lo) v = *lo;
  if (hi && v > *hi) v = *hi;
  return v;
}

double flexLength(std::optional<double> p, std::optional<double> lo, std::optional<double> hi,
                  double child) {
  // p is the proposal already clamped. A lower limit lets the frame shrink below its child towards
  // p: with lo 100 and p 150, a child of 200 gives 150 and one of 120 stays 120. An upper limit
  // lets it grow: with an infinite hi and p 300, a child of 80 gives 300. Without limits the
  // child's length stands.
  double r = child;
  // With nothing offered, the frame does not stretch; an infinite upper limit leaves the child's
  // length as it is.
  if (!p) {
    if (lo) r = std::max(r, *lo);
    if (hi) r = std::min(r, *hi);
    return r;
  }
  if (lo) r = std::max(*lo, std::min(r, *p));
  if (hi) r = std::min(*hi, std::max(r, *p));
  return r;
}

// The largest (fit) or smallest (fill) size of the ratio in the offer.
Size aspectSize(double ratio, ContentMode mode, std::optional<double> w, std::optional<double> h,
                Size ideal) {
  if (w && h) {
    // For an offer of 300 by 100 and a ratio of 1.5, the offer is wider than the ratio: fit keeps
    // the height and gives 150 by 100, fill keeps the width and gives 300 by 200.
    const bool wider = *w / *h > ratio;
    if ((mode == ContentMode::fit) == wider) return {*h * ratio, *h};
    return {*w, *w / ratio};
  }
  if (w) return {*w, *w / ratio};
  if (h) return {*h * ratio, *h};
  return {ideal.width, ideal.width / ratio};
}

}  // namespace

TextStyle ResolvedEnvironment::textStyle() const {
  // Static, because f may refer to it for views that have no font set above them.
  static const Font fallback;
  const Font& f = font ? *font : fallback;
  return {f.family, f.weight, f.size, lineLimit, minimumScaleFactor, alignment, tabularDigits};
}

std::string_view kindName(const Node& n) {
  switch (n.kind()) {
    case NodeKind::text: return "Text";
    case NodeKind::shape: return "Shape";
    case NodeKind::spacer: return "Spacer";
    case NodeKind::stack: return n.as<node::Stack>().axis == Axis::horizontal ? "HStack" : "VStack";
    case NodeKind::layered: return "ZStack";
    case NodeKind::group: return "Group";
    case NodeKind::frame: return "Frame";
    case NodeKind::flexFrame: return "FlexFrame";
    case NodeKind::padding: return "Padding";
    case NodeKind::background: return "Background";
    case NodeKind::overlay: return "Overlay";
    case NodeKind::opacity: return "Opacity";
    case NodeKind::clip: return "Clip";
    case NodeKind::contentShape: return "ContentShape";
    case NodeKind::shadow: return "Shadow";
    case NodeKind::environment: return "Environment";
    case NodeKind::aspectRatio: return "AspectRatio";
    case NodeKind::fixedSize: return "FixedSize";
    case NodeKind::canvas: return "Canvas";
    case NodeKind::accessibility: return "Accessibility";
    case NodeKind::identity: return "Id";
    case NodeKind::control: return "Control";
    case NodeKind::textField: return "TextField";
    case NodeKind::scroll: return "Scroll";
    case NodeKind::modal: return "Modal";
    case NodeKind::transition: return "Transition";
  }
  return "?";
}

int LayoutTree::hitTest(Point p) const {
  int best = -1;
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const LayoutNode& n = nodes_[i];
    if (n.kind() != NodeKind::contentShape) continue;
    if (!n.node->as<node::ContentShape>().shape.contains(n.frame, p)) continue;
    // At equal depth the later node wins, because of >=; a deeper shape wins wherever it stands in
    // the array.
    if (best < 0 || n.depth >= nodes_[best].depth) best = int(i);
  }
  return best;
}

int LayoutTree::findText(std::string_view s) const {
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].kind() == NodeKind::text && nodes_[i].node->as<node::Text>().text == s) {
      return int(i);
    }
  }
  return -1;
}

int LayoutTree::findId(std::string_view id) const {
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].kind() == NodeKind::identity && nodes_[i].node->as<node::Identity>().id == id) {
      return int(i);
    }
  }
  return -1;
}

// The result is the engine's own tree, which the next call to layout clears and fills again.
const LayoutTree& LayoutEngine::layout(const View& root, Size size) {
  tree_.nodes_.clear();
  tree_.root_ = root;
  flatten(root, -1, 0, 0, ResolvedEnvironment{}, std::nullopt);
  // The cache is indexed by node, so it is sized after flattening, and old answers must go because
  // an index may now mean another view.
  cache_.assign(tree_.nodes_.size(), Cache{});
  const ProposedSize p{size.width, size.height};
  const Size s = measure(0, p).size;
  // The root may answer with a size other than the window's; it is then centred, so 300 wide in
  // 400 starts at 50.
  place(0, {(size.width - s.width) / 2, (size.height - s.height) / 2}, p);
  return tree_;
}

int LayoutEngine::flatten(const View& v, int parent, int depth, std::uint64_t identity,
                          const ResolvedEnvironment& inherited, std::optional<Axis> stackAxis) {
  // The node is held by address, and so are the font and foreground found below, so the views must
  // outlive the use of the tree.
  const Node& n = v.node();
  const int i = int(tree_.nodes_.size());
  ResolvedEnvironment env = inherited;
  if (n.kind() == NodeKind::environment) {
    const TextEnvironment& t = n.as<node::Environment>().text;
    // Only the values set here replace the inherited ones, so the innermost environment wins value
    // by value.
    if (t.font) env.font = &*t.font;
    if (t.foreground) env.foreground = &*t.foreground;
    if (t.lineLimit) env.lineLimit = *t.lineLimit;
    if (t.minimumScaleFactor) env.minimumScaleFactor = *t.minimumScaleFactor;
    if (t.alignment) env.alignment = *t.alignment;
    if (t.tabularDigits) env.tabularDigits = *t.tabularDigits;
  }

  LayoutNode ln;
  ln.node = &n;
  ln.parent = parent;
  ln.depth = depth;
  ln.identity = identity;
  ln.env = env;
  ln.stackAxis = stackAxis;
  // The recursion below appends to this vector and may move its elements, so nodes are reached by
  // index afterwards and no reference is kept.
  tree_.nodes_.push_back(ln);

  std::optional<Axis> childAxis;
  // A stack gives its axis to its children and a pass-through modifier hands on its own. Other
  // kinds reset it, so a spacer inside padding in a stack has no axis and expands both ways.
  if (n.kind() == NodeKind::stack) childAxis = n.as<node::Stack>().axis;
  if (passesLayoutThrough(n.kind())) childAxis = stackAxis;
  int previous = -1;
  std::uint64_t index = 0;
  for (const View& c : n.children) {
    // An explicit id stands in for the child's place among its siblings.
    ++index;
    // A child with an id keeps its identity when it moves among its siblings. It still uses up an
    // index, so inserting one shifts the identity of the siblings after it that have no id. Two
    // siblings with the same id get the same identity.
    const std::uint64_t place = c.node().kind() == NodeKind::identity
                                    ? mix(identity, ~hashString(c.node().as<node::Identity>().id))
                                    : mix(identity, index);
    const int ci = flatten(c, i, depth + 1, place, env, childAxis);
    if (previous < 0) {
      tree_.nodes_[i].firstChild = ci;
    } else {
      tree_.nodes_[previous].nextSibling = ci;
    }
    previous = ci;
  }
  // The subtree of i is the index range from i up to but not including subtreeEnd.
  tree_.nodes_[i].subtreeEnd = int(tree_.nodes_.size());
  return i;
}

// A spacer under modifiers such as opacity still counts as a spacer; a modifier without a child
// ends at -1 and does not.
bool LayoutEngine::isSpacer(int i) const {
  while (i >= 0 && passesLayoutThrough(tree_.nodes_[i].kind())) i = tree_.nodes_[i].firstChild;
  return i >= 0 && tree_.nodes_[i].kind() == NodeKind::spacer;
}

double LayoutEngine::spacerMinimum(int i) const {
  while (passesLayoutThrough(tree_.nodes_[i].kind())) i = tree_.nodes_[i].firstChild;
  // Call only where isSpacer(i) holds: the loop above has no check for a missing child, and the
  // cast expects a spacer.
  return tree_.nodes_[i].node->as<node::Spacer>().minLength;
}

// One list per nesting level. The caller raises depth_ before it measures or places children, or a
// nested container would overwrite the list still in use.
std::vector<LayoutEngine::Slot>& LayoutEngine::scratch() {
  while (scratch_.size() <= depth_) scratch_.emplace_back();
  return scratch_[depth_];
}

LayoutEngine::Measured LayoutEngine::measure(int i, ProposedSize p) {
  // Stacks measure a child under several proposals and place measures it again; without these
  // stored answers the work would multiply at each nesting level.
  Cache& c = cache_[i];
  for (int k = 0; k < c.count; ++k) {
    if (c.entries[k].proposal == p) return c.entries[k].result;
  }
  const Measured m = compute(i, p);
  Cache& after = cache_[i];
  after.entries[after.next] = {p, m};
  // Entries form a ring: once it is full, the oldest answer is overwritten. A lost answer is only
  // computed again.
  after.next = (after.next + 1) % int(after.entries.size());
  after.count = std::min(after.count + 1, int(after.entries.size()));
  return m;
}

LayoutEngine::Measured LayoutEngine::compute(int i, ProposedSize p) {
  const LayoutNode& n = tree_.nodes_[i];
  const Node& node = *n.node;
  const int child = n.firstChild;
  switch (node.kind()) {
    case NodeKind::text: {
      const TextMetrics m =
          text_.measure(node.as<node::Text>().text, n.env.textStyle(), finite(p.width));
      return {m.size, m.firstBaseline};
    }
    case NodeKind::shape:
      if (node.as<node::ShapeFill>().shape.kind == ShapeKind::circle) {
        // A circle answers with the largest square it fits in.
        const std::optional<double> w = finite(p.width), h = finite(p.height);
        // Offered 40 by infinity, the side is 40. With only infinite offers it is infinite, which
        // tells a stack that the circle stretches; with no offer it is the default length.
        double side = defaultShapeLength;
        if (w && h) {
          side = std::min(*w, *h);
        } else if (w || h) {
          side = w ? *w : *h;
        } else if (p.width || p.height) {
          side = infinity;
        }
        return {{side, side}, {}};
      }
      [[fallthrough]];
    case NodeKind::canvas:
      return {{p.width.value_or(defaultShapeLength), p.height.value_or(defaultShapeLength)}, {}};
    case NodeKind::spacer: {
      const double lo = node.as<node::Spacer>().minLength;
      if (n.stackAxis) {
        const Axis a = *n.stackAxis;
        const double len = std::max(lo, along(a, p).value_or(lo));
        // Zero across the axis, so a spacer never makes its stack thicker.
        return {a == Axis::horizontal ? Size{len, 0} : Size{0, len}, {}};
      }
      return {{std::max(lo, p.width.value_or(lo)), std::max(lo, p.height.value_or(lo))}, {}};
    }
    case NodeKind::stack:
    case NodeKind::layered:
    case NodeKind::group: {
      std::vector<Slot>& slots = scratch();
      ++depth_;
      const Measured m = arrange(i, p, slots);
      --depth_;
      return m;
    }
    case NodeKind::frame: {
      const node::Frame& f = node.as<node::Frame>();
      const ProposedSize cp{f.width ? f.width : p.width, f.height ? f.height : p.height};
      const Measured c = child >= 0 ? measure(child, cp) : Measured{};
      const Size s{f.width.value_or(c.size.width), f.height.value_or(c.size.height)};
      // The child's baseline moves with its place in the frame: a child 20 high with baseline 15,
      // centred in a height of 40, gives 25.
      return {s, shift(c.baseline, alignIn(f.alignment, s, c.size).y)};
    }
    case NodeKind::flexFrame: {
      const FrameLimits& l = node.as<node::FlexFrame>().limits;
      const ProposedSize cp{clampProposal(p.width, l.minWidth, l.maxWidth),
                            clampProposal(p.height, l.minHeight, l.maxHeight)};
      const Measured c = child >= 0 ? measure(child, cp) : Measured{};
      // flexLength must get the clamped proposal, the same one the child was measured with, not p.
      const Size s{flexLength(cp.width, l.minWidth, l.maxWidth, c.size.width),
                   flexLength(cp.height, l.minHeight, l.maxHeight, c.size.height)};
      return {s, shift(c.baseline, alignIn(l.alignment, s, c.size).y)};
    }
    case NodeKind::padding: {
      const EdgeInsets& e = node.as<node::Padding>().insets;
      const ProposedSize cp{inset(p.width, e.leading + e.trailing),
                            inset(p.height, e.top + e.bottom)};
      const Measured c = child >= 0 ? measure(child, cp) : Measured{};
      return {{c.size.width + e.leading + e.trailing, c.size.height + e.top + e.bottom},
              shift(c.baseline, e.top)};
    }
    case NodeKind::aspectRatio: {
      if (child < 0) return {};
      // The size is the child's answer to the ratio's rectangle, so a child that ignores its
      // proposal keeps its own size.
      return measure(child, aspectProposal(i, p));
    }
    case NodeKind::fixedSize: {
      const node::FixedSize& f = node.as<node::FixedSize>();
      if (child < 0) return {};
      // Dropping the proposal on a fixed axis makes the child answer with its ideal length there.
      return measure(child,
                     {f.horizontal ? std::nullopt : p.width, f.vertical ? std::nullopt : p.height});
    }
    case NodeKind::textField: {
      const node::TextField& f = node.as<node::TextField>();
      const TextMetrics m =
          text_.measure(f.text.empty() ? f.prompt : f.text, n.env.textStyle(), std::nullopt);
      // The height of one line whatever the text.
      const TextMetrics line = text_.measure("Ag", n.env.textStyle(), std::nullopt);
      // An offered finite width is taken whole; the width of the text or prompt counts only when
      // there is none.
      const double w = finite(p.width).value_or(m.size.width);
      return {{w, line.size.height}, line.firstBaseline};
    }
    case NodeKind::scroll: {
      // The content is asked for its ideal height, so it may be taller than the view; the view
      // itself takes the offered height if that is finite.
      const Measured c = child >= 0 ? measure(child, {p.width, std::nullopt}) : Measured{};
      return {{finite(p.width).value_or(c.size.width), finite(p.height).value_or(c.size.height)},
              {}};
    }
    default:  // background and overlay (their first child decides) and pass-through modifiers
      // The second child of a background or overlay is not measured here, so it cannot affect the
      // size.
      return child >= 0 ? measure(child, p) : Measured{};
  }
}

ProposedSize LayoutEngine::aspectProposal(int i, ProposedSize p) {
  const LayoutNode& n = tree_.nodes_[i];
  const node::AspectRatio& a = n.node->as<node::AspectRatio>();
  // The child must exist; callers check. Its ideal size supplies the ratio if none is set, with 1
  // standing in when the ideal height is 0.
  const Size ideal = measure(n.firstChild, {}).size;
  const double ratio = a.ratio ? *a.ratio : (ideal.height > 0 ? ideal.width / ideal.height : 1);
  const Size s = aspectSize(ratio, a.mode, finite(p.width), finite(p.height), ideal);
  return {s.width, s.height};
}

LayoutEngine::Measured LayoutEngine::arrange(int i, ProposedSize p, std::vector<Slot>& slots) {
  // A group is arranged like a layered view with centre alignment.
  return tree_.nodes_[i].kind() == NodeKind::stack ? stack(i, p, slots) : layered(i, p, slots);
}

LayoutEngine::Measured LayoutEngine::stack(int i, ProposedSize p, std::vector<Slot>& slots) {
  const LayoutNode& n = tree_.nodes_[i];
  const node::Stack& st = n.node->as<node::Stack>();
  const Axis a = st.axis;
  slots.clear();
  for (int c = n.firstChild; c >= 0; c = tree_.nodes_[c].nextSibling) {
    Slot s;
    s.node = c;
    s.order = int(slots.size());
    s.spacer = isSpacer(c);
    slots.push_back(s);
  }
  // Must come before the spacing, since size() - 1 would wrap round for an empty list.
  if (slots.empty()) return {};
  const std::optional<double> pc = across(a, p);
  const double spacing = st.spacing * double(slots.size() - 1);

  // With no length to share out, the children take their ideal lengths and spacers their minimum.
  if (!along(a, p)) {
    for (Slot& s : slots) {
      s.proposal = proposal(a, std::nullopt, pc);
      s.measured = measure(s.node, s.proposal);
    }
  } else {
    double remaining = *along(a, p) - spacing;
    int flexible = 0;
    int spacers = 0;
    for (Slot& s : slots) {
      if (s.spacer) {
        // Spacer minimums are set aside before the other children share the length.
        remaining -= spacerMinimum(s.node);
        ++spacers;
        continue;
      }
      const double hi = along(a, measure(s.node, proposal(a, infinity, pc)).size);
      const double lo = along(a, measure(s.node, proposal(a, 0.0, pc)).size);
      // Flexibility is the gap between the longest and shortest answers: a fixed child has 0. The
      // infinite case is separate because infinity minus infinity is not a number.
      s.flexibility = std::isinf(hi) ? infinity : hi - lo;
      ++flexible;
    }
    // Least flexible first: fixed children take their size, the rest share.
    for (std::size_t k = 1; k < slots.size(); ++k) {
      for (std::size_t j = k; j > 0; --j) {
        const Slot& x = slots[j - 1];
        const Slot& y = slots[j];
        // Spacers go last, whatever their flexibility. Equal children are not swapped, so they
        // keep their declared order.
        const bool swap =
            (x.spacer && !y.spacer) || (x.spacer == y.spacer && x.flexibility > y.flexibility);
        if (!swap) break;
        std::swap(slots[j - 1], slots[j]);
      }
    }
    for (Slot& s : slots) {
      if (s.spacer) continue;
      // What a child leaves unused goes to those after it. For 300 with spacing 10, a fixed 50 and
      // two shapes, 280 remains: the fixed child is offered 93.3 and takes 50, then the shapes get
      // 115 each. If children overflow, the later ones are offered 0.
      const double share = std::isinf(remaining) ? remaining : std::max(0.0, remaining / flexible);
      s.proposal = proposal(a, share, pc);
      s.measured = measure(s.node, s.proposal);
      if (!std::isinf(remaining)) remaining -= along(a, s.measured.size);
      --flexible;
    }
    const double leftover = std::max(0.0, remaining);
    for (Slot& s : slots) {
      if (!s.spacer) continue;
      const double lo = spacerMinimum(s.node);
      // Spacers share the rest equally above their minimums: 60 left over two spacers of minimum 8
      // gives 38 each.
      s.proposal = proposal(a, lo + leftover / spacers, pc);
      s.measured = measure(s.node, s.proposal);
    }
    // Sorting was only for sharing out the length; the offsets below add up in declared order, so
    // that order is restored.
    for (std::size_t k = 1; k < slots.size(); ++k) {
      for (std::size_t j = k; j > 0 && slots[j - 1].order > slots[j].order; --j) {
        std::swap(slots[j - 1], slots[j]);
      }
    }
  }

  Measured result;
  double cross = 0;
  const bool byBaseline =
      a == Axis::horizontal && st.vertical == VerticalAlignment::firstTextBaseline;
  if (byBaseline) {
    double above = 0;
    double below = 0;
    for (const Slot& s : slots) {
      // A child without a baseline stands with its bottom edge on the line. Heights 20 and 30 with
      // baselines 15 and 22 give above 22 and below 8, so the stack is 30 high and the offsets are
      // 7 and 0.
      const double b = s.measured.baseline.value_or(s.measured.size.height);
      above = std::max(above, b);
      below = std::max(below, s.measured.size.height - b);
    }
    cross = above + below;
    for (Slot& s : slots) {
      s.offset.y = above - s.measured.baseline.value_or(s.measured.size.height);
    }
    result.baseline = above;
  } else {
    // The thickness is that of the thickest child, not the offered one.
    for (const Slot& s : slots) cross = std::max(cross, across(a, s.measured.size));
    for (Slot& s : slots) {
      const double o = a == Axis::horizontal
                           ? alignOffset(st.vertical, cross, s.measured.size.height)
                           : alignOffset(st.horizontal, cross, s.measured.size.width);
      (a == Axis::horizontal ? s.offset.y : s.offset.x) = o;
    }
  }
  double offset = 0;
  for (Slot& s : slots) {
    (a == Axis::horizontal ? s.offset.x : s.offset.y) = offset;
    offset += along(a, s.measured.size) + st.spacing;
    // The first child with a baseline decides. This comes after the offset is set because in a
    // vertical stack offset.y is only known now.
    if (!result.baseline && s.measured.baseline)
      result.baseline = *s.measured.baseline + s.offset.y;
  }
  // Takes off the spacing that the loop added after the last child.
  const double length = offset - st.spacing;
  result.size = a == Axis::horizontal ? Size{length, cross} : Size{cross, length};
  return result;
}

LayoutEngine::Measured LayoutEngine::layered(int i, ProposedSize p, std::vector<Slot>& slots) {
  const LayoutNode& n = tree_.nodes_[i];
  const Alignment al =
      n.kind() == NodeKind::layered ? n.node->as<node::Layered>().alignment : Alignment::center();
  slots.clear();
  Size size;
  for (int c = n.firstChild; c >= 0; c = tree_.nodes_[c].nextSibling) {
    Slot s;
    s.node = c;
    s.proposal = p;
    s.measured = measure(c, p);
    size.width = std::max(size.width, s.measured.size.width);
    size.height = std::max(size.height, s.measured.size.height);
    slots.push_back(s);
  }
  Measured result{size, {}};
  // A second pass, since alignment needs the final size over all the children.
  for (Slot& s : slots) {
    s.offset = alignIn(al, size, s.measured.size);
    if (!result.baseline && s.measured.baseline)
      result.baseline = *s.measured.baseline + s.offset.y;
  }
  return result;
}

void LayoutEngine::place(int i, Point origin, ProposedSize p) {
  // p must be the proposal the parent measured this node with, or the frame would not match the
  // room the parent gave it.
  const Measured m = measure(i, p);
  LayoutNode& n = tree_.nodes_[i];
  n.frame = {origin.x, origin.y, m.size.width, m.size.height};
  const Node& node = *n.node;
  const int child = n.firstChild;
  auto at = [&](Point o) { return Point{origin.x + o.x, origin.y + o.y}; };
  switch (node.kind()) {
    case NodeKind::text:
      n.textWidth = finite(p.width);
      // Measured again because the cached answer keeps only size and baseline, while the node
      // stores the full metrics.
      n.text = text_.measure(node.as<node::Text>().text, n.env.textStyle(), n.textWidth);
      return;
    case NodeKind::stack:
    case NodeKind::layered:
    case NodeKind::group: {
      std::vector<Slot>& slots = scratch();
      ++depth_;
      // Arranged afresh, since other containers at this depth may have reused the list after
      // measuring. depth_ stays raised until the children are placed, because the loop still reads
      // the list.
      arrange(i, p, slots);
      for (const Slot& s : slots) place(s.node, at(s.offset), s.proposal);
      --depth_;
      return;
    }
    case NodeKind::frame: {
      if (child < 0) return;
      const node::Frame& f = node.as<node::Frame>();
      // Has to equal the child proposal in compute, as do those of the cases below; a change to
      // one needs the same change in the other.
      const ProposedSize cp{f.width ? f.width : p.width, f.height ? f.height : p.height};
      place(child, at(alignIn(f.alignment, m.size, measure(child, cp).size)), cp);
      return;
    }
    case NodeKind::flexFrame: {
      if (child < 0) return;
      const FrameLimits& l = node.as<node::FlexFrame>().limits;
      const ProposedSize cp{clampProposal(p.width, l.minWidth, l.maxWidth),
                            clampProposal(p.height, l.minHeight, l.maxHeight)};
      place(child, at(alignIn(l.alignment, m.size, measure(child, cp).size)), cp);
      return;
    }
    case NodeKind::padding: {
      if (child < 0) return;
      const EdgeInsets& e = node.as<node::Padding>().insets;
      place(child, at({e.leading, e.top}),
            {inset(p.width, e.leading + e.trailing), inset(p.height, e.top + e.bottom)});
      return;
    }
    case NodeKind::background:
    case NodeKind::overlay: {
      if (child < 0) return;
      place(child, origin, p);
      const int layer = tree_.nodes_[child].nextSibling;
      if (layer < 0) return;
      const Alignment al = node.kind() == NodeKind::background
                               ? node.as<node::Background>().alignment
                               : node.as<node::Overlay>().alignment;
      // The layer is offered the final size of the main child, so a shape fills it exactly; a
      // larger layer sticks out as aligned.
      const ProposedSize lp{m.size.width, m.size.height};
      place(layer, at(alignIn(al, m.size, measure(layer, lp).size)), lp);
      return;
    }
    case NodeKind::aspectRatio: {
      if (child < 0) return;
      place(child, origin, aspectProposal(i, p));
      return;
    }
    case NodeKind::fixedSize: {
      if (child < 0) return;
      const node::FixedSize& f = node.as<node::FixedSize>();
      place(child, origin,
            {f.horizontal ? std::nullopt : p.width, f.vertical ? std::nullopt : p.height});
      return;
    }
    case NodeKind::scroll: {
      if (child < 0) return;
      const ProposedSize cp{p.width, std::nullopt};
      const double overhang = std::max(0.0, measure(child, cp).size.height - m.size.height);
      // Limits the offset for this placement only and leaves the node's value alone: content 500
      // high in a view of 200 scrolls at most 300, and shorter content stays at 0.
      const double offset = std::clamp(node.as<node::Scroll>().offset, 0.0, overhang);
      place(child, {origin.x, origin.y - offset}, cp);
      return;
    }
    default:
      // Places all the children at the same origin with the same proposal, though compute took the
      // size from the first alone.
      for (int c = child; c >= 0; c = tree_.nodes_[c].nextSibling) place(c, origin, p);
      return;
  }
}

}  // namespace DrovanelUI
