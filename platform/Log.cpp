#include "Log.h"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <utility>

namespace DrovanelPlatform {

std::string_view levelName(LogLevel level) {
  switch (level) {
    case LogLevel::debug: return "debug";
    case LogLevel::notice: return "default";
    case LogLevel::error: return "error";
  }
  return "default";
}

std::string lineText(const LogLine& line) {
  std::string text;
  text.reserve(line.subsystem.size() + line.category.size() + line.message.size() + 16);
  text.append(line.subsystem).append("[").append(line.category).append("] ");
  text.append(levelName(line.level)).append(": ").append(line.message);
  return text;
}

void StderrLogSink::write(const LogLine& line) {
  const std::string text = lineText(line) + "\n";
  std::string_view left = text;
  while (!left.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, left.data(), left.size());
    if (n <= 0) return;
    left.remove_prefix(static_cast<std::size_t>(n));
  }
}

StderrLogSink& stderrLogSink() {
  static StderrLogSink sink([] {
    const char* v = std::getenv("DROVANEL_LOG");
    return v && std::string_view(v) == "debug";
  }());
  return sink;
}

Log::Log(std::string subsystem, std::string category)
    : Log(std::move(subsystem), std::move(category), stderrLogSink()) {}

Log::Log(std::string subsystem, std::string category, LogSink& sink)
    : subsystem_(std::move(subsystem)), category_(std::move(category)), sink_(&sink) {}

void Log::Value::appendTo(std::string& out) const {
  if (const std::string_view* s = std::get_if<std::string_view>(&v_)) {
    out.append(*s);
  } else if (const bool* b = std::get_if<bool>(&v_)) {
    out.append(*b ? "true" : "false");
  } else {
    char buf[32];
    std::to_chars_result r = std::visit(
        [&](auto x) -> std::to_chars_result {
          if constexpr (std::is_arithmetic_v<decltype(x)> && !std::is_same_v<decltype(x), bool>) {
            return std::to_chars(buf, buf + sizeof buf, x);
          } else {
            return {buf, std::errc()};
          }
        },
        v_);
    out.append(buf, r.ptr);
  }
}

void Log::emit(LogLevel level, std::string_view format, std::initializer_list<Value> args) {
  std::string message;
  message.reserve(format.size() + 16 * args.size());
  const Value* next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '{' && i + 1 < format.size() && format[i + 1] == '}' && next != args.end()) {
      (next++)->appendTo(message);
      ++i;
    } else {
      message += format[i];
    }
  }
  sink_->write(LogLine{level, subsystem_, category_, message});
}

}  // namespace DrovanelPlatform
