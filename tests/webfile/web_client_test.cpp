// The web client as the library calls it: redirects, what it refuses to send, and handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/exchange.h"

namespace nvsupport::testing {
namespace {

using namespace std::chrono_literals;

Reply Redirect(int status, const std::string& place) {
  Reply reply = HttpReply(status, "moved", "Location: " + place + "\r\n");
  reply.piece = reply.bytes.size() - 5;  // the body comes when the head is long there
  reply.pause = 10ms;
  return reply;
}

TEST(WebClient, FollowsARedirectUnlessToldNotTo) {
  const struct {
    int status;
    std::string place;
    std::string secondRequest;  // its first line and its body
  } cases[] = {
      {301, "http://web.example/new?a=b", "GET /new?a=b "},
      {302, "/new", "GET /new "},
      {303, "new", "GET /dir/new "},
      {307, "/new", "POST /new body"},
      {308, "/new", "POST /new body"},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.status);
    ScriptedServer server(std::vector{Redirect(entry.status, entry.place), HttpReply(200, "there")});
    EXPECT_EQ(Exchange({.path = "dir/old", .verb = "POST"}).Fetch("body"), "there");
    const std::string request = server.Requests().back();
    EXPECT_EQ(request.substr(0, request.find("HTTP")) + request.substr(request.find("\r\n\r\n") + 4),
              entry.secondRequest);
    EXPECT_EQ(request.find("Content-Length") != std::string::npos, request.starts_with("POST"));
  }
  ScriptedServer server(Redirect(301, "/x"));
  EXPECT_EQ(Exchange({.flags = INTERNET_FLAG_NO_AUTO_REDIRECT}).Fetch(), "moved");
  Exchange round;
  EXPECT_FALSE(round.Send());
  EXPECT_EQ(round.Body(), "!") << "a request that failed has no body";
  EXPECT_EQ(server.Requests().size(), 12u) << "the one taken and eleven in a round";
}

TEST(WebClient, FollowsNoRedirectToAFileOrToAnotherProtocol) {
  for (const char* place : {"file:///etc/hostname", "ftp://web.example/x", "http://user:word@web.example/x"}) {
    ScriptedServer server(HttpReply(302, "moved", std::string("Location: ") + place + "\r\n"));
    EXPECT_FALSE(Exchange().Send()) << place;
    EXPECT_EQ(server.Requests().size(), 1u) << place;
  }
}

TEST(WebClient, RefusesTextsThatWouldChangeTheRequest) {
  ScriptedServer server(HttpReply(200, "body"));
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
