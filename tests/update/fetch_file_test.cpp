#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "support/http_test_server.h"
#include "support/test_support.h"
#include "update/download_client.h"

namespace vmk::update {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Reply = vmk::testing::HttpReply;
using vmk::testing::HttpServer;
using vmk::testing::ReadFile;
using vmk::testing::WriteFile;

using vmk::testing::WaitUntil;

std::string FileUrl(const fs::path& file) {
  return "file://" + file.string();
}

// Every test gets a registry of its own, so the user's proxy settings stay out of it.
class FetchFileTest : public ::testing::Test {
 protected:
  // Overwrite flag 1 replaces any value already in the environment, so the fetch never reads
  // settings from outside the test.
  void SetUp() override { setenv("VELDMARK_ROOT", root_.path().c_str(), 1); }
  void TearDown() override { unsetenv("VELDMARK_ROOT"); }

  // A short first pause and a one-second stall limit keep the retry cases fast; only the attempt
  // count varies per test.
  static FetchOptions Quick(int attempts) {
    return {.attempts = attempts, .firstPause = 10ms, .stallSeconds = 1};
  }
  // The target sits in folder_, apart from root_, so FolderContents sees only what FetchFile left
  // behind.
  fs::path Target() const { return folder_ / "eu.xml"; }
  // The target alone may be left in its folder, or nothing at all: no temporary.
  std::vector<std::string> FolderContents() const {
    std::vector<std::string> names;
    // Collects bare file names in directory order; the tests compare against one name or none, so
    // the order is irrelevant.
    for (const auto& entry : fs::directory_iterator(folder_.path())) names.push_back(entry.path().filename());
    return names;
  }

  vmk::testing::TempDir root_, folder_;
};

TEST_F(FetchFileTest, TriesAgainAfterA503UntilTheFileArrives) {
  const std::string body(100000, 'e');
  HttpServer server;
  server.Serve("/eu.xml", {.status = "503 Service Unavailable", .body = "busy"});
  // Runs the fetch on another thread so the test can change the server's reply while retries are
  // still pending.
  auto fetch = std::async(std::launch::async, [&] {
    return FetchFile(server.Url("/eu.xml"), Target(), {.attempts = 6, .firstPause = 20ms});
  });
  // Once the second request is in, the first one has had its 503.
  ASSERT_TRUE(WaitUntil([&] { return server.Requests().size() >= 2; }));
  // From here every request gets the body, so the fetch succeeds on whichever attempt comes next;
  // the count is only bounded below because timing may allow more 503s.
  server.Serve("/eu.xml", {.body = body});
  const FetchResult result = fetch.get();
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_GE(result.attempts, 2);
  // Each attempt makes exactly one request, so the two counts must agree.
  EXPECT_EQ(static_cast<std::size_t>(result.attempts), server.Requests().size());
  EXPECT_EQ(result.bytes, 100000);
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(ReadFile(Target()), body);
  EXPECT_EQ(FolderContents(), std::vector<std::string>{"eu.xml"});
}

TEST_F(FetchFileTest, FailuresThatMayPassAreTriedAgain) {
  struct Case {
    const char* name;
    Reply reply;
    const char* error;
  };
  // The last two cases fail mid-body: one server hangs up after 1000 of 5000 bytes, the other
  // stalls before sending any body byte.
  const Case cases[] = {
      {"server error", {.status = "500 Internal Server Error", .body = "oops"}, "HTTP 500"},
      {"unavailable", {.status = "503 Service Unavailable", .body = ""}, "HTTP 503"},
      {"request timeout", {.status = "408 Request Timeout", .body = ""}, "HTTP 408"},
      {"too many requests", {.status = "429 Too Many Requests", .body = ""}, "HTTP 429"},
      {"body cut short",
       {.body = std::string(5000, 'x'), .stallAfter = 1000, .hangUpAtStall = true},
       "remaining"},
      {"stalled body", {.body = std::string(5000, 'x'), .stallAfter = 0}, "too slow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpServer server(c.reply);
    // Both attempts fail the same way, so the attempt count and the request count are both 2.
    const FetchResult result = FetchFile(server.Url("/eu.xml"), Target(), Quick(2));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.attempts, 2);
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_TRUE(result.error.starts_with("Unable to open File on Server;")) << result.error;
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    // A failed fetch reports a file time of -1.
    EXPECT_EQ(result.fileTime, -1);
    EXPECT_TRUE(FolderContents().empty());
  }

  // No server listens on this loopback port, so every attempt fails to connect; that failure is
  // retried as well, but its error carries a different prefix.
  const std::string closed = "http://127.0.0.1:" + std::to_string(vmk::testing::ClosedLoopbackPort()) + "/x";
  const FetchResult result = FetchFile(closed, Target(), Quick(3));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.attempts, 3);
  EXPECT_TRUE(result.error.starts_with("Unable to connect to URL;")) << result.error;
  EXPECT_TRUE(FolderContents().empty());
}

// Three attempts mean two pauses; the check is only a lower bound, so pauses may run longer but
// never shorter.
TEST_F(FetchFileTest, PausesDoubleBetweenAttempts) {
  HttpServer server({.status = "503 Service Unavailable", .body = ""});
  const auto start = Clock::now();
  const FetchResult result = FetchFile(server.Url(), Target(), {.attempts = 3, .firstPause = 100ms});
  EXPECT_GE(Clock::now() - start, 300ms);  // 100 ms, then 200 ms
  EXPECT_EQ(result.attempts, 3);
  EXPECT_EQ(server.Requests().size(), 3u);
}

// Failures a second request would only repeat end at once, and leave an earlier file as it was.
TEST_F(FetchFileTest, FailuresThatCannotPassEndAtOnce) {
  struct Case {
    const char* name;
    Reply reply;
    std::string url;  // "" for the server's
    const char* error;
  };
  const fs::path source = root_ / "source";
  fs::create_directories(source / "folder");
  // At 20000 bytes this file is twice the sizeLimit of 10000 set for every case below.
  WriteFile(source / "big.xml", std::string(20000, 'b'));
  const Case cases[] = {
      {"not found", {.status = "404 Not Found", .body = "gone"}, "", "HTTP 404"},
      {"forbidden", {.status = "403 Forbidden", .body = ""}, "", "HTTP 403"},
      {"bad request", {.status = "400 Bad Request", .body = ""}, "", "HTTP 400"},
      {"body over the limit", {.body = std::string(20000, 'b')}, "", "Maximum file size exceeded"},
      {"missing file", {}, FileUrl(source / "missing.xml"), "Couldn't open file"},
      {"folder", {}, FileUrl(source / "folder"), "not a regular file"},
      {"file over the limit", {}, FileUrl(source / "big.xml"), "Maximum file size exceeded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpServer server(c.reply);
    // Rewritten before each case, so the check after the fetch proves that this failure left the
    // earlier file untouched.
    WriteFile(Target(), "the earlier list");
    FetchOptions options = Quick(3);
    options.sizeLimit = 10000;
    const FetchResult result = FetchFile(c.url.empty() ? server.Url() : c.url, Target(), options);
    EXPECT_FALSE(result.ok);
    // One attempt even though three are allowed: these failures are not retried.
    EXPECT_EQ(result.attempts, 1);
    EXPECT_EQ(server.Requests().size(), c.url.empty() ? 1u : 0u);
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    EXPECT_EQ(ReadFile(Target()), "the earlier list");
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"eu.xml"});
  }
}

TEST_F(FetchFileTest, ResultCarriesSizeAndFileTime) {
  struct Case {
    const char* name;
    Reply reply;
    bool fromFolder;
    std::int64_t fileTime;
  };
  const fs::path source = root_ / "eu.xml";
  WriteFile(source, "<list/>");
  fs::last_write_time(source, fs::file_time_type::clock::now());
  const auto sourceTime = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::file_clock::to_sys(fs::last_write_time(source)).time_since_epoch());
  // The expected number for the header case is that header's time in Unix seconds; without the
  // header the file time is -1.
  const Case cases[] = {
      {"Last-Modified",
       {.body = "<list/>", .headers = {"Last-Modified: Wed, 21 Oct 2015 07:28:00 GMT"}},
       false,
       1445412480},
      {"no Last-Modified", {.body = "<list/>"}, false, -1},
      {"release folder", {}, true, sourceTime.count()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpServer server(c.reply);
    // Removed so each case starts without a target.
    fs::remove(Target());
    const FetchResult result = FetchFile(c.fromFolder ? FileUrl(source) : server.Url(), Target(), Quick(1));
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.attempts, 1);
    // "<list/>" is 7 bytes.
    EXPECT_EQ(result.bytes, 7);
    EXPECT_EQ(result.fileTime, c.fileTime);
    EXPECT_EQ(ReadFile(Target()), "<list/>");
  }
}

// The .invalid host cannot resolve, so a successful fetch shows the request went to the proxy,
// whose request line carries the absolute URL.
TEST_F(FetchFileTest, ProxyOptionGoesBeforeTheInternetSettings) {
  HttpServer server({.body = "through the proxy"});
  FetchOptions options = Quick(1);
  options.proxy = "http://127.0.0.1:" + std::to_string(server.Port());
  const FetchResult result = FetchFile("http://lists.example.invalid/eu.xml", Target(), options);
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(server.LastRequest().starts_with("GET http://lists.example.invalid/eu.xml HTTP/1.1\r\n"))
      << server.LastRequest();
  EXPECT_EQ(ReadFile(Target()), "through the proxy");
}

}  // namespace
}  // namespace vmk::update
