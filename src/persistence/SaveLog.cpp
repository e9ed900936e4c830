/*
 * Hands each log line with its level to one process-wide sink, or prints it to stderr with a
 * prefix while no sink is set.
 */
#include "persistence/SaveLog.h"

#include <cstdio>
#include <utility>

namespace persistence {
namespace {

SaveLogSink& currentSink() {
  // Built on first use, so logging works even while other static objects are still being
  // initialised.
  static SaveLogSink sink;
  return sink;
}

void write(SaveLogLevel level, const std::string& text) {
  if (const SaveLogSink& sink = currentSink()) {
    sink(level, text);
    return;
  }
  const char* prefix = level == SaveLogLevel::Error ? "error: " : level == SaveLogLevel::Warning ? "warning: " : "";
  std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
}

}  // namespace

SaveLogSink setSaveLogSink(SaveLogSink sink) { return std::exchange(currentSink(), std::move(sink)); }

void saveLog(const std::string& text) { write(SaveLogLevel::Info, text); }
void saveLogWarning(const std::string& text) { write(SaveLogLevel::Warning, text); }
void saveLogError(const std::string& text) { write(SaveLogLevel::Error, text); }

}  // namespace persistence
