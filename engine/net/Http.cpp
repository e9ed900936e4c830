/*
 * Runs each GET with libcurl on its own worker thread and delivers the reply on the main thread.
 * Http::get() adds an Entry to a list only the main thread touches; the worker sees just the
 * Shared block, where it stores the reply and then sets `done`. Http::poll() joins finished
 * workers, removes their entries and then runs the callbacks. Cancelling only sets a flag and
 * drops the callback, so the entry stays until poll() or shutdown() has joined its thread.
 */
#include "engine/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

namespace {

// What the worker and the main thread share: the worker fills `reply` and then sets `done`; the main
// thread reads `reply` only after it saw `done`. `cancelled` goes the other way.
struct Shared {
  std::atomic<bool> done{false};
  std::atomic<bool> cancelled{false};
  HttpReply reply;
};

struct Entry {
  uint64_t id = 0;
  std::shared_ptr<Shared> shared;
  Http::Callback callback;
  std::thread worker;
};

// Main thread only.
std::vector<std::unique_ptr<Entry>>& entries() {
  static std::vector<std::unique_ptr<Entry>> list;
  return list;
}
// Starts at 1 because id 0 marks a handle without a request.
uint64_t nextId = 1;

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  size_t n = size * count;
  // A body of exactly MAX_BODY bytes still fits. Returning a count other than n makes curl stop
  // with CURLE_WRITE_ERROR, which transfer() turns into the "longer than" message.
  if (body->size() + n > Http::MAX_BODY) return 0;  // aborts the transfer
  body->append(data, n);
  return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A nonzero result makes curl abort. Relaxed order is enough, since the flag guards no other
  // data.
  return static_cast<Shared*>(user)->cancelled.load(std::memory_order_relaxed) ? 1 : 0;
}

void transfer(std::string url, long timeoutMs, std::shared_ptr<Shared> shared) {
  HttpReply reply;
  if (CURL* curl = curl_easy_init()) {
    char error[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for its timeouts, which doesn't work with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // A redirect is not followed, so a 302 ends as the error "HTTP status 302".
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, shared.get());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    if (rc != CURLE_OK) {
      reply.error = error[0] ? error : curl_easy_strerror(rc);
      if (rc == CURLE_WRITE_ERROR) reply.error = "the reply is longer than " + std::to_string(Http::MAX_BODY) + " bytes";
      reply.body.clear();
    } else if (reply.status < 200 || reply.status > 299) {
      reply.error = "HTTP status " + std::to_string(reply.status);
    } else {
      reply.ok = true;
    }
    curl_easy_cleanup(curl);
  } else {
    reply.error = "no HTTP client";
  }
  shared->reply = std::move(reply);
  // Must come after the reply is stored: the release pairs with the acquire in poll(), which makes
  // the whole reply visible there. It is reached without a curl handle too, so poll() can still
  // join the worker.
  shared->done.store(true, std::memory_order_release);
}

Entry* findEntry(uint64_t id) {
  for (auto& e : entries())
    if (e->id == id) return e.get();
  return nullptr;
}

}  // namespace

HttpRequest::HttpRequest(HttpRequest&& o) noexcept : id_(std::exchange(o.id_, 0)) {}

HttpRequest& HttpRequest::operator=(HttpRequest&& o) noexcept {
  if (this != &o) {
    // The request this handle held is given up first; the source is left with id 0, so its
    // destructor cancels nothing.
    cancel();
    id_ = std::exchange(o.id_, 0);
  }
  return *this;
}

bool HttpRequest::pending() const {
  Entry* e = id_ ? findEntry(id_) : nullptr;
  // False as well for a request started with an empty callback, even while its transfer runs.
  return e && e->callback && !e->shared->cancelled.load(std::memory_order_relaxed);
}

void HttpRequest::cancel() {
  if (!id_) return;
  if (Entry* e = findEntry(id_)) {
    e->shared->cancelled.store(true, std::memory_order_relaxed);
    e->callback = nullptr;
  }
  id_ = 0;
}

HttpRequest Http::get(const std::string& url, double timeoutSeconds, Callback callback) {
  // The static runs curl's global setup once, before the first worker starts.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
  auto e = std::make_unique<Entry>();
  e->id = nextId++;
  e->shared = std::make_shared<Shared>();
  e->callback = std::move(callback);
  // Curl reads a timeout of 0 as no limit, so the lower bound matters: 0 seconds becomes 1 ms, and
  // 100 seconds becomes 60000 ms.
  long ms = long(std::clamp(timeoutSeconds, 0.001, 60.0) * 1000.0);
  e->worker = std::thread(transfer, url, ms, e->shared);
  uint64_t id = e->id;
  entries().push_back(std::move(e));
  return HttpRequest(id);
}

void Http::poll() {
  auto& list = entries();
  if (list.empty()) return;
  std::vector<std::pair<Callback, HttpReply>> ready;
  for (auto it = list.begin(); it != list.end();) {
    Entry& e = **it;
    if (!e.shared->done.load(std::memory_order_acquire)) {
      ++it;
      continue;
    }
    // Barely waits, as setting `done` is the worker's last step. Erasing an entry whose thread is
    // still joinable would end the program.
    e.worker.join();
    if (e.callback && !e.shared->cancelled.load(std::memory_order_relaxed))
      ready.emplace_back(std::move(e.callback), std::move(e.shared->reply));
    it = list.erase(it);
  }
  // after the list is settled: a callback may start a new request
  for (auto& [callback, reply] : ready) callback(reply);
}

int Http::inFlight() {
  int n = 0;
  for (auto& e : entries())
    if (e->callback && !e->shared->cancelled.load(std::memory_order_relaxed)) ++n;
  return n;
}

void Http::shutdown() {
  auto& list = entries();
  // All are cancelled before the first join, so the workers wind down side by side instead of one
  // after another.
  for (auto& e : list) {
    e->shared->cancelled.store(true, std::memory_order_relaxed);
    e->callback = nullptr;
  }
  for (auto& e : list) e->worker.join();
  list.clear();
}

}  // namespace engine
