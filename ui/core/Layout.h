#pragma once
// One-pass layout: the parent proposes a size, the child answers, the parent
// places it. The result is a flat tree of placed nodes in root coordinates,
// which the renderer draws and the tests dump.
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "core/Geometry.h"
#include "core/View.h"

namespace DrovanelUI {

// What a text needs for measuring, resolved from the environment above it.
struct TextStyle {
  std::string_view family = {};
  FontWeight weight = FontWeight::regular;
  double size = 13;
  std::optional<int> lineLimit = {};
  double minimumScaleFactor = 1;
  TextAlignment alignment = TextAlignment::leading;
  bool tabularDigits = false;
};

struct TextMetrics {
  Size size;
  double firstBaseline = 0;  // from the top of the text
  double scale = 1;          // below 1 when the text was shrunk to fit
  bool truncated = false;    // cut with an ellipsis
};

// Measures text for the layout; the render layer's text engine is one.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // width: the width offered, or none for the text's natural width.
  virtual TextMetrics measure(std::string_view text, const TextStyle& style,
                              std::optional<double> width) = 0;
};

// The text environment in effect at a node; points into the view tree.
struct ResolvedEnvironment {
  const Font* font = nullptr;
  const Paint* foreground = nullptr;
  std::optional<int> lineLimit;
  double minimumScaleFactor = 1;
  TextAlignment alignment = TextAlignment::leading;
  bool tabularDigits = false;

  TextStyle textStyle() const;
};

struct LayoutNode {
  const Node* node = nullptr;
  int parent = -1;
  int firstChild = -1;
  int nextSibling = -1;
  int subtreeEnd = 0;  // one past the last node of this node's subtree
  int depth = 0;
  // The axis of the stack this node stands in, seen through modifiers that
  // leave the layout alone.
  std::optional<Axis> stackAxis;
  Rect frame;                  // in root coordinates
  std::uint64_t identity = 0;  // place in the tree, or the explicit id below it
  ResolvedEnvironment env;
  // Texts: the width they were laid out in (none: natural) and the result.
  std::optional<double> textWidth;
  TextMetrics text;

  NodeKind kind() const { return node->kind(); }
};

class LayoutTree {
 public:
  std::size_t size() const { return nodes_.size(); }
  bool empty() const { return nodes_.empty(); }
  const LayoutNode& operator[](std::size_t i) const { return nodes_[i]; }
  // For hosts that present a tree with animated values.
  LayoutNode& at(std::size_t i) { return nodes_[i]; }
  const View& root() const { return root_; }

  // The deepest node with a content shape that holds p, or -1.
  int hitTest(Point p) const;
  // The first text node showing exactly s, or -1.
  int findText(std::string_view s) const;
  // The node with the explicit id, or -1.
  int findId(std::string_view id) const;

 private:
  friend class LayoutEngine;
  std::vector<LayoutNode> nodes_;
  View root_;
};

// Kind of a node as the dumps name it ("HStack", "Text", "Shape", ...).
std::string_view kindName(const Node& n);

class LayoutEngine {
 public:
  explicit LayoutEngine(TextMeasurer& text) : text_(text) {}

  // Lays the view out in size and centres it there. The tree is owned by the
  // engine and reused by the next call.
  const LayoutTree& layout(const View& root, Size size);

 private:
  struct Measured {
    Size size;
    std::optional<double> baseline;
  };
  struct CacheEntry {
    ProposedSize proposal;
    Measured result;
  };
  struct Cache {
    std::array<CacheEntry, 6> entries;
    int count = 0;
    int next = 0;
  };
  struct Slot {
    int node = 0;
    int order = 0;
    bool spacer = false;
    double flexibility = 0;
    ProposedSize proposal;
    Measured measured;
    Point offset;
  };

  int flatten(const View& v, int parent, int depth, std::uint64_t identity,
              const ResolvedEnvironment& env, std::optional<Axis> stackAxis);
  bool isSpacer(int i) const;
  double spacerMinimum(int i) const;
  Measured measure(int i, ProposedSize p);
  Measured compute(int i, ProposedSize p);
  void place(int i, Point origin, ProposedSize p);
  // Children of a stack, layered stack or group: sizes, proposals and offsets.
  Measured arrange(int i, ProposedSize p, std::vector<Slot>& slots);
  Measured stack(int i, ProposedSize p, std::vector<Slot>& slots);
  Measured layered(int i, ProposedSize p, std::vector<Slot>& slots);
  ProposedSize aspectProposal(int i, ProposedSize p);
  std::vector<Slot>& scratch();

  TextMeasurer& text_;
  LayoutTree tree_;
  std::vector<Cache> cache_;
  std::deque<std::vector<Slot>> scratch_;
  std::size_t depth_ = 0;
};

}  // namespace DrovanelUI
