#pragma once
// A text view for tests: a UTF-16 buffer with a selection and a marked
// range that applies every call as a text view does and logs it. Switches
// model the clients that misbehave: a hook run inside every call (to
// re-enter the input method), short answers to text reads, a composition
// ended by the client, Chromium, a client that reports no ranges, and one
// that never reports its marked text.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TextClient.h"

namespace DrovanelPlatform {

class FakeTextClient final : public TextClient {
 public:
  enum class Call {
    markedRange,
    selectedRange,
    stringFromRange,
    insertText,
    setMarkedText,
    bundleIdentifier
  };

  struct Record {
    Call call;
    Range range;          // the asked range, or the replacement range
    std::u16string text;  // the inserted or marked text
    bool operator==(const Record&) const = default;
  };

  explicit FakeTextClient(std::optional<std::string> bundleID = "org.example.editor")
      : bundleID_(std::move(bundleID)) {}

  Range markedRange() override;
  Range selectedRange() override;
  std::optional<std::u16string> stringFromRange(Range range, Range& actual) override;
  void insertText(std::u16string_view text, Range replacement) override;
  void setMarkedText(const MarkedText& text, Range selection, Range replacement) override;
  std::optional<std::string> bundleIdentifier() override;

  // The identifier it answers with (not a call).
  const std::optional<std::string>& bundleID() const { return bundleID_; }
  // The buffer as the user sees it.
  const std::u16string& text() const { return text_; }
  std::string utf8() const;
  Range selection() const { return selection_; }
  Range marked() const { return marked_; }
  const MarkedText& lastMarkedText() const { return lastMarked_; }

  // The user's own edits, not through the input method: the text with the
  // caret at its end, a new caret or selection (the mark stays), typing at
  // the selection.
  void setText(std::u16string_view text);
  void select(Range range);
  void type(std::u16string_view text);
  // The backspace key: the selection, else the character before the caret.
  void backspace();
  // Another edit of the document: range becomes text; the selection and
  // the mark keep their place in the text around it.
  void edit(Range range, std::u16string_view text);
  // The client commits its marked text by itself (the text stays).
  void endComposition() { marked_ = Range{}; }

  // Runs inside every call, after the call took effect, with the call's
  // kind; not again for the calls it makes itself.
  void setHook(std::function<void(Call)> hook) { hook_ = std::move(hook); }
  // stringFromRange answers one unit less than asked.
  void setShortActualRanges(bool on) { shortActual_ = on; }
  // The client counts as a Chromium application (see FakeWorkspace).
  void setChromium(bool on) { chromium_ = on; }
  bool chromium() const { return chromium_; }
  // Every range is notFound and no text can be read; edits still apply.
  void setNoRanges(bool on) { noRanges_ = on; }
  // markedRange never reports the marked text; the rest answers.
  void setHidesMarkedText(bool on) { hidesMarked_ = on; }

  const std::vector<Record>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }
  std::size_t count(Call call) const;

 private:
  Range clamp(Range range) const;
  // The range an edit replaces: the given one, else the mark, else the selection.
  Range target(Range replacement) const;
  void record(Call call, Range range, std::u16string_view text);

  std::optional<std::string> bundleID_;
  std::u16string text_;
  Range selection_{0, 0};
  Range marked_;
  MarkedText lastMarked_;
  std::function<void(Call)> hook_;
  bool inHook_ = false;
  bool shortActual_ = false;
  bool chromium_ = false;
  bool noRanges_ = false;
  bool hidesMarked_ = false;
  std::vector<Record> calls_;
};

}  // namespace DrovanelPlatform
