/*
 * Keeps a UTF-16 copy of the client's text and answers the composition's range questions from it.
 * The preedit is held apart in marked_ and counts as sitting at caret_, so locations after it are
 * shifted by its length. An edit first turns its replacement range into a span around the cursor,
 * then sends the deletion and the new text and makes the same change to the copy. Positions are
 * UTF-16 units inside and become characters on the way out.
 */
#include "IBusTextClient.h"

#include <algorithm>

#include "Utf16.h"

namespace DrovanelPlatform {

namespace IBusChars {

// Walks the text, taking two units for a surrogate pair and one for anything else, including a
// lone surrogate. In "a😀b", 2 characters give 1 + 2 = 3 units.
std::size_t unitsOfChars(std::u16string_view text, std::size_t chars) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < chars && i < text.size(); ++n) {
    const bool pair = Utf16::isHighSurrogate(text[i]) && i + 1 < text.size() &&
                      Utf16::isLowSurrogate(text[i + 1]);
    i += pair ? 2 : 1;
  }
  return i;
}

std::size_t charsOfUnits(std::u16string_view text, std::size_t units) {
  return Utf16::scalarCount(text.substr(0, std::min(units, text.size())));
}

std::optional<std::string> programOfClient(std::string_view clientName) {
  const std::size_t colon = clientName.rfind(':');
  std::string_view program =
      colon == std::string_view::npos ? clientName : clientName.substr(colon + 1);
  if (program.empty()) return std::nullopt;
  return std::string(program);
}

}  // namespace IBusChars

// marked_ is not touched: a preedit being shown now counts as sitting at the new cursor.
void IBusTextClient::setSurroundingText(std::string_view utf8, unsigned cursorChars,
                                        unsigned anchorChars) {
  text_ = Utf16::fromUtf8(utf8);
  caret_ = IBusChars::unitsOfChars(text_, cursorChars);
  anchor_ = IBusChars::unitsOfChars(text_, anchorChars);
}

Range IBusTextClient::markedRange() {
  if (marked_.empty()) return Range{Range::notFound, 0};
  return Range{static_cast<std::int64_t>(caret_), static_cast<std::int64_t>(marked_.size())};
}

// With a preedit the selection is the cursor inside it. Otherwise caret and anchor may come in
// either order: caret 2 with anchor 5 gives location 2, length 3.
Range IBusTextClient::selectedRange() {
  if (!marked_.empty()) return Range{static_cast<std::int64_t>(caret_ + markedSelection_), 0};
  const std::size_t start = std::min(caret_, anchor_);
  const std::size_t end = std::max(caret_, anchor_);
  return Range{static_cast<std::int64_t>(start), static_cast<std::int64_t>(end - start)};
}

std::u16string IBusTextClient::document() const {
  std::u16string doc = text_;
  doc.insert(caret_, marked_);
  return doc;
}

// Reads the text with the preedit in place. A range running past the end is shortened, one
// starting exactly at the end gives an empty string, and one starting later gives none. actual is
// written only on success.
std::optional<std::u16string> IBusTextClient::stringFromRange(Range range, Range& actual) {
  if (!surrounding_ || !range.found() || range.location < 0 || range.length < 0) {
    return std::nullopt;
  }
  const std::u16string doc = document();
  const auto size = static_cast<std::int64_t>(doc.size());
  if (range.location > size) return std::nullopt;
  const std::int64_t length = std::min(range.length, size - range.location);
  actual = Range{range.location, length};
  return doc.substr(static_cast<std::size_t>(range.location), static_cast<std::size_t>(length));
}

// Measures how far a range extends on each side of the preedit. With caret 5, a preedit of 1 and
// range {3, 3}, the preedit ends at 6, so before is 2 and after is 0. A range not found stands for
// the preedit, or for the selection when there is none.
std::optional<IBusTextClient::Span> IBusTextClient::spanOf(Range replacement) {
  Range r = replacement;
  if (!r.found()) r = marked_.empty() ? selectedRange() : markedRange();
  if (!r.found() || r.location < 0 || r.length < 0) return std::nullopt;
  const auto caret = static_cast<std::int64_t>(caret_);
  const auto markedEnd = caret + static_cast<std::int64_t>(marked_.size());
  const auto textEnd = static_cast<std::int64_t>(text_.size() + marked_.size());
  if (r.location > caret || r.end() < markedEnd || r.end() > textEnd) return std::nullopt;
  return Span{static_cast<std::size_t>(caret - r.location),
              static_cast<std::size_t>(r.end() - markedEnd)};
}

// The span must come from spanOf for the current copy, which keeps both substrings inside text_.
// Units are counted as characters before the erase: "😀 안녕" is 5 units but is sent as offset -4,
// count 4.
void IBusTextClient::remove(const Span& span) {
  if (span.before + span.after == 0) return;
  const std::size_t start = caret_ - span.before;
  const std::u16string_view text(text_);
  const std::size_t before = Utf16::scalarCount(text.substr(start, span.before));
  const std::size_t after = Utf16::scalarCount(text.substr(caret_, span.after));
  if (sending_) {
    out_.deleteSurrounding(-static_cast<int>(before), static_cast<unsigned>(before + after));
  }
  text_.erase(start, span.before + span.after);
  caret_ = anchor_ = start;
}

void IBusTextClient::insertText(std::u16string_view text, Range replacement) {
  // A replacement the cursor cannot reach (the client's text moved since)
  // deletes nothing: the text goes in at the cursor.
  const Span span = spanOf(replacement).value_or(Span{});
  // The span is already taken, since spanOf measures against marked_. The preedit is hidden before
  // anything is deleted or committed.
  if (!marked_.empty()) {
    marked_.clear();
    markedSelection_ = 0;
    if (sending_) out_.preedit("", 0);
  }
  remove(span);
  if (sending_ && !text.empty()) out_.commit(Utf16::toUtf8(text));
  text_.insert(caret_, text);
  caret_ = anchor_ = caret_ + text.size();
}

// Only real text in the replacement is deleted; the old preedit is not in text_ and is simply
// replaced by the new one.
void IBusTextClient::setMarkedText(const MarkedText& text, Range selection, Range replacement) {
  const Span span = spanOf(replacement).value_or(Span{});
  remove(span);
  marked_ = text.text;
  // The cursor goes to the selection's start, clipped to the preedit, or to its end when no
  // selection is given.
  const std::size_t sel =
      selection.found() && selection.location >= 0
          ? std::min(static_cast<std::size_t>(selection.location), marked_.size())
          : marked_.size();
  markedSelection_ = sel;
  if (sending_) {
    out_.preedit(Utf16::toUtf8(marked_),
                 static_cast<unsigned>(IBusChars::charsOfUnits(marked_, sel)));
  }
}

std::optional<std::string> IBusTextClient::bundleIdentifier() {
  if (!clientName_) return std::nullopt;
  return IBusChars::programOfClient(*clientName_);
}

}  // namespace DrovanelPlatform
