#pragma once
// Rewrites the selected text of the focused app in the other language:
// in place through accessibility, else by copy, convert and paste, with the
// user's pasteboard put back afterwards. One run at a time.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AX.h"
#include "HanEngine.h"
#include "KeyController.h"
#include "MainLoop.h"
#include "Pasteboard.h"

namespace Drovanel {

class SelectionConverter {
 public:
  struct Result {
    enum class Kind { replacedAX, replacedClipboard, nothingSelected, unchanged };
    Kind kind = Kind::nothingSelected;
    std::string text;  // the new text of the two replacements
    static Result replacedAX(std::string t) { return {Kind::replacedAX, std::move(t)}; }
    static Result replacedClipboard(std::string t) {
      return {Kind::replacedClipboard, std::move(t)};
    }
    static Result nothingSelected() { return {Kind::nothingSelected, {}}; }
    static Result unchanged() { return {Kind::unchanged, {}}; }
    bool operator==(const Result&) const = default;
  };
  using Snapshot = std::vector<DrovanelPlatform::PasteboardItem>;

  struct Services {
    AX& ax;
    DrovanelPlatform::Pasteboard& pasteboard;
    DrovanelPlatform::MainLoop& loop;
  };

  SelectionConverter(DrovanelKit::HanEngine& engine, KeyController& keys, Services services);
  ~SelectionConverter();
  SelectionConverter(const SelectionConverter&) = delete;
  SelectionConverter& operator=(const SelectionConverter&) = delete;

  std::function<void(const Result&)> onResult;

  // The outcome comes through onResult, at once or about 0.63 s later; a
  // request during a run starts when that run has ended.
  void run();
  bool running() const { return running_; }

  // Every item with every type whose data can be read.
  static Snapshot savePasteboard(DrovanelPlatform::Pasteboard& pasteboard);
  static void restore(DrovanelPlatform::Pasteboard& pasteboard, const Snapshot& saved);

 private:
  void start();
  void clipboardFallback();
  void finish(const Result& result);
  template <typename F>
  void after(double seconds, F fn);

  DrovanelKit::HanEngine& engine_;
  KeyController& keys_;
  AX& ax_;
  DrovanelPlatform::Pasteboard& pasteboard_;
  DrovanelPlatform::MainLoop& loop_;
  bool running_ = false;
  int waiting_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Drovanel
