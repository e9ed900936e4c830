#pragma once
// The engine's log: every line is kept for the dump and echoed to stderr unless silenced.
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

void log(const std::string& text);
void logWarning(const std::string& text);
void logError(const std::string& text);

class Log {
 public:
  static const std::vector<LogLine>& lines();
  static void clear();
  static void setEcho(bool echo);  // stderr echo, on by default
  static void write(LogLevel level, const std::string& text);
};

}  // namespace engine
