#pragma once
// Whole texts read with the engine's lexicons and dictionary: conversion word
// by word, and the JSON preview of one word.
#include <string>
#include <string_view>

#include "engine/lang.h"

namespace drovanel_core::engine {

class LexiconSet;
class LearningStore;

class TextTools {
 public:
  TextTools(const LexiconSet& lexicons, const LearningStore& learning)
      : lexicons_(lexicons), learning_(learning) {}

  // The text converted word by word, starting in the language running.
  std::string convert_text(std::string_view text, ConvertMode mode, Lang running) const;
  // The word with these keys, shown as shown, started in lang, as JSON:
  // typed, converted, alt, on_screen, shown, suggest, predict.
  std::string preview_json(std::string_view keys, std::string_view shown, Lang lang) const;

 private:
  const LexiconSet& lexicons_;
  const LearningStore& learning_;
};

}  // namespace drovanel_core::engine
