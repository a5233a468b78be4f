#pragma once
// Whether the focused field takes a password, where nothing typed may
// reach an engine.
namespace DrovanelPlatform {

class SecureInput {
 public:
  virtual ~SecureInput() = default;
  virtual bool enabled() const = 0;
};

// For a desktop that reports no secure fields.
class NoSecureInput final : public SecureInput {
 public:
  bool enabled() const override { return false; }
};

}  // namespace DrovanelPlatform
