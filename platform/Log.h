#pragma once
// The programs' log: one line per call on stderr. A line's arguments are
// numbers, or texts that are safe to show wrapped in Public (identifiers,
// versions); a plain string does not compile, so typed text and secrets
// have no way in.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace DrovanelPlatform {

// notice is the default level; debug lines appear only with
// DROVANEL_LOG=debug.
enum class LogLevel { debug, notice, error };

std::string_view levelName(LogLevel level);

// A text that may appear in the log: an identifier, a version, a path of
// the program's own.
struct Public {
  std::string_view text;
};

template <class T>
concept LogArgument = std::same_as<std::remove_cvref_t<T>, Public> ||
    (std::is_arithmetic_v<std::remove_cvref_t<T>> && !std::same_as<std::remove_cvref_t<T>, char> &&
     !std::same_as<std::remove_cvref_t<T>, signed char> &&
     !std::same_as<std::remove_cvref_t<T>, unsigned char> &&
     !std::same_as<std::remove_cvref_t<T>, wchar_t> &&
     !std::same_as<std::remove_cvref_t<T>, char8_t> &&
     !std::same_as<std::remove_cvref_t<T>, char16_t> &&
     !std::same_as<std::remove_cvref_t<T>, char32_t>);

// A line's fixed text, a string literal with one "{}" per argument.
template <class... A>
class LogFormat {
 public:
  template <std::size_t N>
  consteval LogFormat(const char (&text)[N]) : text_(text, N - 1) {
    std::size_t holes = 0;
    for (std::size_t i = 0; i + 1 < text_.size(); ++i) {
      if (text_[i] == '{' && text_[i + 1] == '}') ++holes;
    }
    if (holes != sizeof...(A)) throw "one {} per argument";
  }
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

struct LogLine {
  LogLevel level;
  std::string_view subsystem;
  std::string_view category;
  std::string_view message;
};

// "subsystem[category] level: message".
std::string lineText(const LogLine& line);

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual bool wantsDebug() const = 0;
  virtual void write(const LogLine& line) = 0;
};

// lineText and a newline, one write per line.
class StderrLogSink final : public LogSink {
 public:
  explicit StderrLogSink(bool debug) : debug_(debug) {}
  bool wantsDebug() const override { return debug_; }
  void write(const LogLine& line) override;

 private:
  bool debug_;
};

// The process's stderr sink, with debug lines when DROVANEL_LOG is "debug".
StderrLogSink& stderrLogSink();

class Log {
 public:
  Log(std::string subsystem, std::string category);
  Log(std::string subsystem, std::string category, LogSink& sink);

  template <LogArgument... A>
  void debug(LogFormat<std::type_identity_t<A>...> format, const A&... args) {
    if (sink_->wantsDebug()) emit(LogLevel::debug, format.text(), {Value(args)...});
  }
  template <LogArgument... A>
  void notice(LogFormat<std::type_identity_t<A>...> format, const A&... args) {
    emit(LogLevel::notice, format.text(), {Value(args)...});
  }
  template <LogArgument... A>
  void error(LogFormat<std::type_identity_t<A>...> format, const A&... args) {
    emit(LogLevel::error, format.text(), {Value(args)...});
  }

 private:
  class Value {
   public:
    Value(Public p) : v_(p.text) {}
    Value(bool b) : v_(b) {}
    template <class T>
    requires std::is_floating_point_v<T> Value(T d) : v_(static_cast<double>(d)) {}
    template <class T>
    requires(std::is_integral_v<T>&& std::is_signed_v<T> && !std::same_as<T, bool>) Value(T n)
        : v_(static_cast<std::int64_t>(n)) {}
    template <class T>
    requires(std::is_integral_v<T>&& std::is_unsigned_v<T> && !std::same_as<T, bool>) Value(T n)
        : v_(static_cast<std::uint64_t>(n)) {}
    void appendTo(std::string& out) const;

   private:
    std::variant<std::string_view, bool, double, std::int64_t, std::uint64_t> v_;
  };

  void emit(LogLevel level, std::string_view format, std::initializer_list<Value> args);

  std::string subsystem_;
  std::string category_;
  LogSink* sink_;
};

}  // namespace DrovanelPlatform
