#pragma once
// The date service of the daily free key: a plain GET of "/dateTime.php" on the configured server,
// answered with a day counter, ";" and six digits HHMMSS of time left until the counter changes.
//
// The server is a setting: "dateServer" in services.json in the data directory, for instance
//   {"dateServer": "http://192.168.1.20:8017"}
// and DEFAULT_SERVER without one (the address tools/date-server listens on by default). The request
// runs off the main thread with a short timeout; its result reaches the callback in a later frame.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/net/Http.h"

struct ServerDate {
  long long day = 0;
  int secondsLeft = 0;  // until the day counter next changes
};

struct DateResult {
  enum class Kind { Ok, NoConnection, Malformed };
  Kind kind = Kind::NoConnection;
  ServerDate date;
  std::string detail;  // the transport error or the reply that did not parse
};

class DateTimeService {
 public:
  static constexpr const char* DEFAULT_SERVER = "http://127.0.0.1:8017";
  static constexpr const char* SETTINGS_FILE = "services.json";
  static constexpr const char* PATH = "/dateTime.php";
  static constexpr double TIMEOUT_SECONDS = 3.0;

  // "DAY;HHMMSS": the day a decimal count of at most 15 digits, the time two digits each with minutes
  // and seconds below 60; a trailing line break is allowed, nothing else is.
  static std::optional<ServerDate> parseReply(std::string_view body);

  // The configured server ("http://" or "https://" and a host); a settings file that cannot be read or
  // names something else is logged and the default is used.
  static std::string serverAddress();
  static std::string requestUrl() { return serverAddress() + PATH; }

  // Asks the configured server. The callback runs on the main thread; dropping the handle cancels it.
  [[nodiscard]] static engine::HttpRequest request(std::function<void(const DateResult&)> callback,
                                                   double timeoutSeconds = TIMEOUT_SECONDS);
  // Asks `url` (a full address of the reply).
  [[nodiscard]] static engine::HttpRequest requestFrom(const std::string& url,
                                                       std::function<void(const DateResult&)> callback,
                                                       double timeoutSeconds = TIMEOUT_SECONDS);
};
