/*
 * Answers GET requests for the day counter from an httplib server that runs on its own thread. The
 * setters store overrides under a mutex, and the request handler reads them for each reply, so
 * changes take effect while the server runs. Starting again first stops the previous server.
 */
#include "DateServer.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <ctime>

DateServer::DateServer() = default;

DateServer::~DateServer() { stop(); }

bool DateServer::start(const std::string& host, int port) {
  stop();
  stopping_ = false;
  server_ = std::make_unique<httplib::Server>();
  server_->Get("/dateTime.php", [this](const httplib::Request&, httplib::Response& res) {
    double delay;
    {
      // The lock covers only this read: setters stay usable during the wait, and currentReply()
      // locks the same non-recursive mutex. The reply is built after the wait, so a setting
      // changed meanwhile shows in it.
      std::lock_guard<std::mutex> lock(mutex_);
      delay = delay_;
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(delay);
    while (!stopping_ && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    res.set_content(currentReply(), "text/plain");
    ++served_;
  });
  host_ = host;
  if (port == 0) {
    port_ = server_->bind_to_any_port(host);
    if (port_ <= 0) {
      server_.reset();
      port_ = 0;
      return false;
    }
  } else {
    if (!server_->bind_to_port(host, port)) {
      server_.reset();
      return false;
    }
    port_ = port;
  }
  thread_ = std::thread([s = server_.get()] { s->listen_after_bind(); });
  // stop() only reaches a server that is running, so start() returns once it runs
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!server_->is_running() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return server_->is_running();
}

void DateServer::stop() {
  // Set first so that a handler waiting out its delay leaves its loop. The join must precede the
  // reset because the thread uses a raw pointer to the server.
  stopping_ = true;
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

std::string DateServer::url() const { return "http://" + host_ + ":" + std::to_string(port_); }

void DateServer::setDay(std::optional<long long> day, int secondsLeft) {
  std::lock_guard<std::mutex> lock(mutex_);
  day_ = day;
  secondsLeft_ = secondsLeft;
}

void DateServer::setRawReply(std::optional<std::string> body) {
  std::lock_guard<std::mutex> lock(mutex_);
  raw_ = std::move(body);
}

void DateServer::setDelay(double seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  delay_ = seconds;
}

std::string DateServer::replyFor(long long day, long long secondsLeft) {
  if (secondsLeft < 0) secondsLeft = 0;
  if (secondsLeft > 99 * 3600 + 59 * 60 + 59) secondsLeft = 99 * 3600 + 59 * 60 + 59;
  char buf[64];
  // 34212 seconds left on day 20811 gives "20811;093012".
  std::snprintf(buf, sizeof buf, "%lld;%02lld%02lld%02lld", day, secondsLeft / 3600, secondsLeft / 60 % 60,
                secondsLeft % 60);
  return buf;
}

std::string DateServer::replyAt(long long unixSeconds) {
  long long day = unixSeconds / 86400;
  // Exactly at midnight a full 86400 seconds remain, so the time reads 240000, not 000000.
  return replyFor(day, (day + 1) * 86400 - unixSeconds);
}

std::string DateServer::currentReply() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A raw reply wins over a fixed day, which wins over the clock.
  if (raw_) return *raw_;
  if (day_) return replyFor(*day_, secondsLeft_);
  return replyAt(std::time(nullptr));
}
