#pragma once
// Plain HTTP GET requests that never hold up a frame. Each request runs on a worker thread of its own
// with a bounded time for connecting and for the whole transfer; the engine polls the finished ones at
// the start of every frame and hands each reply to its callback there, on the main thread, so the game
// never sees a thread or a lock.
//
// A request is owned by its HttpRequest handle: dropping or cancelling the handle aborts the transfer
// and its callback never runs, so a component that goes away mid-request needs to do nothing else.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct HttpReply {
  bool ok = false;     // the transfer completed and the server answered 2xx
  long status = 0;     // HTTP status, 0 without an answer
  std::string body;    // at most Http::MAX_BODY bytes
  std::string error;   // why it failed: timeout, refused, status, too long ...
};

class HttpRequest {
 public:
  HttpRequest() = default;
  HttpRequest(HttpRequest&& o) noexcept;
  HttpRequest& operator=(HttpRequest&& o) noexcept;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;
  ~HttpRequest() { cancel(); }

  // Still waiting for its reply (the callback has not run and was not cancelled).
  bool pending() const;
  // Aborts the transfer; the callback will not run.
  void cancel();

 private:
  friend class Http;
  explicit HttpRequest(uint64_t id) : id_(id) {}
  uint64_t id_ = 0;
};

class Http {
 public:
  using Callback = std::function<void(const HttpReply&)>;
  static constexpr size_t MAX_BODY = 64 * 1024;

  // Starts a GET of `url`; the whole request (connecting included) is given up after `timeoutSeconds`.
  // The callback runs on the main thread in a later poll().
  [[nodiscard]] static HttpRequest get(const std::string& url, double timeoutSeconds, Callback callback);

  // Runs the callbacks of the requests that finished since the last call. Called by the engine at the
  // start of each frame; never waits for a transfer.
  static void poll();
  // Requests started and not yet handed over or cancelled.
  static int inFlight();
  // Cancels every request and waits for the workers to end (a cancelled transfer stops at its next
  // progress check, within about a second, and never later than its timeout). The engine calls it
  // when it is destroyed.
  static void shutdown();
};

}  // namespace engine
