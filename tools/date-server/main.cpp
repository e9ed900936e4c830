// quork-date-server: the date service of the daily free key, for a player to run on their own machine
// or network. Usage: quork-date-server [--host ADDRESS] [--port N] [--day N]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "DateServer.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }
}  // namespace

int main(int argc, char** argv) {
  std::string host = "127.0.0.1";
  int port = 8017;
  DateServer server;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if (a == "--host" && hasValue) {
      host = argv[++i];
    } else if (a == "--port" && hasValue) {
      port = std::atoi(argv[++i]);
    } else if (a == "--day" && hasValue) {
      server.setDay(std::atoll(argv[++i]));
    } else {
      std::fprintf(stderr,
                   "usage: quork-date-server [--host ADDRESS] [--port N] [--day N]\n"
                   "  serves GET /dateTime.php as DAY;HHMMSS (default 127.0.0.1:8017, the UTC day;\n"
                   "  --port 0 picks a free port, --day fixes the day counter)\n");
      return a == "--help" ? 0 : 2;
    }
  }
  if (!server.start(host, port)) {
    std::fprintf(stderr, "quork-date-server: cannot listen on %s:%d\n", host.c_str(), port);
    return 1;
  }
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  std::printf("quork-date-server listening on %s/dateTime.php\n", server.url().c_str());
  std::fflush(stdout);
  while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server.stop();
  return 0;
}
