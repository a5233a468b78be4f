#include "DrovEngine.h"

#include <cstdlib>
#include <system_error>

namespace DrovanelKit {

namespace {

// Copies the engine-owned text at once, before the next call on the handle.
EngineEdit wrap(const DVEdit& e) {
  return {e.back,           e.insert ? std::string(e.insert) : std::string(),
          e.pass_key != 0,  e.is_korean == 1,
          e.composing != 0, e.flags};
}

// Takes over a heap text of the engine.
std::string take(char* text) {
  if (!text) return {};
  std::string out(text);
  dv_string_free(text);
  return out;
}

}  // namespace

DrovEngine::DrovEngine(const std::optional<std::filesystem::path>& userDataDir) {
  if (userDataDir) {
    std::error_code ec;
    std::filesystem::create_directories(*userDataDir, ec);
    ptr_ = dv_engine_new(userDataDir->c_str());
  } else {
    ptr_ = dv_engine_new(nullptr);
  }
  if (!ptr_) std::abort();
}

DrovEngine::~DrovEngine() {
  dv_flush(ptr_);
  dv_engine_free(ptr_);
}

std::string DrovEngine::version() { return dv_version(); }

bool DrovEngine::isKorean() const { return dv_get_lang(ptr_) == 1; }
void DrovEngine::setIsKorean(bool korean) { dv_set_lang(ptr_, korean ? 1 : 0); }

EngineEdit DrovEngine::key(std::uint32_t codepoint, KeyFlags flags) {
  return wrap(dv_key(ptr_, codepoint, flags.rawValue));
}
EngineEdit DrovEngine::toggle(bool isDouble) { return wrap(dv_toggle(ptr_, isDouble)); }
EngineEdit DrovEngine::settle() { return wrap(dv_settle(ptr_)); }

void DrovEngine::reset() { dv_reset(ptr_); }
void DrovEngine::flush() { dv_flush(ptr_); }
void DrovEngine::setContext(const std::string& text) { dv_set_context(ptr_, text.c_str()); }

std::string DrovEngine::convert(const std::string& text, std::uint8_t mode) {
  return take(dv_convert_text(ptr_, text.c_str(), mode));
}

void DrovEngine::keepWord(const std::string& word) { dv_keep_word(ptr_, word.c_str()); }
void DrovEngine::forceWord(const std::string& word) { dv_force_word(ptr_, word.c_str()); }
void DrovEngine::forgetWord(const std::string& word) { dv_forget_word(ptr_, word.c_str()); }

std::string DrovEngine::userDictJSON() { return take(dv_user_dict_json(ptr_)); }
std::string DrovEngine::statsJSON() { return take(dv_stats_json(ptr_)); }
std::string DrovEngine::packInfoJSON() { return take(dv_pack_info_json(ptr_)); }

std::int32_t DrovEngine::importUserDict(const std::string& json) {
  return dv_user_dict_import(ptr_, json.c_str());
}

std::int32_t DrovEngine::loadPack(const std::filesystem::path& at) {
  return dv_load_pack(ptr_, at.c_str());
}
std::int32_t DrovEngine::loadRules(const std::filesystem::path& at) {
  return dv_load_rules(ptr_, at.c_str());
}

std::optional<PackInfo> DrovEngine::packInfo() { return PackInfo::decode(packInfoJSON()); }
std::optional<DrovEngine::Stats> DrovEngine::stats() { return Stats::decode(statsJSON()); }
DrovEngine::UserDict DrovEngine::userDict() { return parseUserDict(userDictJSON()); }

}  // namespace DrovanelKit
