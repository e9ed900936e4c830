/*
 * Fetches a day number and a remaining time over HTTP and hands the callback one of three
 * outcomes: a date, no connection or a malformed reply. request() supplies the URL, requestFrom()
 * starts the transfer, and the reply goes through parseReply(). The server address comes from a
 * settings file in the data directory, with a built-in default when that gives no usable one.
 */
#include "services/DateTimeService.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

// Empty text is refused, so a reply with nothing before the semicolon fails; signs and spaces fail
// too.
bool digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Checks nothing itself: the caller must pass two characters already known to be digits.
int twoDigits(std::string_view s) { return (s[0] - '0') * 10 + (s[1] - '0'); }

bool validServer(const std::string& s) {
  for (std::string_view scheme : {"http://", "https://"})
    if (s.size() > scheme.size() && s.compare(0, scheme.size(), scheme) == 0) return true;
  return false;
}

}  // namespace

// Expects "day;hhmmss": "20000;013000" gives day 20000 and 3600 + 1800 = 5400 seconds left. A
// second semicolon ends up in the time part and fails the digit test.
std::optional<ServerDate> DateTimeService::parseReply(std::string_view body) {
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.remove_suffix(1);
  size_t semi = body.find(';');
  if (semi == std::string_view::npos) return std::nullopt;
  std::string_view day = body.substr(0, semi), time = body.substr(semi + 1);
  // Fifteen digits keep the day below 10^15, well within a 64-bit integer.
  if (!digits(day) || day.size() > 15 || time.size() != 6 || !digits(time)) return std::nullopt;
  int hh = twoDigits(time.substr(0, 2)), mm = twoDigits(time.substr(2, 2)), ss = twoDigits(time.substr(4, 2));
  // Hours have no limit of their own, so "240000" passes as a full day of 86400 seconds.
  if (mm > 59 || ss > 59) return std::nullopt;
  ServerDate d;
  for (char c : day) d.day = d.day * 10 + (c - '0');
  d.secondsLeft = hh * 3600 + mm * 60 + ss;
  return d;
}

std::string DateTimeService::serverAddress() {
  engine::Engine* eng = engine::Engine::current();
  std::string dir = eng ? eng->config().dataDir : std::string();
  if (dir.empty()) return DEFAULT_SERVER;
  std::ifstream in(dir + "/" + SETTINGS_FILE);
  if (!in) return DEFAULT_SERVER;
  // Broken JSON or a `dateServer` that is not a string throws and ends in the warning below; a
  // missing key takes the default silently.
  try {
    nlohmann::json j = nlohmann::json::parse(in);
    if (!j.contains("dateServer")) return DEFAULT_SERVER;
    std::string s = j.at("dateServer").get<std::string>();
    while (!s.empty() && s.back() == '/') s.pop_back();
    if (validServer(s)) return s;
    engine::logWarning(std::string("the date server '") + s + "' in " + SETTINGS_FILE +
                       " is not an http:// or https:// address; using " + DEFAULT_SERVER);
  } catch (const std::exception& e) {
    engine::logWarning(std::string(SETTINGS_FILE) + " ignored: " + e.what());
  }
  return DEFAULT_SERVER;
}

engine::HttpRequest DateTimeService::request(std::function<void(const DateResult&)> callback, double timeoutSeconds) {
  return requestFrom(requestUrl(), std::move(callback), timeoutSeconds);
}

engine::HttpRequest DateTimeService::requestFrom(const std::string& url, std::function<void(const DateResult&)> callback,
                                                 double timeoutSeconds) {
  return engine::Http::get(url, timeoutSeconds, [callback = std::move(callback)](const engine::HttpReply& reply) {
    DateResult r;
    if (!reply.ok) {
      r.kind = DateResult::Kind::NoConnection;
      r.detail = reply.error;
    } else if (auto d = parseReply(reply.body)) {
      r.kind = DateResult::Kind::Ok;
      r.date = *d;
    } else {
      r.kind = DateResult::Kind::Malformed;
      // Only the first 80 characters are kept, so an unexpected long page does not fill the detail
      // text.
      r.detail = reply.body.substr(0, 80);
    }
    callback(r);
  });
}
