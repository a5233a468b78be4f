/*
 * Applies each TextClient call to the buffer first and then passes it to record, which logs it and
 * runs the hook, so a hook sees the finished edit. Ranges count UTF-16 units and are clamped to
 * the buffer before use. The user's own edits change the same text, selection and mark but skip
 * record, so they neither appear in the log nor run the hook.
 */
#include "fake/FakeTextClient.h"

#include <algorithm>

#include "Utf16.h"

namespace DrovanelPlatform {

void FakeTextClient::record(Call call, Range range, std::u16string_view text) {
  calls_.push_back(Record{call, range, std::u16string(text)});
  // Calls made by the hook come back here with inHook_ set: they are logged after the outer call
  // but don't run the hook again, which would recurse without end.
  if (!hook_ || inHook_) return;
  inHook_ = true;
  hook_(call);
  inHook_ = false;
}

// Cuts a range to the buffer; a negative location gives a default Range. With 5 units of text, {3,
// 10} becomes {3, 2} and {9, 1} becomes {5, 0}.
Range FakeTextClient::clamp(Range range) const {
  const std::int64_t size = static_cast<std::int64_t>(text_.size());
  if (!range.found() || range.location < 0) return Range{};
  const std::int64_t start = std::min(range.location, size);
  const std::int64_t length = std::clamp<std::int64_t>(range.length, 0, size - start);
  return Range{start, length};
}

Range FakeTextClient::target(Range replacement) const {
  if (replacement.found()) {
    Range r = clamp(replacement);
    // A given range that clamp rejects turns into an insertion at the start of the selection,
    // deleting nothing.
    return r.found() ? r : Range{selection_.location, 0};
  }
  return marked_.found() ? marked_ : selection_;
}

Range FakeTextClient::markedRange() {
  const Range r = noRanges_ || hidesMarked_ || !marked_.found() ? Range{} : marked_;
  record(Call::markedRange, r, {});
  return r;
}

Range FakeTextClient::selectedRange() {
  const Range r = noRanges_ ? Range{} : selection_;
  record(Call::selectedRange, r, {});
  return r;
}

std::optional<std::u16string> FakeTextClient::stringFromRange(Range range, Range& actual) {
  std::optional<std::u16string> out;
  Range r = clamp(range);
  if (!noRanges_ && r.found()) {
    // Text and actual shrink together: asking {0, 4} of a longer text gives actual {0, 3} and
    // three units. When nothing can be read, actual is left untouched.
    if (shortActual_ && r.length > 0) --r.length;
    actual = r;
    out = text_.substr(static_cast<std::size_t>(r.location), static_cast<std::size_t>(r.length));
  }
  record(Call::stringFromRange, range, out.value_or(u""));
  return out;
}

void FakeTextClient::insertText(std::u16string_view text, Range replacement) {
  const Range r = target(replacement);
  text_.replace(static_cast<std::size_t>(r.location), static_cast<std::size_t>(r.length), text);
  selection_ = Range{r.location + static_cast<std::int64_t>(text.size()), 0};
  marked_ = Range{};
  record(Call::insertText, replacement, text);
}

void FakeTextClient::setMarkedText(const MarkedText& text, Range selection, Range replacement) {
  const Range r = target(replacement);
  text_.replace(static_cast<std::size_t>(r.location), static_cast<std::size_t>(r.length),
                text.text);
  const std::int64_t n = static_cast<std::int64_t>(text.text.size());
  // Empty marked text removes the old composition and leaves no mark.
  marked_ = n > 0 ? Range{r.location, n} : Range{};
  const std::int64_t at =
      std::clamp<std::int64_t>(selection.found() ? selection.location : n, 0, n);
  // The selection is relative to the marked text and is cut to it. Three units marked at 2 with
  // selection {1, 5} give at = 1 and a selection of {3, 2}; without a found selection the caret
  // goes to the end of the mark.
  selection_ = Range{r.location + at, std::clamp<std::int64_t>(selection.length, 0, n - at)};
  lastMarked_ = text;
  record(Call::setMarkedText, replacement, text.text);
}

std::optional<std::string> FakeTextClient::bundleIdentifier() {
  record(Call::bundleIdentifier, Range{}, {});
  return bundleID_;
}

std::string FakeTextClient::utf8() const { return Utf16::toUtf8(text_); }

void FakeTextClient::setText(std::u16string_view text) {
  text_ = text;
  selection_ = Range{static_cast<std::int64_t>(text_.size()), 0};
  marked_ = Range{};
}

void FakeTextClient::select(Range range) {
  const Range r = clamp(range);
  if (r.found()) selection_ = r;
}

void FakeTextClient::type(std::u16string_view text) {
  text_.replace(static_cast<std::size_t>(selection_.location),
                static_cast<std::size_t>(selection_.length), text);
  selection_ = Range{selection_.location + static_cast<std::int64_t>(text.size()), 0};
  marked_ = Range{};
}

void FakeTextClient::backspace() {
  // Selects the character before the caret so that type can delete it. A surrogate pair goes as
  // one: with the caret at 2 after a pair, the selection becomes {0, 2}. At the start of the text
  // nothing is deleted, though type still clears the mark.
  if (selection_.length == 0 && selection_.location > 0) {
    const bool pair =
        selection_.location >= 2 &&
        Utf16::isLowSurrogate(text_[static_cast<std::size_t>(selection_.location - 1)]) &&
        Utf16::isHighSurrogate(text_[static_cast<std::size_t>(selection_.location - 2)]);
    selection_ = Range{selection_.location - (pair ? 2 : 1), pair ? 2 : 1};
  }
  type(u"");
}

void FakeTextClient::edit(Range range, std::u16string_view text) {
  const Range r = clamp(range);
  if (!r.found()) return;
  text_.replace(static_cast<std::size_t>(r.location), static_cast<std::size_t>(r.length), text);
  // Replacing {0, 3} with one unit gives a shift of -2, so a caret at 5 moves to 3. A selection or
  // mark that starts before the end of the edited range keeps its location.
  const std::int64_t shift = static_cast<std::int64_t>(text.size()) - r.length;
  if (selection_.location >= r.end()) selection_.location += shift;
  if (marked_.found() && marked_.location >= r.end()) marked_.location += shift;
}

std::size_t FakeTextClient::count(Call call) const {
  return static_cast<std::size_t>(
      std::count_if(calls_.begin(), calls_.end(), [&](const Record& r) { return r.call == call; }));
}

}  // namespace DrovanelPlatform
