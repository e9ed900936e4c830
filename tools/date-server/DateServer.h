#pragma once
// The date service of the daily free key: answers GET /dateTime.php with a day counter, ";" and six
// digits HHMMSS, the time left until the counter next changes ("20811;093012"). By default the day is
// the count of whole UTC days since 1 January 1970 and the time left runs to the next UTC midnight; a
// fixed day, a raw reply or a delay can be set for tests and trials. Listens on one address only
// (127.0.0.1 unless told otherwise) and on a port the system picks when given 0.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

class DateServer {
 public:
  DateServer();
  ~DateServer();
  DateServer(const DateServer&) = delete;
  DateServer& operator=(const DateServer&) = delete;

  // Binds and starts serving on a thread of its own; false when the address cannot be bound.
  bool start(const std::string& host = "127.0.0.1", int port = 0);
  // Stops serving; waits for a delayed reply to give up (within a few milliseconds).
  void stop();
  int port() const { return port_; }
  std::string url() const;  // "http://host:port"

  // What the next replies say. Each setting holds until it is changed.
  void setDay(std::optional<long long> day, int secondsLeft = 3600);  // empty: the real UTC day
  void setRawReply(std::optional<std::string> body);                  // sent as it is
  void setDelay(double seconds);                                      // before each reply
  int requestsServed() const { return served_.load(); }

  // The reply text for a day and the seconds left (clamped to 0..99:59:59).
  static std::string replyFor(long long day, long long secondsLeft);
  // The real reply at Unix time `now`.
  static std::string replyAt(long long unixSeconds);

 private:
  std::string currentReply();

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::string host_;
  int port_ = 0;
  std::mutex mutex_;
  std::optional<long long> day_;
  int secondsLeft_ = 3600;
  std::optional<std::string> raw_;
  double delay_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> served_{0};
};
