// The date service's reply format, and real requests against the project's own date server on a free
// loopback port: a good reply, a malformed one, one that comes too late, none at all, and a request
// dropped while it runs.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "DateServer.h"
#include "engine/net/Http.h"
#include "game/GameFixture.h"
#include "services/DateTimeService.h"

namespace {

// For rows with ok false, day and secondsLeft are fillers that are not compared.
struct ParseCase {
  const char* body;
  bool ok;
  long long day;
  int secondsLeft;
};

// The six digits are hours, minutes and seconds left: 093012 is 9 * 3600 + 30 * 60 + 12 = 34212.
// Minutes and seconds stop at 59, but hours may run to 99, and a trailing line break is accepted.
TEST(DateTimeServiceParse, AcceptsOnlyDayCounterAndSixDigits) {
  const ParseCase cases[] = {
      {"20811;093012", true, 20811, 9 * 3600 + 30 * 60 + 12},
      {"0;000000", true, 0, 0},
      {"7;995959\n", true, 7, 99 * 3600 + 59 * 60 + 59},
      {"7;000001\r\n", true, 7, 1},
      {"", false, 0, 0},
      {"20811", false, 0, 0},          // no time left
      {"20811;", false, 0, 0},
      {"20811;09301", false, 0, 0},    // five digits
      {"20811;0930123", false, 0, 0},  // seven digits
      {"20811;09:30:1", false, 0, 0},
      {"-3;000010", false, 0, 0},
      {" 12;000010", false, 0, 0},
      {"12;006000", false, 0, 0},  // minutes 60
      {"12;000060", false, 0, 0},  // seconds 60
      {"abc;000010", false, 0, 0},
      {"1234567890123456;000010", false, 0, 0},  // beyond 15 digits
      {"<html>Not found</html>", false, 0, 0},
  };
  for (const ParseCase& c : cases) {
    auto d = DateTimeService::parseReply(c.body);
    EXPECT_EQ(d.has_value(), c.ok) << c.body;
    // A wrong has_value does not end the loop, so this guard keeps an empty optional from being
    // dereferenced.
    if (d && c.ok) {
      EXPECT_EQ(d->day, c.day) << c.body;
      EXPECT_EQ(d->secondsLeft, c.secondsLeft) << c.body;
    }
  }
}

TEST(DateServerReply, CountsUtcDaysAndTheTimeToMidnight) {
  // At the first second of a day the whole day is left, written as 240000 and not as 000000.
  EXPECT_EQ(DateServer::replyAt(0), "0;240000");
  // 14:29:48 is 52188 seconds into the day; 86400 - 52188 = 34212 seconds remain, which is
  // 09:30:12.
  EXPECT_EQ(DateServer::replyAt(86400 * 20811LL + 3600 * 14 + 29 * 60 + 48), "20811;093012");
  // Negative time left is clamped to zero.
  EXPECT_EQ(DateServer::replyFor(5, -4), "5;000000");
  // the reply of the server always parses back to itself
  auto d = DateTimeService::parseReply(DateServer::replyAt(1766534400 + 77));
  // 1766534400 is an exact multiple of 86400, so the moment tested lies 77 seconds into its day.
  ASSERT_TRUE(d);
  EXPECT_EQ(d->day, 1766534400 / 86400);
  EXPECT_EQ(d->secondsLeft, 86400 - 77);
}

class DateRequest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.start("127.0.0.1", 0)); }
  void TearDown() override {
    // The client side shuts down first, while the server it may still be talking to is running.
    engine::Http::shutdown();
    server.stop();
  }
  // Polls like the frame loop does until the result arrives; gives up after 10 s.
  std::optional<DateResult> ask(const std::string& url, double timeout = DateTimeService::TIMEOUT_SECONDS) {
    std::optional<DateResult> got;
    std::thread::id mainThread = std::this_thread::get_id();
    // The handle has to stay alive through the loop, because dropping it cancels the request. It
    // is declared after got, so it is destroyed before the variable its callback writes to.
    engine::HttpRequest r = DateTimeService::requestFrom(url, [&](const DateResult& res) {
      EXPECT_EQ(std::this_thread::get_id(), mainThread);
      got = res;
    }, timeout);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!got && std::chrono::steady_clock::now() < end) {
      engine::Http::poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // If the 10 seconds ran out, this fails and the empty result then stops the caller at its own
    // ASSERT_TRUE.
    EXPECT_FALSE(r.pending());
    return got;
  }
  std::string url() const { return server.url() + DateTimeService::PATH; }
  DateServer server;
};

TEST_F(DateRequest, AGoodReplyGivesTheDayAndTimeLeft) {
  server.setDay(42, 3661);
  auto r = ask(url());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->kind, DateResult::Kind::Ok);
  EXPECT_EQ(r->date.day, 42);
  EXPECT_EQ(r->date.secondsLeft, 3661);
}

TEST_F(DateRequest, AMalformedReplyIsToldApart) {
  // Even an empty body counts as Malformed, because the server did answer.
  for (const char* body : {"", "42", "42;1", "tomorrow", "42;0000000"}) {
    server.setRawReply(std::string(body));
    auto r = ask(url());
    ASSERT_TRUE(r) << body;
    EXPECT_EQ(r->kind, DateResult::Kind::Malformed) << body;
  }
}

TEST_F(DateRequest, AWrongPathOrALateReplyIsNoConnection) {
  auto wrong = ask(server.url() + "/nothing.php");
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->kind, DateResult::Kind::NoConnection);  // 404

  // The reply is held back for 2 seconds while the client waits 0.2, so the request's own timeout
  // ends it long before the limit in ask.
  server.setDelay(2.0);
  auto late = ask(url(), 0.2);
  ASSERT_TRUE(late);
  EXPECT_EQ(late->kind, DateResult::Kind::NoConnection);
}

TEST_F(DateRequest, AServerThatIsDownIsNoConnection) {
  // The address is taken while the server still runs, since the port is only chosen at start.
  std::string down = url();
  server.stop();
  auto r = ask(down, 1.0);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->kind, DateResult::Kind::NoConnection);
}

TEST_F(DateRequest, ADroppedRequestNeverCallsBack) {
  // Declared outside the block so that it outlives the request, whose callback refers to it.
  bool called = false;
  {
    engine::HttpRequest r = DateTimeService::requestFrom(url(), [&](const DateResult&) { called = true; });
    EXPECT_TRUE(r.pending());
    EXPECT_EQ(engine::Http::inFlight(), 1);
  }
  EXPECT_EQ(engine::Http::inFlight(), 0);
  // whether or not the reply made it back before the drop, polling never hands it over
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  while (std::chrono::steady_clock::now() < end) {
    engine::Http::poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  engine::Http::shutdown();
  EXPECT_FALSE(called);
}

class DateServerSetting : public GameFixture {};

TEST_F(DateServerSetting, ComesFromTheSettingsFileOrTheDefault) {
  EXPECT_EQ(DateTimeService::serverAddress(), DateTimeService::DEFAULT_SERVER);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next read. Each call replaces the old content, and serverAddress must pick up the change
  // without a restart.
  auto write = [&](const std::string& text) { std::ofstream(dataDir + "/" + DateTimeService::SETTINGS_FILE) << text; };
  write(R"({"dateServer": "http://10.0.0.5:9000/"})");
  // The trailing slash is removed, so appending the path does not produce a double one.
  EXPECT_EQ(DateTimeService::serverAddress(), "http://10.0.0.5:9000");
  EXPECT_EQ(DateTimeService::requestUrl(), "http://10.0.0.5:9000/dateTime.php");
  // A file: address is refused and the default used, just as for text that is not JSON.
  write(R"({"dateServer": "file:///etc/passwd"})");
  EXPECT_EQ(DateTimeService::serverAddress(), DateTimeService::DEFAULT_SERVER);
  write("{ not json");
  EXPECT_EQ(DateTimeService::serverAddress(), DateTimeService::DEFAULT_SERVER);
}

}  // namespace
