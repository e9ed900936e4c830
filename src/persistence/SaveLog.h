#pragma once
// Where the save store's log lines go. Lines go to stderr until a sink is set; the engine's log takes
// the sink over once it exists, and tests use it to see what the store reported.
#include <functional>
#include <string>

namespace persistence {

enum class SaveLogLevel { Info, Warning, Error };

using SaveLogSink = std::function<void(SaveLogLevel, const std::string&)>;

// Replaces the sink; an empty function restores the stderr default. Returns the previous sink.
SaveLogSink setSaveLogSink(SaveLogSink sink);

void saveLog(const std::string& text);
void saveLogWarning(const std::string& text);
void saveLogError(const std::string& text);

}  // namespace persistence
