// Downloads over HTTP from a server on the loopback interface: the source
// stream, NPN_GetURLNotify and posts, each ending in the plug-in call and
// reason that the server's answer calls for, and the container alive.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "host_server_fixture.h"

namespace {

using namespace greltest;

std::string Lower(std::string s) {
  // The lambda takes an unsigned char because std::tolower is undefined for negative values other
  // than EOF, which a plain char above 127 can become.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The text of the plug-in's last logged stream, or "".
std::string LastStreamText(const std::vector<std::string>& lines) {
  // Searches backwards, so a later stream wins over the source stream that came first. 12 is the
  // length of "stream text=".
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (StartsWith(*it, "stream text=")) return it->substr(12);
  return std::string();
}

using PluginHostHttpTest = PluginHostServerTest;

TEST_F(PluginHostHttpTest, MegabyteSourceArrivesWhole) {
  const std::string url = server_->Url("/big.xyz");
  std::vector<std::string> log = RunClient("--param src=" + url + " --hide");
  // Cut to 4000 characters, since this text is repeated with each failure.
  SCOPED_TRACE(Joined(log).substr(0, 4000));
  const long size = static_cast<long>(server_->BigBody().size());
  int stream = FindLine(log, "NPP_NewStream type=chemical/x-qrb-qrbfile url=" + url + " end=" + std::to_string(size));
  EXPECT_GE(stream, 0);
  EXPECT_EQ(StreamBytes(log), size);
  // Every block follows the one before it.
  long next = 0;
  // The expected offset starts at 0 and moves by each length: after "offset=0 len=8192" the next
  // block must say offset=8192. Together with the byte total above this rules out gaps and
  // overlaps.
  for (const std::string& l : log) {
    int offset, len;
    if (sscanf(l.c_str(), "NPP_Write offset=%d len=%d", &offset, &len) == 2) {
      EXPECT_EQ(offset, next);
      next = offset + len;
    }
  }
  int done = FindLine(log, "NPP_DestroyStream reason=0", stream);
  EXPECT_GT(done, stream);
  EXPECT_GT(FindLine(log, "atoms " + std::to_string(server_->BigAtoms()), done), done);
  // Compares whole lines, because FindLine with "NPP_Destroy" would also accept
  // "NPP_DestroyStream". The maximum keeps the iterator valid when `done` is -1.
  EXPECT_NE(std::find(log.begin() + std::max(done, 0), log.end(), "NPP_Destroy"), log.end());
  EXPECT_GE(FindLine(log, "client: done"), 0);
}

TEST_F(PluginHostHttpTest, DownloadsEndAsTheServerAnswers) {
  using Log = std::vector<std::string>;
  const std::string echo = server_->Url("/echo"), missing = server_->Url("/missing.xyz"),
                    small = server_->Url("/small.xyz"), cut = server_->Url("/cut.xyz");
  // Each case is one client run: `params` goes on its command line and `check` judges the log. The
  // lambdas capture the local addresses by reference, so they must not outlive this test.
  struct Case {
    const char* name;
    std::string params;
    std::function<void(const Log&)> check;
  } cases[] = {
      {"a source that is not there gives no stream", "--param src=" + missing,
       [](const Log& log) {
         EXPECT_EQ(CountLines(log, "NPP_NewStream"), 0);
         EXPECT_NE(std::find(log.begin(), log.end(), "NPP_Destroy"), log.end());
       }},
      {"a server that closes mid-body breaks the stream", "--param src=" + cut,
       [&](const Log& log) {
         // The stream announces 200000 bytes, yet 50000 arrive. The plug-in must get those, then
         // reason 1, and it logs no atom count.
         EXPECT_GE(FindLine(log, "NPP_NewStream type=chemical/x-qrb-qrbfile url=" + cut + " end=200000"), 0);
         EXPECT_EQ(StreamBytes(log), 50000);
         EXPECT_GE(FindLine(log, "NPP_DestroyStream reason=1"), 0);
         EXPECT_EQ(FindLine(log, "atoms"), -1);
       }},
      {"an address as a file: the downloaded copy is there",
       "--param src=" + server_->Url("/big.xyz") + " --param asfile=yes --param requestread=100:1000",
       [&](const Log& log) {
         // Read back from the copy while the download goes on.
         EXPECT_GE(FindLine(log, "NPP_Write offset=100 len=1000 range"), 0);
         // The order matters: the copy has to exist when NPP_StreamAsFile names it, and that call
         // comes before the stream is destroyed.
         int asFile = FindLine(log, "NPP_StreamAsFile exists=1");
         EXPECT_GT(asFile, 0);
         EXPECT_GT(FindLine(log, "NPP_DestroyStream reason=0", asFile), asFile);
       }},
      {"a notify download is told its end after its stream", "--param src=" + xyzUrl_ + " --param geturlnotify=" + small,
       [&](const Log& log) {
         int stream = FindLine(log, "NPP_NewStream type=chemical/x-qrb-qrbfile url=" + small + " end=");
         // Searched from the notify stream onward, because the source stream ends with the same
         // reason=0 line and could be found instead.
         int end = FindLine(log, "NPP_DestroyStream reason=0", stream);
         EXPECT_GE(stream, 0);
         EXPECT_GT(FindLine(log, "atoms 3", end), end);
         EXPECT_GT(FindLine(log, "NPP_URLNotify url=" + small + " reason=0 data=5a", end), end);
         EXPECT_GE(FindLine(log, "NPN_GetURLNotify result=0"), 0);
       }},
      {"a notify download of a missing address", "--param src=" + xyzUrl_ + " --param geturlnotify=" + missing,
       [&](const Log& log) {
         EXPECT_GE(FindLine(log, "NPP_URLNotify url=" + missing + " reason=1 data=5a"), 0);
         EXPECT_GE(FindLine(log, "NPN_GetURLNotify result=1"), 0);
         // A second stream would mean that the failed address had been opened for the plug-in
         // before the failure was reported.
         EXPECT_EQ(CountLines(log, "NPP_NewStream"), 1);  // the source's only
       }},
      {"a notify download cut short", "--param src=" + xyzUrl_ + " --param geturlnotify=" + cut,
       [&](const Log& log) {
         EXPECT_GE(FindLine(log, "NPP_DestroyStream reason=1"), 0);
         // The notification carries the same reason as the broken stream, so the plug-in learns of
         // the failure through both calls.
         EXPECT_GE(FindLine(log, "NPP_URLNotify url=" + cut + " reason=1 data=5a"), 0);
       }},
      {"a post without headers goes as a form",
       "--param src=" + xyzUrl_ + " --param posturl=" + echo + " --param postdata=a=1&b=2 --param showtext=yes",
       [&](const Log& log) {
         EXPECT_GE(FindLine(log, "NPN_PostURL result=0"), 0);
         EXPECT_GE(FindLine(log, "NPP_NewStream type=text/plain url=" + echo), 0);
         // The echoed request comes back on one line with "|" for each line break, so "||" is the
         // empty line between headers and body.
         std::string text = LastStreamText(log);
         EXPECT_EQ(text.rfind("POST /echo ", 0), 0u) << text;
         // Header names are case-insensitive in HTTP, so the comparison is made in lower case.
         EXPECT_NE(Lower(text).find("|content-type: application/x-www-form-urlencoded|"), std::string::npos) << text;
         // Without "||" find gives npos, and substr(npos) would throw. The minimum turns that into
         // an empty string and an ordinary failure that prints the text.
         EXPECT_EQ(text.substr(std::min(text.find("||"), text.size())), "||a=1&b=2") << text;
         EXPECT_GE(FindLine(log, "NPP_DestroyStream reason=0", FindLine(log, "NPP_NewStream type=text/plain")), 0);
       }},
      {"a post with its own headers sends them instead",
       "--param src=" + xyzUrl_ + " --param posturl=" + echo +
           " --param \"postheaders=X-Zor: uno\" --param postdata=a=1 --param showtext=yes --param postnotify=yes",
       [&](const Log& log) {
         std::string text = LastStreamText(log);
         EXPECT_NE(text.find("|X-Zor: uno|"), std::string::npos) << text;
         // The form type is the default for a post that brings no headers; it must not be added
         // beside the plug-in's own.
         EXPECT_EQ(Lower(text).find("x-www-form-urlencoded"), std::string::npos) << text;
         // The header block went with the headers, not into the body.
         EXPECT_EQ(text.substr(std::min(text.find("||"), text.size())), "||a=1") << text;
         EXPECT_GE(FindLine(log, "NPN_PostURLNotify result=0"), 0);
         // Also fails when neither line was logged, since -1 is not greater than -1.
         EXPECT_GT(FindLine(log, "NPP_URLNotify url=" + echo + " reason=0 data=5a"), FindLine(log, "stream text="));
       }},
      {"a notify post to a missing address",
       "--param src=" + xyzUrl_ + " --param posturl=" + missing + " --param postdata=x --param postnotify=yes",
       [&](const Log& log) {
         EXPECT_GE(FindLine(log, "NPP_URLNotify url=" + missing + " reason=1 data=5a"), 0);
         EXPECT_EQ(CountLines(log, "NPP_NewStream"), 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log file is shared by the runs, so it is deleted to let the counts and searches see this
    // case alone.
    DeleteFileA(log_.c_str());
    std::vector<std::string> log = RunClient(c.params + " --hide");
    SCOPED_TRACE(Joined(log).substr(0, 6000));
    c.check(log);
    // Checked for each case: whatever the server did, the client must have reached its end.
    EXPECT_GE(FindLine(log, "client: done"), 0);
  }
}

}  // namespace
