#pragma once
// The text client of one IBus input context. IBus gives the engine no text
// view, only the client's surrounding text (when it has the capability) and
// three things to send: the preedit, a commit and a deletion around the
// cursor. This adapter synthesises ranges in UTF-16 units over the last
// surrounding text with its own edits applied and its own preedit at the
// cursor, and turns the composition's calls into those three sends, in
// IBus characters (Unicode scalar values).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "TextClient.h"

namespace DrovanelPlatform {

// What an engine sends its client; the IBus engine in the program, a log
// in tests.
class IBusOutput {
 public:
  virtual ~IBusOutput() = default;
  // Underlined preedit with the cursor after cursorChars; an empty text
  // hides it.
  virtual void preedit(const std::string& utf8, unsigned cursorChars) = 0;
  virtual void commit(const std::string& utf8) = 0;
  // Deletes nchars characters starting offsetChars from the cursor.
  virtual void deleteSurrounding(int offsetChars, unsigned nchars) = 0;
};

namespace IBusChars {
// The UTF-16 index of the character offset chars of text (clipped to its end).
std::size_t unitsOfChars(std::u16string_view text, std::size_t chars);
// The characters of text up to the UTF-16 index units.
std::size_t charsOfUnits(std::u16string_view text, std::size_t units);
// The program part of an IBus client name ("gtk3-im:gedit" gives "gedit");
// none for an empty name.
std::optional<std::string> programOfClient(std::string_view clientName);
}  // namespace IBusChars

class IBusTextClient final : public TextClient {
 public:
  explicit IBusTextClient(IBusOutput& out) : out_(out) {}

  // The client's text around the cursor, in characters. It replaces the copy.
  void setSurroundingText(std::string_view utf8, unsigned cursorChars, unsigned anchorChars);
  // A client without surrounding text reports no text; its composition
  // takes the path that reads nothing before the caret.
  void setSurroundingCapability(bool on) { surrounding_ = on; }
  bool givesText() const override { return surrounding_; }
  void setClientName(std::string_view name) { clientName_ = std::string(name); }
  // After focus out the client keeps what it shows and takes nothing more:
  // the copy follows the composition's calls, nothing is sent.
  void setSending(bool on) { sending_ = on; }
  bool sending() const { return sending_; }

  Range markedRange() override;
  Range selectedRange() override;
  std::optional<std::u16string> stringFromRange(Range range, Range& actual) override;
  void insertText(std::u16string_view text, Range replacement) override;
  void setMarkedText(const MarkedText& text, Range selection, Range replacement) override;
  std::optional<std::string> bundleIdentifier() override;

  // The copy, for tests.
  const std::u16string& text() const { return text_; }
  const std::u16string& marked() const { return marked_; }
  std::size_t caret() const { return caret_; }

 private:
  // The real text a replacement covers around the cursor, beside the
  // preedit; none when it does not reach the cursor from both sides.
  struct Span {
    std::size_t before = 0;  // units before the cursor
    std::size_t after = 0;   // units after the cursor (and the preedit)
  };
  std::optional<Span> spanOf(Range replacement);
  // Deletes span from the client and the copy; the cursor moves to its start.
  void remove(const Span& span);
  std::u16string document() const;

  IBusOutput& out_;
  std::u16string text_;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
  std::u16string marked_;
  std::size_t markedSelection_ = 0;
  bool surrounding_ = false;
  bool sending_ = true;
  std::optional<std::string> clientName_;
};

}  // namespace DrovanelPlatform
