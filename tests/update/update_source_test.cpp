#include "update/update_source.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/test_support.h"
#include "update/download_client.h"

namespace vmk::update {
namespace {

namespace fs = std::filesystem;

TEST(UpdateSourceUrl, JoinsTheBaseAndThePath) {
  struct Case {
    const char* base;
    const char* path;
    const char* url;
  };
  // "50%zz" keeps no escape because "zz" is not hex, so its '%' becomes %25; "/srv/a%20b" as a
  // plain path becomes %2520 because there the '%' is part of the name.
  const Case cases[] = {
      // An HTTP server, as configured so far.
      {"http://127.0.0.1:8080", "/kepdata/download.me", "http://127.0.0.1:8080/kepdata/download.me"},
      {"https://updates.example/veldmark/", "/kepdata/vminfo.txt",
       "https://updates.example/veldmark/kepdata/vminfo.txt"},
      {"http://updates.example/a b", "/kepdata/x", "http://updates.example/a b/kepdata/x"},
      {"http://updates.example", "kepdata/x", "http://updates.example/kepdata/x"},
      // No server configured.
      {"", "/kepdata/download.me", ""},
      // A release folder as a file:// URL.
      {"file:///srv/Veldmark Listen", "/kepdata/KE2DBpak.bin",
       "file:///srv/Veldmark%20Listen/kepdata/KE2DBpak.bin"},
      {"file:///srv/Veldmark Listen/", "/kepdata/x", "file:///srv/Veldmark%20Listen/kepdata/x"},
      {"file:///srv/Listen f\xC3\xBCr Filialen", "/kepdata/x",
       "file:///srv/Listen%20f%C3%BCr%20Filialen/kepdata/x"},
      {"file:///srv/Stand #3 ?neu", "/kepdata/x", "file:///srv/Stand%20%233%20%3Fneu/kepdata/x"},
      {"file:///srv/100% [alt]", "/kepdata/x", "file:///srv/100%25%20%5Balt%5D/kepdata/x"},
      {"file:///srv/50%zz", "/kepdata/x", "file:///srv/50%25zz/kepdata/x"},
      {"file:///srv/Veldmark%20Listen", "/kepdata/x", "file:///srv/Veldmark%20Listen/kepdata/x"},
      {"file:///srv/a-b_c.d~e!$&'()*+,;=:@", "/x", "file:///srv/a-b_c.d~e!$&'()*+,;=:@/x"},
      {"file://localhost/srv/a b", "/x", "file://localhost/srv/a%20b/x"},
      {"FILE:///srv/a b", "/x", "file:///srv/a%20b/x"},
      {"file:/srv/a b", "/x", "file:///srv/a%20b/x"},
      {"file:///", "/kepdata/x", "file:///kepdata/x"},
      // A plain folder path: every '%' belongs to the name.
      {"/srv/Veldmark Listen", "/kepdata/x", "file:///srv/Veldmark%20Listen/kepdata/x"},
      {"/srv/Listen f\xC3\xBCr Filialen/", "/kepdata/x",
       "file:///srv/Listen%20f%C3%BCr%20Filialen/kepdata/x"},
      {"/srv/a%20b", "/kepdata/x", "file:///srv/a%2520b/kepdata/x"},
      {"/", "/kepdata/x", "file:///kepdata/x"},
  };
  for (const Case& c : cases) {
    // The message names the case by its base and path, since the table carries no case names.
    EXPECT_EQ(UpdateSourceUrl(c.base, c.path), c.url) << "base '" << c.base << "', path '" << c.path << "'";
  }
}

// The client reads an update file out of a release folder whatever its name holds.
TEST(UpdateSourceUrl, ReleaseFolderDownloadsThroughTheClient) {
  struct Case {
    const char* folder;
    bool asFileUrl;  // else as a plain path
  };
  // Each awkward name is tried as a file URL and as a plain path; "a%20b" only as a path, where it
  // must reach the folder literally named so.
  const Case cases[] = {
      {"Veldmark Listen f\xC3\xBCr Filialen", true},
      {"Veldmark Listen f\xC3\xBCr Filialen", false},
      {"Stand #3 ?neu 100%", true},
      {"Stand #3 ?neu 100%", false},
      {"a%20b", false},
  };
  const vmk::testing::TempDir root;
  setenv("VELDMARK_ROOT", root.path().c_str(), 1);  // a registry of its own: no proxy of the user's
  const fs::path target = root / "download.me";
  for (const Case& c : cases) {
    const fs::path folder = root.path() / c.folder;
    SCOPED_TRACE(folder.string());
    fs::create_directories(folder / "kepdata");
    const std::string body = std::string("release of ") + c.folder;
    vmk::testing::WriteFile(folder / "kepdata" / "download.me", body);
    const std::string base = c.asFileUrl ? "file://" + folder.string() : folder.string();

    // Removed so the read below can only see this case's download.
    fs::remove(target);
    const std::string url = UpdateSourceUrl(base, "/kepdata/download.me");
    EXPECT_TRUE(DownloadToFile(url, target)) << url;
    EXPECT_EQ(vmk::testing::ReadFile(target), body);
  }
  // The EXPECTs above do not abort the test, so this line runs even when a case fails.
  unsetenv("VELDMARK_ROOT");
}

}  // namespace
}  // namespace vmk::update
