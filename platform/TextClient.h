#pragma once
// The text field that an input method types into: its marked text (the
// word being composed), its selection and the text around it, in UTF-16
// units. Any call may re-enter the input method before it returns.
#include <optional>
#include <string>
#include <string_view>

#include "Range.h"

namespace DrovanelPlatform {

enum class UnderlineStyle { none, single };

// Marked text as the input method hands it to the client.
struct MarkedText {
  std::u16string text;
  UnderlineStyle underline = UnderlineStyle::single;
  int clauseSegment = 0;
  bool operator==(const MarkedText&) const = default;
};

class TextClient {
 public:
  virtual ~TextClient() = default;

  // (notFound, 0) when the client shows no marked text.
  virtual Range markedRange() = 0;
  // A caret is a selection of length 0.
  virtual Range selectedRange() = 0;
  // The text of range; actual becomes the range the answer covers, which
  // may be shorter. None when the client has no text to give.
  virtual std::optional<std::u16string> stringFromRange(Range range, Range& actual) = 0;
  // Commits text in place of replacement, or of the marked text (else the
  // selection) when replacement is noReplacement; no marked text remains.
  virtual void insertText(std::u16string_view text, Range replacement) = 0;
  // Shows text as marked text in place of replacement (or of the marked
  // text, else the selection); selection is relative to its start.
  virtual void setMarkedText(const MarkedText& text, Range selection, Range replacement) = 0;
  // The application's identifier; none when the client gives none.
  virtual std::optional<std::string> bundleIdentifier() = 0;
  // False for a client that never gives its text: its composition reads
  // nothing before the caret, as in a Chromium application.
  virtual bool givesText() const { return true; }
};

}  // namespace DrovanelPlatform
