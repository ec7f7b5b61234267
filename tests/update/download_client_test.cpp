#include "update/download_client.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry.h"
#include "support/http_test_server.h"
#include "support/test_support.h"

namespace vmk::update {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using Reply = vmk::testing::HttpReply;
using vmk::testing::HttpServer;

// A loopback port nothing listens on, so a connection attempt fails at once.
int ClosedPort() {
  return vmk::testing::ClosedLoopbackPort();
}

using vmk::testing::WaitUntil;

// Mixes the index with its 251-byte block number, so the bytes do not simply repeat every 256 and
// a lost or misplaced chunk changes the content. For i = 251: 251*7 + 1 = 1758, which masks to
// 222.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

// Requires CRLF on both sides, so only a whole header line matches and not the prefix of a longer
// value. The request line before the first header and the blank line after the last give every
// header both.
bool HasHeader(const std::string& head, const std::string& line) {
  return head.find("\r\n" + line + "\r\n") != std::string::npos;
}

// libcurl's codes as the client reports them in a job's error.
constexpr std::int32_t kFileNotReadable = kCurlErrorBase + 37;  // CURLE_FILE_COULDNT_READ_FILE
constexpr std::int32_t kFileTooLarge = kCurlErrorBase + 63;     // CURLE_FILESIZE_EXCEEDED

std::string FileUrl(const fs::path& file) {
  return "file://" + file.string();
}

// Sets access and modification time to the same whole second; a failing call stops the test at
// once.
void SetModificationTime(const fs::path& file, std::int64_t seconds) {
  const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// Counts the completion notices of background jobs.
struct Notices {
  // Atomic because the callback runs on the job's worker thread while the test thread reads these.
  std::atomic<int> count{0};
  std::atomic<DownloadJob*> last{nullptr};
  CompletionCallback Callback() {
    return [this](DownloadJob* job) {
      last = job;
      ++count;
    };
  }
};

// Every test gets a registry of its own, so the user's proxy settings stay out of it.
class DownloadClientTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("VELDMARK_ROOT", root_.path().c_str(), 1); }
  // Stops and frees any job still running before the temporary root is removed with the fixture.
  void TearDown() override {
    client_.FreeAll();
    unsetenv("VELDMARK_ROOT");
  }

  fs::path Target() const { return root_ / "update.dat"; }
  // A target holding older data, so a test sees that the download replaced it.
  fs::path OldTarget() const {
    vmk::testing::WriteFile(Target(), "old data of an earlier download");
    return Target();
  }
  // Blocking download into Target() with default flags, no credentials and no callback.
  int GetFileHere(const std::string& url, int chunkSize = kDefaultChunkSize) {
    return client_.GetFile(url, Target(), "", "", -1, nullptr, true, chunkSize, -1).outcome;
  }
  // The false argument starts the download in the background and yields the job instead of an
  // outcome.
  DownloadJob* StartFile(const std::string& url, CompletionCallback callback = nullptr) {
    return client_.GetFile(url, Target(), "", "", -1, std::move(callback), false, kDefaultChunkSize, -1).job;
  }
  DownloadJob* StartMemory(const std::string& url, CompletionCallback callback = nullptr) {
    return client_.GetFileToMemory(url, "", "", -1, std::move(callback), false, kDefaultChunkSize, -1).job;
  }
  // Polls IsRunning until it turns false; a job that never ends fails the test instead of hanging
  // it.
  void WaitForEnd(DownloadJob* job) {
    ASSERT_TRUE(WaitUntil([&] { return !client_.IsRunning(job); })) << "the job did not end";
  }

  vmk::testing::TempDir root_;
  DownloadClient client_;
};

// The target first holds older data, so an equal read-back shows the body replaced it and was not
// appended.
TEST_F(DownloadClientTest, DownloadToFileReplacesTheFileWithTheBody) {
  const std::string body = Pattern(300000);
  HttpServer server({.body = body});
  EXPECT_TRUE(DownloadToFile(server.Url("/kepdata/KE2DB.pak"), OldTarget()));
  EXPECT_EQ(vmk::testing::ReadFile(Target()), body);
  EXPECT_TRUE(server.LastRequest().starts_with("GET /kepdata/KE2DB.pak HTTP/1.1\r\n"));
}

TEST_F(DownloadClientTest, EveryChunkSizeDeliversTheWholeBody) {
  const std::string body = Pattern(200000);
  HttpServer server({.body = body});
  // 0 and below stand for 64 KiB; sizes outside libcurl's range are brought into it.
  for (const int chunkSize : {0, -5, 1, 4096, 65536, 64 << 20}) {
    SCOPED_TRACE("chunk size " + std::to_string(chunkSize));
    // Outcome 1 is success for a blocking file download.
    EXPECT_EQ(GetFileHere(server.Url(), chunkSize), 1);
    EXPECT_EQ(vmk::testing::ReadFile(Target()), body);
  }
  // nullptr asks for the client's last status, here left by the final chunk size.
  EXPECT_EQ(client_.GetError(nullptr), kStatusNoError);
  EXPECT_EQ(client_.GetErrorString(nullptr), "No Error");
}

// Covers a body with and without Content-Length and an empty one. Each must come back as a value,
// with an empty body giving an empty string rather than a failure.
TEST_F(DownloadClientTest, MemoryDownloadReturnsTheBody) {
  struct Case {
    const char* name;
    Reply reply;
  };
  const std::string body = Pattern(100000);
  const Case cases[] = {
      {"with length", {.body = body}},
      {"without length", {.body = body, .withLength = false}},
      {"empty body", {.body = ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpServer server(c.reply);
    const std::optional<std::string> data =
        client_.GetFileToMemory(server.Url(), "", "", -1, nullptr, true, kDefaultChunkSize, -1).data;
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(*data, c.reply.body);
  }
}

TEST_F(DownloadClientTest, BackgroundJobsReportSizeProgressAndCompletion) {
  struct Case {
    const char* name;
    bool toMemory, withLength;
    std::int64_t size, bytesReceived;
    float progress;
  };
  const std::string body = Pattern(50000);
  // Bytes are counted into memory only; a file job without a length keeps -2 to the end.
  const Case cases[] = {
      {"file with length", false, true, 50000, 0, 0.0f},
      {"file without length", false, false, -2, 0, 0.0f},
      {"memory with length", true, true, 50000, 50000, 1.0f},
      {"memory without length", true, false, 50000, 50000, 1.0f},
  };
  // Progress is bytes received over size: 50000 / 50000 gives 1.0 for memory jobs, while file jobs
  // count no bytes and stay at 0. A memory job without a length reports the body's size once it
  // ends.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpServer server({.body = body, .withLength = c.withLength});
    Notices notices;
    DownloadJob* job = c.toMemory ? StartMemory(server.Url(), notices.Callback())
                                  : StartFile(server.Url(), notices.Callback());
    ASSERT_NE(job, nullptr);
    WaitForEnd(job);
    EXPECT_EQ(notices.count, 1);
    EXPECT_EQ(notices.last, job);
    EXPECT_EQ(client_.GetError(job), kStatusNoError);
    EXPECT_EQ(client_.GetURL(job), server.Url());
    EXPECT_EQ(client_.GetSize(job), c.size);
    EXPECT_EQ(client_.GetBytesReceived(job), c.bytesReceived);
    EXPECT_FLOAT_EQ(client_.GetProgress(job), c.progress);
    if (c.toMemory) {
      ASSERT_NE(client_.GetMemory(job), nullptr);
      EXPECT_EQ(*client_.GetMemory(job), body);
      EXPECT_EQ(client_.Free(job, false), body);  // handed over to the caller
    } else {
      EXPECT_EQ(client_.GetMemory(job), nullptr);
      EXPECT_EQ(vmk::testing::ReadFile(Target()), body);
      EXPECT_EQ(client_.Free(job, false), std::nullopt);
    }
  }
}

// The server stops after 400 of 1000 bytes, so the job is caught mid-body. With a length, 400 /
// 1000 gives 0.4; without one, the size stays -2 and progress 0.
TEST_F(DownloadClientTest, ProgressWhileTheBodyArrives) {
  struct Case {
    const char* name;
    bool withLength;
    std::int64_t size;
    float progress;
  };
  const Case cases[] = {{"with length", true, 1000, 0.4f}, {"without length", false, -2, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpServer server({.body = Pattern(1000), .withLength = c.withLength, .stallAfter = 400});
    Notices notices;
    DownloadJob* job = StartMemory(server.Url(), notices.Callback());
    ASSERT_TRUE(WaitUntil([&] { return client_.GetBytesReceived(job) == 400; }));
    EXPECT_TRUE(client_.IsRunning(job));
    EXPECT_EQ(client_.GetSize(job), c.size);
    EXPECT_FLOAT_EQ(client_.GetProgress(job), c.progress);
    // No memory is handed out while the body is incomplete.
    EXPECT_EQ(client_.GetMemory(job), nullptr);

    // 1 means the worker ended within the grace time. The aborted job sends no completion notice
    // and holds no memory.
    EXPECT_EQ(client_.Abort(job), 1);
    EXPECT_FALSE(client_.IsRunning(job));
    EXPECT_EQ(client_.GetError(job), kStatusAborted);
    EXPECT_EQ(client_.GetMemory(job), nullptr);
    EXPECT_EQ(notices.count, 0);
    client_.Free(job, true);
  }
}

TEST_F(DownloadClientTest, AbortBeforeTheFirstReadSendsNoNotice) {
  HttpServer server({.body = "late body", .holdBody = 3000ms});
  Notices notices;
  DownloadJob* job = StartFile(server.Url(), notices.Callback());
  ASSERT_NE(job, nullptr);
  // The answer's head is in (the length is known), the body is not.
  ASSERT_TRUE(WaitUntil([&] { return client_.GetSize(job) == 9; }));
  const auto start = Clock::now();
  EXPECT_EQ(client_.Abort(job), 1);
  // Abort must not wait out the server's 3 s hold on the body.
  EXPECT_LT(Clock::now() - start, 500ms);
  EXPECT_FALSE(client_.IsRunning(job));
  EXPECT_EQ(client_.GetError(job), kStatusAborted);
  EXPECT_EQ(client_.GetErrorString(job), "User aborted!");
  // The abort also becomes the client's last status.
  EXPECT_EQ(client_.GetError(nullptr), kStatusAborted);
  // Gives a late callback time to show up before the count is checked.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(notices.count, 0);
  EXPECT_TRUE(fs::exists(Target()));
  // The target was created, but nothing was written to it.
  EXPECT_EQ(fs::file_size(Target()), 0u);
}

// A worker that does not end within the grace time is left behind; it must finish on its own
// without touching the freed job record (the sanitizer build watches this).
TEST_F(DownloadClientTest, AbortLeavesASlowWorkerBehind) {
  HttpServer server({.body = "body"});
  std::atomic<bool> entered{false}, left{false};
  // The callback holds the worker for 1.2 s, so the worker is still inside it when Abort is
  // called.
  DownloadJob* job = StartMemory(server.Url(), [&](DownloadJob*) {
    entered = true;
    std::this_thread::sleep_for(1200ms);
    left = true;
  });
  ASSERT_TRUE(WaitUntil([&] { return entered.load(); }));
  // 0 means the worker did not end in time and is left behind, yet the job already reads as
  // aborted.
  EXPECT_EQ(client_.Abort(job), 0);
  EXPECT_EQ(client_.GetError(job), kStatusAborted);
  client_.Free(job, true);
  // Freeing the left-behind job leaves the client's last status at no error.
  EXPECT_EQ(client_.GetError(nullptr), kStatusNoError);
  // Waiting for the callback to return keeps entered and left, captured by reference, alive until
  // the worker is done with them.
  EXPECT_TRUE(WaitUntil([&] { return left.load(); }));
}

TEST_F(DownloadClientTest, FreeAllStopsRunningJobsTogether) {
  HttpServer server({.body = "late body", .holdBody = 3000ms});
  Notices notices;
  DownloadJob* first = StartMemory(server.Url(), notices.Callback());
  DownloadJob* second = StartMemory(server.Url(), notices.Callback());
  // Once a request has reached the server, FreeAll meets a job already held by the 3 s hold.
  ASSERT_TRUE(WaitUntil([&] { return !server.Requests().empty(); }));
  const auto start = Clock::now();
  client_.FreeAll();
  EXPECT_LT(Clock::now() - start, 500ms);
  EXPECT_EQ(notices.count, 0);
  for (DownloadJob* job : {first, second}) {
    EXPECT_FALSE(client_.IsRunning(job));
    // A freed job is unknown to the client, and the refused IsRunning sets the last status.
    EXPECT_EQ(client_.GetError(nullptr), kStatusNoSuchJob);
  }
}

TEST_F(DownloadClientTest, RequestHeaders) {
  struct Case {
    const char* name;
    std::string user, password;
    std::int32_t flags;
    std::string authorization;  // expected header line, "" for none
    bool noCache;
  };
  // Flags of -1 behave like kDefaultRequestFlags and send both no-cache headers, while
  // kFlagNoCacheWrite alone sends neither. A password without a user sends no Authorization
  // header.
  const Case cases[] = {
      {"password without user", "", "secret", -1, "", true},
      {"user and password", "anna", "p:w", -1, "Authorization: Basic YW5uYTpwOnc=", true},
      {"explicit default flags", "", "", kDefaultRequestFlags, "", true},
      {"no pragma flag", "", "", kFlagNoCacheWrite, "", false},
  };
  HttpServer server({.body = "x"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(
        client_.GetFileToMemory(server.Url(), c.user, c.password, c.flags, nullptr, true, 0, -1).data);
    const std::string head = server.LastRequest();
    EXPECT_TRUE(HasHeader(head, "User-Agent: Mozilla/4.0 (compatible; ST)")) << head;
    EXPECT_EQ(head.find("Authorization:") != std::string::npos, !c.authorization.empty()) << head;
    if (!c.authorization.empty()) {
      EXPECT_TRUE(HasHeader(head, c.authorization)) << head;
    }
    EXPECT_EQ(HasHeader(head, "Pragma: no-cache"), c.noCache) << head;
    EXPECT_EQ(HasHeader(head, "Cache-Control: no-cache"), c.noCache) << head;
  }
}

TEST_F(DownloadClientTest, UnreachableServerLeavesAnEmptyFile) {
  // An empty URL is the update server that was never configured.
  for (const std::string& url :
       {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/file", std::string()}) {
    SCOPED_TRACE("url '" + url + "'");
    // A new client per URL, so the status checked belongs to this attempt alone.
    DownloadClient client;
    // The target is emptied even though nothing could be fetched, so its earlier data is gone.
    EXPECT_EQ(client.GetFile(url, OldTarget(), "", "", -1, nullptr, true, 0, -1).outcome, 0);
    EXPECT_TRUE(fs::exists(Target()));
    EXPECT_EQ(fs::file_size(Target()), 0u);
    EXPECT_EQ(client.GetError(nullptr), kStatusCannotConnect);
    const std::string text = client.GetErrorString(nullptr);
    EXPECT_TRUE(text.starts_with("Unable to connect to URL;")) << text;
    // Detail about the connection failure must follow the semicolon.
    EXPECT_GT(text.size(), std::string("Unable to connect to URL;").size()) << text;
  }
}

// The error page's body must not land in the target, in a file or in memory.
TEST_F(DownloadClientTest, HttpErrorAnswerIsAFailedReadAndLeavesTheFileEmpty) {
  for (const char* status : {"404 Not Found", "500 Internal Server Error"}) {
    SCOPED_TRACE(status);
    const std::string code = std::string(status).substr(0, 3);
    HttpServer server({.status = status, .body = "<html>error page</html>"});
    OldTarget();
    EXPECT_EQ(GetFileHere(server.Url()), 0);
    EXPECT_TRUE(fs::exists(Target()));
    EXPECT_EQ(fs::file_size(Target()), 0u);
    EXPECT_EQ(client_.GetError(nullptr), kStatusReadFailed);
    EXPECT_EQ(client_.GetErrorString(nullptr), "Unable to open File on Server;HTTP " + code);
    EXPECT_EQ(client_.GetFileToMemory(server.Url(), "", "", -1, nullptr, true, 0, -1).data, std::nullopt);

    // A job keeps the HTTP status as its error and still sends its notice.
    Notices notices;
    DownloadJob* job = StartFile(server.Url(), notices.Callback());
    WaitForEnd(job);
    // A job's error is the HTTP status itself, such as 404, and its text differs from the blocking
    // call's.
    EXPECT_EQ(client_.GetError(job), std::stoi(code));
    EXPECT_EQ(client_.GetErrorString(job), "Win-Error;HTTP " + code);
    EXPECT_EQ(notices.count, 1);
    client_.Free(job, true);
  }
}

// The limits are small so each case fails within seconds. The 1 s stall ends the first case, and
// the 10000-byte limit ends the others whether the length is announced, missing, or the body goes
// to memory.
TEST_F(DownloadClientTest, StalledOrOversizedBodyFails) {
  struct Case {
    const char* name;
    Reply reply;
    bool toMemory;
    const char* reason;  // in libcurl's words
  };
  const std::string big = Pattern(200000);
  const char* tooLarge = "Maximum file size exceeded";
  const Case cases[] = {
      {"stall after the head", {.body = Pattern(100), .stallAfter = 0}, false, "too slow"},
      {"announced length over the limit", {.body = big}, false, tooLarge},
      {"endless body over the limit", {.body = big, .withLength = false}, false, tooLarge},
      {"endless body into memory", {.body = big, .withLength = false}, true, tooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpServer server(c.reply);
    DownloadClient client;
    client.SetStallSeconds(1);
    client.SetSizeLimit(10000);
    if (c.toMemory) {
      EXPECT_EQ(client.GetFileToMemory(server.Url(), "", "", -1, nullptr, true, 1024, -1).data, std::nullopt);
    } else {
      EXPECT_EQ(client.GetFile(server.Url(), Target(), "", "", -1, nullptr, true, 1024, -1).outcome, 0);
      // With 1024-byte chunks, no more than the limit reaches the file before the transfer stops.
      EXPECT_LE(fs::file_size(Target()), 10000u);
    }
    EXPECT_EQ(client.GetError(nullptr), kStatusReadFailed);
    const std::string text = client.GetErrorString(nullptr);
    EXPECT_TRUE(text.starts_with("Unable to open File on Server;")) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
  }
}

// The target's folder does not exist. Both the blocking call and the background start fail before
// any request is sent, as the empty request list shows.
TEST_F(DownloadClientTest, FileThatCannotBeCreatedStopsTheRequest) {
  HttpServer server({.body = "x"});
  EXPECT_EQ(client_.GetFile(server.Url(), root_ / "missing" / "update.dat", "", "", -1, nullptr, true, 0, -1)
                .outcome,
            0);
  EXPECT_EQ(client_.GetError(nullptr), kStatusCannotCreateFile);
  EXPECT_EQ(client_.GetErrorString(nullptr), "Unable to create File");
  EXPECT_EQ(client_.GetFile(server.Url(), root_ / "missing" / "x", "", "", -1, nullptr, false, 0, -1).job,
            nullptr);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(DownloadClientTest, JobsOfAnotherClientOrFreedOnesAreRefused) {
  using Operation = std::function<bool(DownloadClient&, DownloadJob*)>;  // true when it gave nothing
  const std::vector<std::pair<const char*, Operation>> operations = {
      {"GetError", [](DownloadClient& c, DownloadJob* j) { return c.GetError(j) == 0; }},
      {"GetErrorString", [](DownloadClient& c, DownloadJob* j) { return c.GetErrorString(j).empty(); }},
      {"GetMemory", [](DownloadClient& c, DownloadJob* j) { return c.GetMemory(j) == nullptr; }},
      {"GetURL", [](DownloadClient& c, DownloadJob* j) { return c.GetURL(j).empty(); }},
      {"Free", [](DownloadClient& c, DownloadJob* j) { return !c.Free(j, false).has_value(); }},
      {"Abort", [](DownloadClient& c, DownloadJob* j) { return c.Abort(j) == 0; }},
      {"IsRunning", [](DownloadClient& c, DownloadJob* j) { return !c.IsRunning(j); }},
      {"GetBytesReceived", [](DownloadClient& c, DownloadJob* j) { return c.GetBytesReceived(j) == 0; }},
      {"GetProgress", [](DownloadClient& c, DownloadJob* j) { return c.GetProgress(j) == 0; }},
      {"GetSize", [](DownloadClient& c, DownloadJob* j) { return c.GetSize(j) == 0; }},
  };
  HttpServer server({.body = "memory body"});
  DownloadJob* kept = StartMemory(server.Url());
  DownloadJob* freed = StartMemory(server.Url());
  WaitForEnd(kept);
  WaitForEnd(freed);
  // freed is a pointer the client once issued and has now released.
  client_.Free(freed, true);

  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    // A new client per operation, so the status checked comes from that single refused call.
    DownloadClient other;
    EXPECT_TRUE(operation(other, kept));
    EXPECT_EQ(other.GetError(nullptr), kStatusNoSuchJob);
    EXPECT_EQ(other.GetErrorString(nullptr), "This was no real GetFile-Handle!");

    DownloadClient fresh;
    // A new client starts with no error status.
    EXPECT_EQ(fresh.GetError(nullptr), kStatusNoError);
    EXPECT_TRUE(operation(client_, freed));
    EXPECT_EQ(client_.GetError(nullptr), kStatusNoSuchJob);
  }
  // The refused calls left the client's own job alone.
  ASSERT_NE(client_.GetMemory(kept), nullptr);
  EXPECT_EQ(*client_.GetMemory(kept), "memory body");
}

// The proxy in the internet settings is the test server itself. example.invalid cannot resolve, so
// an answer with the absolute URL in the request line shows the request went through the proxy.
// When the proxy is disabled, the request goes straight to the server with a plain path.
TEST_F(DownloadClientTest, ProxyComesFromTheInternetSettings) {
  struct Case {
    const char* name;
    bool enabled;
    const char* requestLine;
  };
  HttpServer server({.body = "through the proxy"});
  const platform::Registry registry;
  const auto user = platform::RegistryRoot::CurrentUser;
  ASSERT_TRUE(registry.WriteString(user, platform::kInternetSettingsKey, "ProxyServer",
                                   "127.0.0.1:" + std::to_string(server.Port())));
  // The environment's proxy leads nowhere; the client must not use it.
  const char* environmentProxy = std::getenv("http_proxy");
  const std::string savedProxy = environmentProxy != nullptr ? environmentProxy : "";
  setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(ClosedPort())).c_str(), 1);
  const Case cases[] = {
      {"enabled", true, "GET http://example.invalid/x HTTP/1.1\r\n"},
      {"disabled", false, "GET /x HTTP/1.1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(registry.WriteDword(user, platform::kInternetSettingsKey, "ProxyEnable", c.enabled ? 1 : 0));
    const std::string url = c.enabled ? "http://example.invalid/x" : server.Url("/x");
    EXPECT_EQ(client_.GetFileToMemory(url, "", "", -1, nullptr, true, 0, -1).data, "through the proxy");
    EXPECT_TRUE(server.LastRequest().starts_with(c.requestLine)) << server.LastRequest();
  }
  // Restores the environment's proxy, or removes it if it was not set before.
  if (environmentProxy != nullptr) {
    setenv("http_proxy", savedProxy.c_str(), 1);
  } else {
    unsetenv("http_proxy");
  }
}

// A release folder named by a file:// URL is read as a server is: the body, its size, its time.
TEST_F(DownloadClientTest, FileUrlIsReadLikeAServer) {
  struct Case {
    const char* name;
    std::string body;
    bool toMemory;
  };
  const Case cases[] = {
      {"into a file", Pattern(300000), false},
      {"into memory", Pattern(300000), true},
      {"empty file", "", false},
  };
  constexpr std::int64_t kTime = 1767225600;  // 2026-01-01 00:00:00 UTC
  const fs::path source = root_ / "KE2DBpak.bin";
  // Each case rewrites the source and sets its time again, and OldTarget puts older data back, so
  // the copy must replace it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vmk::testing::WriteFile(source, c.body);
    SetModificationTime(source, kTime);
    OldTarget();
    DownloadJob* job = c.toMemory ? StartMemory(FileUrl(source)) : StartFile(FileUrl(source));
    ASSERT_NE(job, nullptr);
    WaitForEnd(job);
    EXPECT_EQ(client_.GetError(job), kStatusNoError) << client_.GetErrorString(job);
    EXPECT_EQ(client_.GetSize(job), static_cast<std::int64_t>(c.body.size()));
    // The file's modification time takes the place of Last-Modified.
    EXPECT_EQ(client_.GetFileTime(job), kTime);
    if (c.toMemory) {
      ASSERT_NE(client_.GetMemory(job), nullptr);
      EXPECT_EQ(*client_.GetMemory(job), c.body);
    } else {
      EXPECT_EQ(vmk::testing::ReadFile(Target()), c.body);
    }
    client_.Free(job, true);
  }
}

// A file that cannot be read fails as an error answer of a server does.
TEST_F(DownloadClientTest, FileUrlFailuresAreFailedReads) {
  struct Case {
    const char* name;
    std::string url;
    std::int32_t error;
    const char* reason;
  };
  vmk::testing::WriteFile(root_ / "big.bin", Pattern(20000));
  fs::create_directory(root_ / "folder");
  const Case cases[] = {
      {"missing file", FileUrl(root_ / "missing.bin"), kFileNotReadable, "Couldn't open file"},
      {"missing folder", FileUrl(root_ / "gone" / "KE2DBpak.bin"), kFileNotReadable, "Couldn't open file"},
      // libcurl itself would deliver a folder as an empty file.
      {"folder", FileUrl(root_ / "folder"), kFileNotReadable, "not a regular file"},
      {"folder with slash", FileUrl(root_ / "folder") + "/", kFileNotReadable, "not a regular file"},
      {"folder, scheme in capitals", "FILE://" + (root_ / "folder").string(), kFileNotReadable,
       "not a regular file"},
      {"over the size limit", FileUrl(root_ / "big.bin"), kFileTooLarge, "Maximum file size exceeded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DownloadClient client;
    client.SetSizeLimit(10000);
    // Small chunks: a file over the limit must be refused by its length before any of it is stored.
    EXPECT_EQ(client.GetFile(c.url, OldTarget(), "", "", -1, nullptr, true, 1024, -1).outcome, 0);
    EXPECT_EQ(fs::file_size(Target()), 0u);
    EXPECT_EQ(client.GetError(nullptr), kStatusReadFailed);
    const std::string text = client.GetErrorString(nullptr);
    EXPECT_TRUE(text.starts_with("Unable to open File on Server;")) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    // The memory path must refuse the same URL.
    EXPECT_EQ(client.GetFileToMemory(c.url, "", "", -1, nullptr, true, 0, -1).data, std::nullopt);

    Notices notices;
    DownloadJob* job = client.GetFile(c.url, Target(), "", "", -1, notices.Callback(), false, 0, -1).job;
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !client.IsRunning(job); }));
    // A job keeps libcurl's code on top of kCurlErrorBase, while the blocking call above reports
    // only kStatusReadFailed.
    EXPECT_EQ(client.GetError(job), c.error);
    // No file time is reported for a failed read.
    EXPECT_EQ(client.GetFileTime(job), -1);
    EXPECT_EQ(notices.count, 1);
  }
}

// A server must not lead the client into the local file system.
TEST_F(DownloadClientTest, RedirectsStayWithHttp) {
  vmk::testing::WriteFile(root_ / "local.txt", "a local file");
  HttpServer server;
  server.Serve("/to-http", {.status = "302 Found", .body = "", .headers = {"Location: /target"}});
  server.Serve("/to-file",
               {.status = "302 Found", .body = "", .headers = {"Location: " + FileUrl(root_ / "local.txt")}});
  server.Serve("/target", {.body = "served"});
  // A relative Location to an HTTP path is followed.
  EXPECT_EQ(client_.GetFileToMemory(server.Url("/to-http"), "", "", -1, nullptr, true, 0, -1).data, "served");
  EXPECT_EQ(client_.GetFileToMemory(server.Url("/to-file"), "", "", -1, nullptr, true, 0, -1).data,
            std::nullopt);
  EXPECT_EQ(GetFileHere(server.Url("/to-file")), 0);
  // The refused redirect leaves the target empty instead of holding the local file.
  EXPECT_EQ(vmk::testing::ReadFile(Target()), "");
}

// 1445412480 is the header's time in Unix seconds. Without the header, or on an error answer that
// carries it, the time is -1.
TEST_F(DownloadClientTest, FileTimeComesFromLastModified) {
  struct Case {
    const char* name;
    Reply reply;
    std::int64_t fileTime;
  };
  const std::string lastModified = "Last-Modified: Wed, 21 Oct 2015 07:28:00 GMT";
  const Case cases[] = {
      {"given", {.body = "x", .headers = {lastModified}}, 1445412480},
      {"not given", {.body = "x"}, -1},
      {"with an error answer", {.status = "404 Not Found", .body = "x", .headers = {lastModified}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpServer server(c.reply);
    DownloadJob* job = StartFile(server.Url());
    ASSERT_NE(job, nullptr);
    WaitForEnd(job);
    EXPECT_EQ(client_.GetFileTime(job), c.fileTime);
    client_.Free(job, true);
  }
}

// Cases run in order, and each SetProxy replaces the one before. A given proxy wins over the
// settings, and an empty string means a direct connection. nullopt goes back to the settings,
// whose proxy sits at a closed port, so that request fails.
TEST_F(DownloadClientTest, ProxyOfTheClientOverridesTheInternetSettings) {
  struct Case {
    const char* name;
    std::optional<std::string> proxy;
    std::string url;
    const char* requestLine;  // nullptr: the request fails
  };
  HttpServer server({.body = "answer"});
  // The internet settings name a proxy nobody answers at.
  const platform::Registry registry;
  const auto user = platform::RegistryRoot::CurrentUser;
  ASSERT_TRUE(registry.WriteDword(user, platform::kInternetSettingsKey, "ProxyEnable", 1));
  ASSERT_TRUE(registry.WriteString(user, platform::kInternetSettingsKey, "ProxyServer",
                                   "127.0.0.1:" + std::to_string(ClosedPort())));
  const Case cases[] = {
      {"given proxy", "http://127.0.0.1:" + std::to_string(server.Port()), "http://example.invalid/x",
       "GET http://example.invalid/x HTTP/1.1\r\n"},
      {"direct", "", server.Url("/x"), "GET /x HTTP/1.1\r\n"},
      {"back to the settings", std::nullopt, server.Url("/x"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    client_.SetProxy(c.proxy);
    const std::optional<std::string> data =
        client_.GetFileToMemory(c.url, "", "", -1, nullptr, true, 0, -1).data;
    if (c.requestLine == nullptr) {
      EXPECT_EQ(data, std::nullopt);
      continue;
    }
    EXPECT_EQ(data, "answer");
    EXPECT_TRUE(server.LastRequest().starts_with(c.requestLine)) << server.LastRequest();
  }
}

}  // namespace
}  // namespace vmk::update
