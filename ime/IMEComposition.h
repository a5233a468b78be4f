#pragma once
// Keeps one client's text in step with its desktop session: the word being
// typed as marked text, commits, and retroactive rewrites of earlier text,
// applied only after the client is seen to show exactly what we believe it
// shows. Client calls may re-enter the controller: every operation takes
// the revision first and stops as soon as it changed after a client call.
// Lengths and locations are UTF-16 units; the session counts scalars.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Log.h"
#include "Shared.h"
#include "TextClient.h"
#include "drovanel/drv.h"

namespace DrovanelIME {

using DrovanelPlatform::Range;
using DrovanelPlatform::TextClient;

class IMEComposition {
 public:
  // A piece of client text and where it stands.
  struct Span {
    Range range;
    std::u16string text;
    bool operator==(const Span&) const = default;
  };

  // At most this much text before the caret is read for context, and a
  // Chromium client's commits accumulate up to it.
  static constexpr std::int64_t contextUnits = 48;
  // The convert hotkey reads this much before the caret; a word must be shorter.
  static constexpr std::int64_t convertUnits = 65;
  static constexpr std::int64_t maxSelection = 65536;

  IMEComposition(std::string appID, bool chromium, DrovanelPlatform::Log& log);

  // One key for the session (a drv_key kind); true when it was consumed.
  bool run(std::uint32_t kind, std::uint32_t code, std::uint32_t mods, TextClient& client,
           DrvSession* session, std::int32_t mode);
  // Shows, commits or rewrites as out says; false when it could not.
  bool apply(const DrvOut& out, TextClient& client, std::optional<Range> mark, bool space);
  // Whether our marked text is still the client's; false when a key must
  // not go on. mark becomes the client's marked range when it is ours.
  bool checkMark(TextClient& client, DrvSession* session, std::optional<Range>& mark);
  // Commits the composition; answers value.
  bool finishThen(bool value, TextClient& client, DrvSession* session);
  void discard(DrvSession* session);
  // Commits the shown word as typed and flips the language.
  bool switchLanguage(TextClient& client, DrvSession* session);
  // A key while secure input is on: the shown word is committed, the
  // session starts afresh, nothing reaches the engine.
  void secureKey(TextClient& client, DrvSession* session);
  // The convert hotkey: the word before the caret, or the selection.
  void convertBeforeCaret(TextClient& client, DrvSession* session);
  // The last space-ended commit is intact right before the caret.
  bool canUndoSpace(TextClient& client);
  std::optional<Span> contextBeforeCaret(TextClient& client);
  // The client's text of range, only when it answers for exactly range.
  std::optional<std::u16string> exactText(Range range, TextClient& client);
  static DrovanelPlatform::MarkedText underlined(std::u16string text);
  // The toggle decision as one call: the engine's toggle in automatic
  // apps without fast switching, else the manual switch.
  bool process(std::uint32_t kind, std::uint32_t code, std::uint32_t mods, TextClient& client,
               DrvSession* session, const Shared::Settings& settings);

  const std::string& appID() const { return appID_; }
  bool chromium() const { return chromium_; }
  const std::u16string& pre() const { return pre_; }
  std::uint64_t revision() const { return revision_; }
  std::optional<std::int64_t> markedStart() const { return markedStart_; }
  const std::optional<Span>& beforeWord() const { return beforeWord_; }
  const std::optional<Span>& spaceCommit() const { return spaceCommit_; }
  void clearSpaceCommit() { spaceCommit_.reset(); }
  bool manualWord() const { return manualWord_; }
  std::optional<std::uint8_t> markedLanguage() const { return markedLanguage_; }

 private:
  // The UTF-16 units the session's del scalars cover, when the client
  // still shows them where we left them; none when unverified.
  std::optional<std::int64_t> verifiedDeletion(std::uint32_t del, TextClient& client, bool hasMark,
                                               std::int64_t anchor, std::int64_t selectionLength);
  // After a commit: spaceCommit as the commit leaves it.
  void recordCommit(const std::u16string& text, Range replacement, Range mark, bool hasMark,
                    bool space);
  bool finish();

  std::string appID_;
  bool chromium_;
  std::u16string pre_;
  std::uint64_t revision_ = 0;
  std::optional<std::int64_t> markedStart_;
  std::optional<Span> beforeWord_;
  std::optional<Span> spaceCommit_;
  bool manualWord_ = false;
  std::optional<std::uint8_t> markedLanguage_;
  DrovanelPlatform::Log& log_;
};

}  // namespace DrovanelIME
