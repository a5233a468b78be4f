#pragma once
// Tests' access to an engine's private state: probe(engine).tok() and so on.
// Only tests use it; the engine's callers go through its operations.
#include "engine/engine.h"

namespace drovanel_core::engine {

struct EngineProbe {
  Engine& e;

  // The key session, for its operations below the engine's.
  KeySession& session() { return e.session_; }
  // Its context cues over the history.
  const ContextCues& cues() { return e.session_.cues_; }

  Tok& tok() { return e.session_.tok; }
  History& history() { return e.session_.history; }
  std::vector<Done>& pool() { return e.session_.pool; }
  dict::UserDict& user() { return e.learning_.dict(); }
  Stats& stats() { return e.usage_.counts(); }
  std::uint32_t& stats_pending() { return e.usage_.pending_for_testing(); }
  std::uint32_t rules_version() { return e.lexicons_.rules_version(); }
  Lang& lang() { return e.session_.lang; }
  std::uint8_t& open_toggled() { return e.session_.open_toggled; }
  std::uint8_t& sentence_start() { return e.session_.sentence_start; }
  std::uint8_t& after_emoji() { return e.session_.after_emoji; }
  std::uint8_t& after_number() { return e.session_.after_number; }
  std::uint8_t& settled() { return e.session_.settled; }
  std::uint8_t& settled_korean() { return e.session_.settled_korean; }
  std::uint8_t& toggle_mark() { return e.session_.toggle_mark; }
  std::uint8_t& after_space() { return e.session_.after_space; }
  std::uint8_t& host_caps() { return e.session_.host_caps; }
};

inline EngineProbe probe(Engine& e) { return {e}; }

}  // namespace drovanel_core::engine
