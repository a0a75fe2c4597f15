// The web client against servers that are silent, hostile, somebody else, or gone.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/exchange.h"
#include "support/short_timeouts.h"
#include "support/temporary_home.h"
#include "support/test_authority.h"

namespace nvsupport::testing {
namespace {

using namespace std::chrono_literals;

const std::string ok = "HTTP/1.1 200 OK\r\n";

double SecondsOf(const std::function<void()>& action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Repeat(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// Whatever a server does to keep the client busy, only what the caller can see renews the time-outs.
TEST(WebClientFaults, GivesAServerUpThatDoesNotComeToThePoint) {
  constexpr std::size_t many = 500;  // pieces, which take ten seconds in all
  const auto slowly = [](const std::string& bytes, std::size_t piece) {
    return Reply{.bytes = bytes, .end = Reply::End::hold, .piece = piece, .pause = 20ms};
  };
  const Reply silence{.bytes = "", .end = Reply::End::hold};
  Reply redirect = HttpReply(301, "", "Location: /x\r\n");
  redirect.pause = 550ms;  // ten of them take more than five seconds
  const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
  const struct {
    const char* name;
    Reply reply;
    Target target;
    const char* body;  // a pattern
  } cases[] = {
      {"silence", silence, {}, "!"},
      {"silence in the handshake", silence, {.flags = INTERNET_FLAG_SECURE}, "!"},
      {"a head in drops", slowly(ok + "X: " + std::string(many, 'x'), 1), {}, "!"},
      {"interim replies", slowly(Repeat("HTTP/1.1 100 Continue\r\n\r\n", many), 25), {}, "!"},
      {"redirects", redirect, {}, "!"},
      {"half a body", {.bytes = ok + "Content-Length: 9\r\n\r\n12345", .end = Reply::End::hold}, {}, "12345!"},
      {"a chunk's extension", slowly(chunked + "5;" + std::string(many * 60, 'x'), 60), {}, "!"},
      // An exchange with a body, which no caller can stop, has an end of its own.
      {"drops of a reply", slowly(ok + "\r\n" + std::string(many * 19, 'x'), 19), {.verb = "POST"}, "x+!"},
      // Slow is not silent: this one takes twice the time-out in all.
      {"slow", {.bytes = ok + "\r\n" + std::string(240, 's'), .piece = 20, .pause = 100ms}, {}, "s{240}"},
  };
  const ShortTimeouts timeouts;
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    const ScriptedServer server(std::vector{HttpReply(200, "well"), entry.reply});
    // Then the connection is a kept one.
    if (entry.target.flags == 0) Exchange().Fetch();
    std::string body;
    const double seconds = SecondsOf([&] { body = Exchange(entry.target).Fetch(); });
    EXPECT_TRUE(std::regex_match(body, std::regex(entry.body))) << body;
    EXPECT_GT(seconds, 0.59);
    EXPECT_LT(seconds, 5.0);
    EXPECT_EQ(server.Connections(), 1);
  }
}

TEST(WebClientFaults, GivesAHostUpThatTakesNoConnection) {
  const ShortTimeouts timeouts;
  platform::webLimits.head = 60s;
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  socklen_t size = sizeof address;
  EXPECT_EQ(listen(listener, 0), 0);
  EXPECT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
  int waiting[3];  // more than it takes before somebody accepts them
  for (int& client : waiting) {
    client = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    static_cast<void>(connect(client, reinterpret_cast<const sockaddr*>(&address), size));
  }
  const ScopedVariable route("NV_CONNECT_TO", "web.example:80:127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
  EXPECT_LT(SecondsOf([] { EXPECT_FALSE(Exchange().Send()); }), 5.0);
  for (const int client : waiting) close(client);
  close(listener);
}

TEST(WebClientFaults, CountsNeitherTheTimeOfACallerWhoCanStopNorHisBytes) {
  const ShortTimeouts timeouts;
  const std::string body(3 * ShortTimeouts::replySize, 'b');
  const ScriptedServer server(HttpReply(200, body));
  Exchange exchange;
  EXPECT_TRUE(exchange.Send());
  std::this_thread::sleep_for(900ms);
  EXPECT_TRUE(exchange.Body() == body);
}

TEST(WebClientFaults, GivesNothingToACallerWithoutAPlaceForIt) {
  const ScriptedServer server(HttpReply(200, "body", "Content-Type: text\r\n"));
  const Exchange exchange;
  EXPECT_TRUE(HttpSendRequestA(exchange.request, nullptr, static_cast<DWORD>(-1), nullptr, 4)) << "nor takes it";
  char room[8];
  DWORD size = sizeof room;
  constexpr DWORD status = HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER;
  for (const DWORD what : {DWORD{HTTP_QUERY_CONTENT_TYPE}, DWORD{HTTP_QUERY_CONTENT_LENGTH}, status}) {
    EXPECT_FALSE(HttpQueryInfoA(exchange.request, what, nullptr, &size, nullptr)) << what;
    EXPECT_FALSE(HttpQueryInfoA(exchange.request, what, room, nullptr, nullptr)) << what;
  }
  EXPECT_FALSE(InternetReadFile(exchange.request, nullptr, sizeof room, &size));
  EXPECT_FALSE(InternetReadFile(exchange.request, room, sizeof room, nullptr));
  EXPECT_TRUE(InternetReadFile(exchange.request, room, sizeof room, &size));
  EXPECT_EQ(std::string_view(room, size), "body");
}

TEST(WebClientFaults, EndsAnEndlessHead) {
  const std::string line = "X: " + std::string(1000, 'x') + "\r\n";
  const std::string lines = ok + Repeat(line, 1000);
  const std::string interims = Repeat("HTTP/1.1 100 Continue\r\n" + line + "\r\n", 1000);
  const std::string otherProtocol = "HTTP/1.1 101 Switch\r\n\r\n" + std::string(1'000'000, 'x');
  for (const std::string& bytes : {lines, interims, otherProtocol, std::string("SSH-2.0\r\n")}) {
    const ScriptedServer server(Reply{.bytes = bytes, .end = Reply::End::hold});
    EXPECT_LT(SecondsOf([] { EXPECT_FALSE(Exchange().Send()); }), 5.0) << bytes.substr(0, 40);
  }
}

// What went over TLS, a password perhaps, was meant for that host alone.
TEST(WebClientFaults, FollowsARedirectIntoTlsButThenNeverOffTheHostOrOutOfTls) {
  constexpr DWORD tls = INTERNET_FLAG_SECURE;
  const struct {
    DWORD flags;
    int status;
    std::string place;
    std::string reply;  // who gave it, and to which request
  } cases[] = {
      {0, 301, "http://web.example/new?a=b", "plain: GET /new?a=b "},
      {0, 302, "/new", "plain: GET /new "},
      {0, 303, "new", "plain: GET /dir/new "},
      {0, 307, "/new", "plain: POST /new body"},
      {0, 308, "/new", "plain: POST /new body"},
      {0, 300, "/new", "moved"},
      {0, 307, "https://web.example/new", "tls: POST /new body"},
      {INTERNET_FLAG_NO_AUTO_REDIRECT, 301, "/new", "moved"},
      {0, 301, "/dir/old", "!"},
      {0, 302, "file:///etc/hostname", "!"},
      {0, 302, "ftp://web.example/new", "!"},
      {0, 302, "http://user:word@web.example/new", "!"},
      {tls, 307, "/new", "tls: POST /new body"},
      {tls, 307, "https://WEB.example:443/new", "tls: POST /new body"},
      {tls, 307, "http://web.example/new", "!"},
      {tls, 307, "https://other.example/new", "!"},
      {tls, 307, "//other.example/new", "!"},
      {tls, 307, "http://other.example/new", "!"},
      {tls, 307, "https://web.example@other.example/new", "!"},
  };
  Reply redirect;
  const auto answerAs = [&](const std::string& name) {
    return [&redirect, name](const std::string& request) {
      if (request.find(" /dir/old ") != std::string::npos) return redirect;
      const std::string body = request.substr(request.find("\r\n\r\n") + 4);
      return HttpReply(200, name + ": " + request.substr(0, request.find("HTTP")) + body);
    };
  };
  const TestAuthority authority;
  const ScriptedServer plain(answerAs("plain"), "");  // of every name
  const ScriptedServer secure(answerAs("tls"), serverName, authority.Issue(serverName));
  const ScriptedServer other(answerAs("other"), "other.example", authority.Issue("other.example"));
  const ShortTimeouts timeouts;
  for (const auto& entry : cases) {
    redirect = HttpReply(entry.status, "moved", "Location: " + entry.place + "\r\n");
    redirect.piece = redirect.bytes.size() - 5;  // the body comes when the head is long there
    redirect.pause = 10ms;
    Exchange exchange({.path = "dir/old", .flags = entry.flags, .verb = "POST"});
    EXPECT_EQ(exchange.Send({}, "body"), entry.reply != "!") << entry.status << " " << entry.place;
    EXPECT_EQ(exchange.Body(), entry.reply) << entry.status << " " << entry.place;
  }
  const auto isFirst = [](const std::string& request) { return request.find(" /dir/old ") != std::string::npos; };
  EXPECT_EQ(std::ranges::count_if(plain.Requests(), isFirst), 12 + 10) << "ten redirects where they have no end";
}

}  // namespace
}  // namespace nvsupport::testing
