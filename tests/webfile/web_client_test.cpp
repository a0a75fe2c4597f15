// The web client as the library calls it: what it sends, and what it makes of replies, redirects and handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/exchange.h"

namespace nvsupport::testing {
namespace {

using namespace std::chrono_literals;

constexpr DWORD notFollowed = INTERNET_FLAG_NO_AUTO_REDIRECT;

TEST(WebClient, SendsNoHeadersOfItsOwn) {
  RoutedServer server(HttpReply(200, "body"));
  constexpr DWORD noCache = notFollowed | INTERNET_FLAG_PRAGMA_NOCACHE;
  EXPECT_TRUE(Exchange({.path = "cgi-bin/a.cgi", .flags = noCache, .verb = "POST"}).Send({}, "123456"));
  EXPECT_TRUE(Exchange({.path = "a.cgi", .flags = noCache, .verb = "POST"}).Send());
  EXPECT_TRUE(Exchange({.path = "/a b#c?d=../e\xE9", .flags = noCache}).Send());
  EXPECT_TRUE(Exchange({.flags = noCache, .verb = nullptr}).Send("Range:bytes=0-99\n"));
  EXPECT_TRUE(Exchange({.path = "", .flags = notFollowed}).Send());
  const std::string begin = " HTTP/1.1\r\nHost: web.example\r\n";
  const std::string end = "User-Agent: Norvane\r\nPragma: no-cache\r\n";
  const std::vector<std::string> expected = {
      "POST /cgi-bin/a.cgi" + begin + "Content-Length: 6\r\n" + end + "\r\n123456",
      "POST /a.cgi" + begin + "Content-Length: 0\r\n" + end + "\r\n",
      "GET /a%20b%23c?d=../e\xE9" + begin + end + "\r\n",
      "GET /x" + begin + end + "Range: bytes=0-99\r\n\r\n",
      "GET /" + begin + "User-Agent: Norvane\r\n\r\n",
  };
  EXPECT_EQ(server.Requests(), expected);
}

TEST(WebClient, UnderstandsOddReplies) {
  struct Case {
    const char* name;
    Reply reply;
    std::string length;
    std::string body;
  };
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
  const Case cases[] = {
      {"no content", {.bytes = "HTTP/1.1 204 No Content\r\n\r\n"}, "none", ""},
      {"beyond 64 bits", {.bytes = ok + "Content-Length: 99999999999999999999\r\n\r\n12345"}, "none", "12345"},
      {"chunked", {.bytes = chunked + "2\r\n12\r\n3;x=y\r\n345\r\n0\r\nTrailer: t\r\n\r\n"}, "none", "12345"},
      {"bad chunk", {.bytes = chunked + "2\r\n12\r\nzz\r\n"}, "none", "12!"},
      {"interim", {.bytes = "HTTP/1.1 103 Wait\r\n\r\n" + ok + "\r\n12345"}, "none", "12345"},
      {"pieces", {.bytes = HttpReply(200, "12345").bytes, .piece = 1, .pause = 1ms}, "5", "12345"},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    RoutedServer server(entry.reply);
    Exchange exchange({.flags = notFollowed});
    ASSERT_TRUE(exchange.Send());
    EXPECT_EQ(exchange.Status() / 100, 2u);
    EXPECT_EQ(exchange.Length(), entry.length);
    EXPECT_EQ(exchange.Body(), entry.body);
  }
}

TEST(WebClient, HandsAReplyOverBeforeItsBodyComes) {
  const std::string head = HttpReply(200, "12345").bytes;
  RoutedServer server(Reply{.bytes = head.substr(0, head.size() - 3), .end = Reply::End::hold});
  Exchange exchange;
  ASSERT_TRUE(exchange.Send());
  char part[4096];
  DWORD got = 0;
  ASSERT_TRUE(InternetReadFile(exchange.request, part, sizeof part, &got));
  EXPECT_EQ(std::string(part, got), "12");
}

TEST(WebClient, FollowsARedirectUnlessToldNotTo) {
  const auto redirect = [](int status, const std::string& place) {
    Reply reply = HttpReply(status, "moved", "Location: " + place + "\r\n");
    reply.piece = reply.bytes.size() - 5;  // the body comes when the head is long there
    reply.pause = 10ms;
    return reply;
  };
  struct Case {
    int status;
    std::string place;
    std::string secondRequest;  // its first line and its body
  };
  const Case cases[] = {
      {301, "http://web.example/new?a=b", "GET /new?a=b "},
      {302, "/new", "GET /new "},
      {303, "new", "GET /dir/new "},
      {307, "/new", "POST /new body"},
      {308, "/new", "POST /new body"},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.status);
    RoutedServer server(std::vector<Reply>{redirect(entry.status, entry.place), HttpReply(200, "there")});
    Exchange exchange({.path = "dir/old", .verb = "POST"});
    ASSERT_TRUE(exchange.Send({}, "body"));
    EXPECT_EQ(exchange.Body(), "there");
    ASSERT_EQ(server.Requests().size(), 2u);
    const std::string request = server.Requests()[1];
    EXPECT_EQ(request.substr(0, request.find("HTTP")) + request.substr(request.find("\r\n\r\n") + 4),
              entry.secondRequest);
    EXPECT_EQ(request.find("Content-Length") != std::string::npos, request.starts_with("POST"));
  }

  RoutedServer server(redirect(301, "/x"));
  {
    Exchange taken({.flags = notFollowed});
    EXPECT_TRUE(taken.Send());
    EXPECT_EQ(taken.Status(), 301u);
    EXPECT_EQ(taken.Body(), "moved");
  }
  Exchange round;
  EXPECT_FALSE(round.Send());
  EXPECT_EQ(round.Body(), "!") << "a request that failed has no body";
  EXPECT_EQ(server.Requests().size(), 12u) << "the one taken and eleven in a round";
}

TEST(WebClient, FollowsNoRedirectToAFileOrToAnotherProtocol) {
  for (const char* place : {"file:///etc/hostname", "ftp://web.example/x", "http://user:word@web.example/x"}) {
    RoutedServer server(HttpReply(302, "moved", std::string("Location: ") + place + "\r\n"));
    EXPECT_FALSE(Exchange().Send()) << place;
    EXPECT_EQ(server.Connections(), 1) << place;
  }
}

TEST(WebClient, RefusesTextsThatWouldChangeTheRequest) {
  RoutedServer server(HttpReply(200, "body"));
  for (const char* host : {"web.example/x", "a@web.example", "web.example:80", "web.example?", "web.exam\rple"}) {
    EXPECT_FALSE(Exchange({.host = host}).Send()) << host;
  }
  for (const char* path : {"x HTTP/1.1\r\nHost: other", "x\n", "x\x7F"}) {
    EXPECT_FALSE(Exchange({.path = path}).Send()) << path;
  }
  for (const char* header : {"A: b\r\nC: d", "A", ": b", "A:"}) {
    EXPECT_FALSE(Exchange().Send(header)) << header;
  }
  EXPECT_EQ(server.Connections(), 0);
}

TEST(WebClient, TakesHandlesThatAreNone) {
  Exchange closed;
  EXPECT_TRUE(InternetCloseHandle(closed.request));
  EXPECT_FALSE(InternetCloseHandle(closed.request));
  Exchange open;
  DWORD number = 7;
  DWORD size = sizeof number;
  // Null, closed, never made, of another kind.
  for (const HINTERNET handle : {HINTERNET{}, closed.request, HINTERNET{&number}, open.connection}) {
    EXPECT_FALSE(HttpSendRequestA(handle, nullptr, 0, nullptr, 0));
    EXPECT_FALSE(HttpQueryInfoA(handle, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &number, &size, nullptr));
    EXPECT_FALSE(InternetReadFile(handle, &number, sizeof number, &number));
    EXPECT_EQ(InternetConnectA(handle, serverName, 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0), nullptr);
  }
  EXPECT_EQ(HttpOpenRequestA(open.internet, "GET", "x", nullptr, nullptr, nullptr, 0, 0), nullptr);
  EXPECT_EQ(InternetConnectA(open.internet, "", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0), nullptr);
  EXPECT_EQ(open.Status(), 1000u) << "not sent, so it has nothing to tell";
  EXPECT_EQ(open.Body(), "!");
  EXPECT_EQ(number, 7u);
}

}  // namespace
}  // namespace nvsupport::testing
