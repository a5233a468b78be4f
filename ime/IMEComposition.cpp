#include "IMEComposition.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "Utf16.h"
#include "drovanel/base/utf8.h"

namespace DrovanelIME {

using DrovanelPlatform::MarkedText;
using DrovanelPlatform::noReplacement;
using DrovanelPlatform::Public;
namespace Utf16 = DrovanelPlatform::Utf16;

namespace {

std::int64_t units(std::u16string_view text) { return static_cast<std::int64_t>(text.size()); }

bool showsMarkedText(Range r) { return r.found() && r.length > 0; }

bool endsWord(std::uint32_t kind) {
  return kind == DRV_KEY_SPACE || kind == DRV_KEY_ENTER || kind == DRV_KEY_TAB ||
         kind == DRV_KEY_TOGGLE;
}

// The last word of text with its final space: what follows the last space
// before the final one.
std::u16string_view lastWordWithSpace(std::u16string_view text) {
  const std::size_t before =
      text.size() >= 2 ? text.find_last_of(u' ', text.size() - 2) : std::u16string_view::npos;
  return before == std::u16string_view::npos ? text : text.substr(before + 1);
}

}  // namespace

IMEComposition::IMEComposition(std::string appID, bool chromium, DrovanelPlatform::Log& log)
    : appID_(std::move(appID)), chromium_(chromium), log_(log) {}

MarkedText IMEComposition::underlined(std::u16string text) {
  return MarkedText{std::move(text), DrovanelPlatform::UnderlineStyle::single, 0};
}

void IMEComposition::discard(DrvSession* session) {
  ++revision_;
  drv_terminated(session);
  manualWord_ = false;
  markedLanguage_.reset();
  pre_.clear();
  markedStart_.reset();
  spaceCommit_.reset();
  beforeWord_.reset();
}

std::optional<std::u16string> IMEComposition::exactText(Range range, TextClient& client) {
  Range actual{Range::notFound, 0};
  std::optional<std::u16string> text = client.stringFromRange(range, actual);
  if (!text || actual != range || units(*text) != range.length) return std::nullopt;
  return text;
}

std::optional<IMEComposition::Span> IMEComposition::contextBeforeCaret(TextClient& client) {
  const Range sel = client.selectedRange();
  if (!sel.found() || sel.length != 0 || sel.location < 0) return std::nullopt;
  if (sel.location == 0) return Span{Range{0, 0}, u""};
  const std::int64_t start = std::max<std::int64_t>(0, sel.location - contextUnits);
  const Range read{start, sel.location - start};
  const std::optional<std::u16string> text = exactText(read, client);
  if (!text) return std::nullopt;
  // A cut through a surrogate pair leaves its second half: drop it.
  const std::u16string_view kept = Utf16::withoutLeadingHalf(*text);
  const std::int64_t cut = units(*text) - units(kept);
  return Span{Range{start + cut, read.length - cut}, std::u16string(kept)};
}

bool IMEComposition::checkMark(TextClient& client, DrvSession* session,
                               std::optional<Range>& mark) {
  if (!markedStart_ || !drv_composing(session)) return true;
  const std::uint64_t rev = revision_;
  const Range r = client.markedRange();
  if (revision_ != rev) return false;
  if (r.location == *markedStart_ && r.length == units(pre_)) {
    mark = r;
    return true;
  }
  log_.notice("composition ended by the client (app {})", Public{appID_});
  discard(session);
  return !showsMarkedText(r);
}

bool IMEComposition::canUndoSpace(TextClient& client) {
  if (!spaceCommit_) return false;
  const Span commit = *spaceCommit_;
  const Range caret{commit.range.end(), 0};
  if (client.selectedRange() != caret) return false;
  if (showsMarkedText(client.markedRange())) return false;
  if (exactText(commit.range, client) != commit.text) return false;
  return client.selectedRange() == caret;
}

bool IMEComposition::run(std::uint32_t kind, std::uint32_t code, std::uint32_t mods,
                         TextClient& client, DrvSession* session, std::int32_t mode) {
  if (kind == DRV_KEY_IGNORED) return finishThen(false, client, session);
  std::optional<Range> mark;
  if (!checkMark(client, session, mark)) return kind == DRV_KEY_TOGGLE;

  if (kind == DRV_KEY_NAVIGATION || kind == DRV_KEY_SHORTCUT) {
    spaceCommit_.reset();
    const std::uint64_t rev = revision_;
    const DrvOut out = drv_key(session, kind, 0, mods, mode);
    apply(out, client, mark, false);
    if (revision_ == rev) discard(session);
    return false;
  }

  const bool composing = drv_composing(session);
  if (composing) {
    if (kind != DRV_KEY_TOGGLE) spaceCommit_.reset();
  } else if (kind == DRV_KEY_TOGGLE || (!manualWord_ && mode != DRV_MODE_MANUAL)) {
    const std::uint64_t rev = revision_;
    if (kind == DRV_KEY_TOGGLE) {
      // A kept spaceCommit lets the engine's toggle rewrite the last word.
      const bool intact = canUndoSpace(client);
      if (revision_ != rev) return true;
      if (!intact) discard(session);
    } else if (!chromium_) {
      std::optional<Span> ctx = contextBeforeCaret(client);
      if (revision_ != rev) return false;
      beforeWord_ = std::move(ctx);
      if (beforeWord_) drv_context(session, Utf16::toUtf8(beforeWord_->text).c_str());
      spaceCommit_.reset();
    } else if (kind != DRV_KEY_CHARACTER || mode != DRV_MODE_AUTO) {
      discard(session);
      spaceCommit_.reset();
    } else {
      // Chromium clients are not asked for the text before the caret; our
      // own last commit serves as context while it is intact.
      if (spaceCommit_ && spaceCommit_->range.length > contextUnits) {
        discard(session);
      } else {
        const bool intact = canUndoSpace(client);
        if (revision_ != rev) return false;
        if (intact) {
          beforeWord_ = spaceCommit_;
        } else {
          discard(session);
        }
      }
      spaceCommit_.reset();
    }
  } else {
    beforeWord_.reset();
    spaceCommit_.reset();
  }

  const DrvOut out = drv_key(session, kind, code, mods, manualWord_ ? DRV_MODE_MANUAL : mode);
  if (endsWord(kind)) manualWord_ = false;
  const std::uint64_t rev = revision_;
  if (!apply(out, client, mark, kind == DRV_KEY_SPACE)) {
    if (revision_ == rev) discard(session);
    return kind == DRV_KEY_TOGGLE;
  }
  const bool composingNow = drv_composing(session);
  if (revision_ == rev) {
    markedLanguage_ = composingNow ? std::optional<std::uint8_t>(out.lang) : std::nullopt;
  }
  log_.debug("key kind={} app={} eat={} comp={}->{} del={} end={}", kind, Public{appID_},
             unsigned{out.eat}, unsigned{composing}, unsigned{composingNow}, out.del,
             unsigned{out.end});
  return out.eat != 0;
}

std::optional<std::int64_t> IMEComposition::verifiedDeletion(std::uint32_t del, TextClient& client,
                                                             bool hasMark, std::int64_t anchor,
                                                             std::int64_t selectionLength) {
  if (spaceCommit_) {
    const Span commit = *spaceCommit_;
    const std::optional<std::size_t> n = Utf16::unitsOfLastScalars(commit.text, del);
    if (hasMark || selectionLength != 0 || anchor != commit.range.end() || !n) return std::nullopt;
    if (exactText(commit.range, client) != commit.text) return std::nullopt;
    return static_cast<std::int64_t>(*n);
  }
  if (beforeWord_) {
    const Span before = *beforeWord_;
    if (anchor != before.range.end()) return std::nullopt;
    if (!hasMark && (!pre_.empty() || selectionLength != 0)) return std::nullopt;
    const std::optional<std::size_t> n = Utf16::unitsOfLastScalars(before.text, del);
    if (!n) return std::nullopt;
    const std::int64_t count = static_cast<std::int64_t>(*n);
    const std::u16string tail = before.text.substr(before.text.size() - *n);
    if (exactText(Range{anchor - count, count}, client) != tail) return std::nullopt;
    return count;
  }
  return std::nullopt;
}

bool IMEComposition::apply(const DrvOut& out, TextClient& client, std::optional<Range> markIn,
                           bool space) {
  const std::uint64_t rev = revision_;
  std::optional<std::u16string> text;
  if (out.text) text = Utf16::fromUtf8(out.text);
  if (!text && out.end == 0 && out.del == 0) return true;

  Range mark;
  if (markIn) {
    mark = *markIn;
  } else {
    mark = client.markedRange();
    if (revision_ != rev) return false;
  }
  const bool hasMark = showsMarkedText(mark);
  Range replacement = noReplacement;

  if (out.del > 0) {
    std::int64_t anchor = mark.location;
    std::int64_t selectionLength = 0;
    if (!hasMark) {
      const Range sel = client.selectedRange();
      if (revision_ != rev) return false;
      anchor = sel.location;
      selectionLength = sel.length;
    }
    const std::optional<std::int64_t> count =
        verifiedDeletion(out.del, client, hasMark, anchor, selectionLength);
    if (revision_ != rev) return false;
    // Nothing may have moved since.
    const Range markNow = client.markedRange();
    if (revision_ != rev || markNow != mark) return false;
    const Range selNow = client.selectedRange();
    if (revision_ != rev) return false;
    if (selNow != (hasMark ? Range{mark.end(), 0} : Range{anchor, selectionLength})) return false;
    if (!count) {
      log_.error("retro delete {} not applied (anchor {}, app {})", out.del,
                 anchor == Range::notFound ? std::int64_t{-1} : anchor, Public{appID_});
      if (!pre_.empty()) client.insertText(std::u16string(pre_), noReplacement);  // as shown
      return false;
    }
    replacement = Range{anchor - *count, *count + (hasMark ? mark.length : 0)};
    if (out.end == 0 && beforeWord_) {
      std::u16string& before = beforeWord_->text;
      const std::size_t drop = Utf16::unitsOfLastScalars(before, out.del).value_or(before.size());
      before.resize(before.size() - drop);
      beforeWord_->range.length = std::max<std::int64_t>(0, beforeWord_->range.length - *count);
    }
  }
  if (revision_ != rev) return false;

  if (out.end == 0) {
    // Still composing: the new word, or the old one after a deletion alone.
    if (!text && !replacement.found()) return true;
    const std::u16string shown = text ? *text : pre_;
    client.setMarkedText(underlined(shown), Range{units(shown), 0}, replacement);
    if (revision_ != rev) return false;
    pre_ = shown;
    if (markedStart_ && !replacement.found()) return true;
    const Range r = client.markedRange();
    if (revision_ != rev) return false;
    markedStart_ = showsMarkedText(r) ? std::optional<std::int64_t>(r.location) : std::nullopt;
    return true;
  }

  if (!text || text->empty()) {
    if (!text && !pre_.empty()) {
      client.insertText(std::u16string(pre_), replacement);
    } else if (hasMark || replacement.found()) {
      client.setMarkedText(underlined(u""), Range{0, 0}, replacement);
    }
    if (revision_ != rev) return false;
    return finish();
  }
  if (space || spaceCommit_) recordCommit(*text, replacement, mark, hasMark, space);
  client.insertText(*text, replacement);
  if (revision_ != rev) return false;
  return finish();
}

void IMEComposition::recordCommit(const std::u16string& text, Range replacement, Range mark,
                                  bool hasMark, bool space) {
  const std::int64_t at = replacement.found() ? replacement.location : mark.location;
  if (at == Range::notFound || (!replacement.found() && !hasMark)) {
    spaceCommit_.reset();
    return;
  }
  spaceCommit_ = Span{Range{at, units(text)}, text};
  // A Chromium client is never read before the caret, so the word before
  // rides along while the record stays within the context length.
  if (space && chromium_ && hasMark && !replacement.found() && beforeWord_ &&
      beforeWord_->range.end() == at && beforeWord_->text.ends_with(u' ') &&
      beforeWord_->range.length + units(text) <= contextUnits) {
    const std::u16string_view word = lastWordWithSpace(beforeWord_->text);
    spaceCommit_ =
        Span{Range{at - units(word), units(word) + units(text)}, std::u16string(word) + text};
  }
}

bool IMEComposition::finish() {
  pre_.clear();
  markedStart_.reset();
  beforeWord_.reset();
  return true;
}

bool IMEComposition::finishThen(bool value, TextClient& client, DrvSession* session) {
  const std::uint64_t rev = revision_;
  std::optional<Range> mark;
  if (checkMark(client, session, mark) && revision_ == rev) {
    if (drv_composing(session)) apply(drv_finish(session), client, mark, false);
    if (revision_ == rev) discard(session);
  }
  return value;
}

void IMEComposition::secureKey(TextClient& client, DrvSession* session) {
  if (!pre_.empty() && markedStart_) {
    const std::uint64_t rev = revision_;
    const Range r = client.markedRange();
    if (revision_ == rev && r.location == *markedStart_ && r.length == units(pre_)) {
      client.insertText(std::u16string(pre_), noReplacement);
    }
  }
  drv_key(session, DRV_KEY_IGNORED, 0, 0, DRV_MODE_RESET);
  discard(session);
}

bool IMEComposition::switchLanguage(TextClient& client, DrvSession* session) {
  const std::uint8_t lang = markedLanguage_.value_or(drv_lang(session));
  const std::uint8_t next = lang == DRV_LANG_KOREAN ? DRV_LANG_ENGLISH : DRV_LANG_KOREAN;
  const std::uint64_t rev = revision_;
  if (!pre_.empty()) {
    const std::u16string pre = pre_;
    const Range r = client.markedRange();
    if (revision_ != rev) return false;
    if (markedStart_) {
      if (r.location == *markedStart_ && r.length == units(pre)) {
        client.insertText(pre, noReplacement);
        if (revision_ != rev) return false;
      }
    } else if (!showsMarkedText(r)) {
      // The client never reported our marked text: commit over the same
      // text before the caret only when it is there.
      const Range s = client.selectedRange();
      if (revision_ != rev) return false;
      const std::int64_t n = units(pre);
      if (s.found() && s.length == 0 && s.location >= n) {
        const Range before{s.location - n, n};
        const bool same = exactText(before, client) == pre;
        if (revision_ != rev) return false;
        if (same) {
          const Range r2 = client.markedRange();
          if (revision_ != rev) return false;
          const Range s2 = client.selectedRange();
          if (revision_ != rev) return false;
          if (r2 == r && s2 == s) {
            client.insertText(pre, before);
            if (revision_ != rev) return false;
          }
        }
      }
    }
  }
  discard(session);
  drv_set_lang(session, next);
  manualWord_ = true;
  return true;
}

void IMEComposition::convertBeforeCaret(TextClient& client, DrvSession* session) {
  std::uint64_t rev = revision_;
  std::optional<Range> mark;
  if (!checkMark(client, session, mark) || revision_ != rev) return;
  if (drv_composing(session)) {
    const bool ok = apply(drv_finish(session), client, mark, false);
    if (revision_ != rev) return;
    discard(session);
    if (!ok) return;
  } else {
    discard(session);
  }
  rev = revision_;
  const Range sel = client.selectedRange();
  if (revision_ != rev || !sel.found() || sel.location < 0 || sel.length < 0 ||
      sel.length > maxSelection ||
      sel.location > std::numeric_limits<std::int64_t>::max() - sel.length) {
    return;
  }
  const std::int64_t take = std::min(sel.location, convertUnits);
  const Range read = sel.length == 0 ? Range{sel.location - take, take} : sel;
  if (read.length == 0) return;
  const std::optional<std::u16string> text = exactText(read, client);
  if (revision_ != rev || !text) return;

  std::u16string word = *text;
  Range replace = sel;
  if (sel.length == 0) {
    std::size_t start = word.size();
    while (start > 0 && !drovanel_core::base::utf8::is_white_space(word[start - 1])) --start;
    word.erase(0, start);
    const std::int64_t n = units(word);
    if (n < 1 || n >= convertUnits) return;
    replace = Range{sel.location - n, n};
  }
  if (word.find_first_of(std::u16string_view(u"\uFFFC\uFFFD\0", 3)) != std::u16string::npos) return;
  if (client.selectedRange() != sel || revision_ != rev) return;

  char* converted = drv_convert(session, Utf16::toUtf8(word).c_str(), DRV_CONVERT_DECIDE);
  if (!converted) return;
  const std::u16string result = Utf16::fromUtf8(converted);
  drv_string_free(converted);
  if (result.empty() || result == word) return;
  const bool same = exactText(read, client) == text;
  if (revision_ != rev || !same) return;
  if (client.selectedRange() != sel || revision_ != rev) return;
  client.insertText(result, replace);
}

bool IMEComposition::process(std::uint32_t kind, std::uint32_t code, std::uint32_t mods,
                             TextClient& client, DrvSession* session,
                             const Shared::Settings& settings) {
  const bool automatic = settings.automatic(appID_);
  if (kind != DRV_KEY_TOGGLE || (automatic && !settings.fastSwitch)) {
    return run(kind, code, mods, client, session, automatic ? DRV_MODE_AUTO : DRV_MODE_MANUAL);
  }
  return switchLanguage(client, session);
}

}  // namespace DrovanelIME
