/*
 * Stores log lines in one in-memory list and echoes them to stderr; the free functions only choose
 * a level and pass on to Log::write.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {
std::vector<LogLine>& store() {
  static std::vector<LogLine> lines;
  return lines;
}
bool echo = true;
constexpr size_t kMaxLines = 100000;  // a runaway log must not eat the memory of a long run
}  // namespace

void Log::write(LogLevel level, const std::string& text) {
  auto& s = store();
  // Once the list is full, new lines are dropped and the oldest stay until clear() empties it; the
  // echo below still prints the dropped ones.
  if (s.size() < kMaxLines) s.push_back({level, text});
  if (echo) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
  }
}
const std::vector<LogLine>& Log::lines() { return store(); }
void Log::clear() { store().clear(); }
void Log::setEcho(bool e) { echo = e; }

void log(const std::string& text) { Log::write(LogLevel::Info, text); }
void logWarning(const std::string& text) { Log::write(LogLevel::Warning, text); }
void logError(const std::string& text) { Log::write(LogLevel::Error, text); }

}  // namespace engine
