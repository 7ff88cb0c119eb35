/*
 * Checks the feedback mailer against a real SMTP server that each test starts as a Python child
 * process on the local machine. The fixture makes a certificate and a password for the run,
 * SmtpServer starts the script and reads the port it prints, and SendAndWait sends one mail and
 * drains the queue until the answer comes. The server leaves the mail it accepted in message.eml,
 * which HeaderNames and DecodedBody take apart. The remaining tests need no server: they cover
 * loading the settings and composing a message.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/sdk/local_services.h"
#include "platform/sdk/sdk.h"
#include "test_support.h"

// POSIX leaves the declaration of environ to the program; it is passed on so that child processes
// inherit this environment.
extern char** environ;

namespace sr {
namespace {

constexpr const char* kPython = "/usr/bin/python3";

// Runs a program found through PATH, with its output thrown away, and returns true only for a
// normal exit with code 0. A failed start, a signal or any other code gives false. The list must
// not be empty, as its first element is the program.
bool RunAndWait(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  // The pointers refer to the strings in argv, which outlive the call. The cast is needed because
  // posix_spawnp takes pointers to non-const characters; the list must end in a null pointer.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The test's own SMTP server on 127.0.0.1, started and stopped by the test.
class SmtpServer {
 public:
  // Stops the server even when a failed assertion leaves the test early.
  ~SmtpServer() { Stop(); }
  // Returns the port the server listens on, or 0 if it could not be started or named none in time.
  // Callers check for a port above 0 before going on. Call it once per object or after Stop, since
  // it overwrites the process id and the pipe end.
  int Start(const std::string& mode, const std::filesystem::path& dir, const std::string& user,
            const std::string& password) {
    int out[2], in[2];
    if (pipe(out) != 0 || pipe(in) != 0) return 0;
    std::vector<std::string> argv = {kPython,
                                     (std::filesystem::path(SR_SDK_TEST_DIR) / "smtp_server.py"),
                                     mode,
                                     (dir / "cert.pem").string(),
                                     (dir / "key.pem").string(),
                                     (dir / "message.eml").string(),
                                     user,
                                     password};
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    std::string errFile = (dir / "server.err").string();
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child reads from one pipe and prints its port to the other; its error output goes to
    // server.err, which a failed test can show.
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT, 0600);
    // The child must not keep the parent's ends. With its own copy of the writing end open it
    // would never see end of file on its input when Stop closes the parent's copy.
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    int rc = posix_spawn(&pid_, kPython, &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent gives up the child's ends in turn, so that read below returns 0 if the server
    // dies before printing a port.
    close(in[0]);
    close(out[1]);
    stdin_ = in[1];
    // posix_spawn returns an error number and may leave the process id undefined, so it is reset
    // to keep Stop from waiting for or killing some other process.
    if (rc != 0) {
      pid_ = 0;
      close(out[0]);
      return 0;
    }
    // The port line, within 15 s.
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      // A timeout or an interrupted poll goes back to the loop condition, so the deadline is
      // looked at about every 200 ms.
      if (poll(&p, 1, 200) <= 0) continue;
      char buf[64];
      ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    // atoi gives 0 for an empty line, which is also the failure value.
    return std::atoi(line.c_str());
  }
  // Closing the pipe gives the server end of file on its input; it then has about 5 s to end, 50
  // tries of 100 ms, before it is killed. Can be called twice, as both members are reset.
  void Stop() {
    if (stdin_ >= 0) close(stdin_);
    stdin_ = -1;
    if (pid_ <= 0) return;
    int status = 0;
    for (int i = 0; i < 50 && waitpid(pid_, &status, WNOHANG) == 0; ++i) usleep(100000);
    // A result of 0 means still running. If the loop already collected the process, this call
    // returns -1 instead, and the kill is skipped.
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  int stdin_ = -1;
};

class MailerTest : public SaveDirTest {
 protected:
  void SetUp() override {
    SaveDirTest::SetUp();
    if (access(kPython, X_OK) != 0) GTEST_SKIP() << "no " << kPython;
    ASSERT_TRUE(
        RunAndWait({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                    (dir_ / "key.pem").string(), "-out", (dir_ / "cert.pem").string(), "-days", "1",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"}));
    // Made up per run: the repository holds no login of any kind.
    std::random_device rd;
    // Two random values of eight hexadecimal digits each, 16 characters in all.
    password_ = fmt::format("{:08x}{:08x}", rd(), rd());
  }

  // Without a password argument the settings carry the one the server expects. The 15 s timeout is
  // shorter than the 30 s SendAndWait allows, so a silent server should end in the mailer's own
  // error.
  MailSettings Settings(int port, std::optional<std::string> password = std::nullopt) {
    MailSettings s;
    s.host = "127.0.0.1";
    s.port = port;
    s.user = "game@example.test";
    s.password = password.value_or(password_);
    s.to = "support@example.test";
    s.caFile = (dir_ / "cert.pem").string();
    s.timeoutSeconds = 15;
    return s;
  }

  // Sends one mail and drains the queue until its answer, checking it arrives on
  // this (the main) thread.
  MailResult SendAndWait(const MailSettings& settings, std::string_view subject,
                         std::string_view body) {
    // Declared before the mailer, which refers to it, so it is destroyed after the mailer. The
    // inner block ends the mailer before the result is read.
    MainQueue queue;
    std::optional<MailResult> result;
    bool onMain = false;
    const auto mainId = std::this_thread::get_id();
    {
      SmtpMailer mailer(queue, settings);
      mailer.Send(subject, body, [&](MailResult r) {
        result = r;
        onMain = std::this_thread::get_id() == mainId;
      });
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!result && std::chrono::steady_clock::now() < deadline) {
        // The callback runs inside Drain, on the calling thread; without these calls no answer
        // would ever be seen.
        queue.Drain(1.0 / 60);
        usleep(5000);
      }
    }
    EXPECT_TRUE(onMain);
    return result.value_or(MailResult{false, "no answer in time"});
  }

  SmtpServer server_;
  std::string password_;
};

// Lists the header names in order up to the blank line. A line starting with a space or tab
// continues the header before it and adds no name, so a folded Subject counts once.
std::vector<std::string> HeaderNames(const std::string& message) {
  std::vector<std::string> names;
  size_t pos = 0;
  while (pos < message.size()) {
    size_t end = message.find("\r\n", pos);
    if (end == std::string::npos || end == pos) break;  // blank line: end of headers
    std::string line = message.substr(pos, end - pos);
    if (line[0] != ' ' && line[0] != '\t') names.push_back(line.substr(0, line.find(':')));
    pos = end + 2;
  }
  return names;
}

// The body after the blank line, base64-decoded.
std::string DecodedBody(const std::string& message) {
  size_t start = message.find("\r\n\r\n");
  if (start == std::string::npos) return {};
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (char c : message.substr(start + 4)) {
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // strchr also finds the terminating zero of the alphabet, so a zero byte is sorted out first.
    const char* p = c ? std::strchr(alphabet, c) : nullptr;
    if (!p) continue;  // line breaks and padding
    // Each character adds 6 bits, and a byte is taken from the top whenever 8 or more are waiting.
    // For "SGk=": S and G make 12 bits, giving 'H' with 4 left; k makes 10, giving 'i' with 2
    // left; the padding is skipped. Old bits pushed out at the top were already used.
    bits = (bits << 6) | static_cast<unsigned>(p - alphabet);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xff);
    }
  }
  return out;
}

TEST_F(MailerTest, SendsOverStartTlsWithLoginAndNoInjectedHeader) {
  int port = server_.Start("tls", dir_, "game@example.test", password_);
  // On failure the server's own error output is printed, since the port alone says nothing about
  // the cause.
  ASSERT_GT(port, 0) << fs::ReadFile(dir_ / "server.err").value_or("");
  // The line break in the subject would start a Bcc header if it were copied as it stands; it is
  // expected to come out as one space.
  std::string subject = "Feedback Mail (evil@example.test\r\nBcc: victim@example.test)";
  std::string body =
      "Hi\nUser mail: evil@example.test\n.\nX-Injected: yes\r\nFeedback Message:\nok";
  MailResult r = SendAndWait(Settings(port), subject, body);
  ASSERT_TRUE(r.sent) << r.error;
  EXPECT_TRUE(r.error.empty());
  std::string message = fs::ReadFile(dir_ / "message.eml").value_or("");
  ASSERT_FALSE(message.empty());
  // Compares the full list in order, so one header too many fails the test just as a missing one
  // does.
  EXPECT_EQ(HeaderNames(message),
            (std::vector<std::string>{"Date", "From", "To", "Subject", "MIME-Version",
                                      "Content-Type", "Content-Transfer-Encoding"}));
  EXPECT_NE(message.find("Subject: Feedback Mail (evil@example.test Bcc: victim@example.test)\r\n"),
            std::string::npos);
  // The body arrives whole, its lone dot line and its header-like line included.
  EXPECT_EQ(DecodedBody(message),
            "Hi\r\nUser mail: evil@example.test\r\n.\r\nX-Injected: yes\r\nFeedback "
            "Message:\r\nok\r\n");
  EXPECT_EQ(message.find(password_), std::string::npos);
}

TEST_F(MailerTest, LongLinesAndNonAsciiTextArriveWhole) {
  int port = server_.Start("tls", dir_, "game@example.test", password_);
  ASSERT_GT(port, 0);
  // One paragraph typed without a line break, longer than a mail line may be.
  std::string body = "Feedback Message:\n" + std::string(3000, 'a') + " \xc3\xa9t\xc3\xa9 .end";
  MailResult r = SendAndWait(Settings(port), "Feedback Mail (j\xc3\xb6rg@example.test)", body);
  ASSERT_TRUE(r.sent) << r.error;
  std::string message = fs::ReadFile(dir_ / "message.eml").value_or("");
  // The difference leaves out the CRLF itself, matching the SMTP limit of 998 characters of text
  // per line.
  for (size_t pos = 0, end; (end = message.find("\r\n", pos)) != std::string::npos; pos = end + 2)
    EXPECT_LE(end - pos, 998u) << "a line longer than SMTP allows";
  EXPECT_EQ(DecodedBody(message),
            "Feedback Message:\r\n" + std::string(3000, 'a') + " \xc3\xa9t\xc3\xa9 .end\r\n");
  // The start of an encoded word: the character set, then B for base64, used because the name
  // holds a non-ASCII letter.
  EXPECT_NE(message.find("Subject: =?UTF-8?B?"), std::string::npos) << message.substr(0, 400);
}

TEST_F(MailerTest, FailuresAreReportedNotSent) {
  struct Case {
    const char* name;
    const char* mode;
    bool rightPassword;
    bool trustServer;
  };
  // Each case spoils one thing and keeps the others right, so that the failure has a single cause.
  const Case cases[] = {
      {"wrong password", "tls", false, true},
      {"untrusted certificate", "tls", true, false},
      {"server without STARTTLS", "plain", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes a mail left by an earlier case, so the check for the file below speaks about this
    // case.
    std::filesystem::remove(dir_ / "message.eml");
    SmtpServer server;
    int port = server.Start(c.mode, dir_, "game@example.test", password_);
    ASSERT_GT(port, 0);
    MailSettings s = Settings(port, c.rightPassword ? password_ : password_ + "x");
    // Without the authority file nothing vouches for the self-signed certificate, and the mail
    // must not go out.
    if (!c.trustServer) s.caFile.clear();
    LogCapture log;
    MailResult r = SendAndWait(s, "Feedback Mail (a@b.c)", "text");
    EXPECT_FALSE(r.sent);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(log.Contains("Feedback mail not sent"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "message.eml"));
    // Neither the right nor the wrong password may turn up in any captured log line.
    for (const auto& l : log.lines()) EXPECT_EQ(l.find(s.password), std::string::npos) << l;
  }
}

TEST_F(MailerTest, MissingSettingDisablesTheMailWithAClearMessage) {
  // The port is just a value here; no server is started and none is contacted. Two settings are
  // emptied to see both named in one message.
  MailSettings s = Settings(587);
  s.password.clear();
  s.to.clear();
  MainQueue queue;
  LogCapture log;
  SmtpMailer mailer(queue, s);
  EXPECT_FALSE(mailer.enabled());
  EXPECT_EQ(
      mailer.disabledReason(),
      "Feedback mail is disabled: missing setting SR_MAIL_PASSWORD (password), SR_MAIL_TO (to)");
  std::optional<MailResult> r;
  mailer.Send("s", "b", [&](MailResult m) { r = m; });
  // Even a refusal that needs no network is delivered through the queue, so callers get one kind
  // of callback in both cases.
  EXPECT_FALSE(r);
  queue.Drain(0);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->sent);
  EXPECT_EQ(r->error, mailer.disabledReason());
}

TEST_F(MailerTest, SettingsComeFromTheSaveFolderFileAndTheEnvironment) {
  // Variables set in the developer's shell would override the file and change the result, so they
  // are cleared first.
  for (const char* v : {"SR_MAIL_HOST", "SR_MAIL_PORT", "SR_MAIL_USER", "SR_MAIL_PASSWORD",
                        "SR_MAIL_TO", "SR_MAIL_CA_FILE"})
    ::unsetenv(v);
  nlohmann::json file = {
      {"host", "smtp.file.test"}, {"port", 2525}, {"user", "u@file.test"}, {"to", "t@file.test"}};
  file["password"] = password_;
  Write("mail.json", file.dump());
  ::setenv("SR_MAIL_PASSWORD", (password_ + "-env").c_str(), 1);
  MailSettings s = LoadMailSettings(dir_);
  ::unsetenv("SR_MAIL_PASSWORD");
  EXPECT_EQ(s.host, "smtp.file.test");
  EXPECT_EQ(s.port, 2525);
  EXPECT_EQ(s.user, "u@file.test");
  EXPECT_EQ(s.password, password_ + "-env");  // the environment wins
  EXPECT_EQ(MissingMailSettings(s), "");

  Write("mail.json", "[1, 2");
  LogCapture log;
  MailSettings broken = LoadMailSettings(dir_);
  EXPECT_TRUE(log.Contains("not a JSON object"));
  // An unreadable file leaves the built-in port 587 and no host, which is then reported as
  // missing.
  EXPECT_EQ(broken.port, 587);
  EXPECT_NE(MissingMailSettings(broken).find("SR_MAIL_HOST"), std::string::npos);
}

TEST_F(MailerTest, APortOutsideTheRangeInTheFileIsRefusedWithOneLine) {
  ::unsetenv("SR_MAIL_PORT");
  // Values just outside the range and values that wrap round: 4294967883 is 2^32 + 587 and would
  // turn into 587 in 32 bits, so for it only the log line shows that it was refused. A fraction
  // and a number in quotes are refused as well.
  for (const char* port :
       {"0", "-25", "65536", "4294967883", "18446744073709551615", "587.5", "\"587\""}) {
    Write("mail.json", std::string(R"({"host": "h", "port": )") + port + "}");
    LogCapture log;
    EXPECT_EQ(LoadMailSettings(dir_).port, 587) << port;
    EXPECT_TRUE(log.Contains("is not a port number")) << port;
  }
  // The highest valid port is still taken, so the limit is not one too low.
  Write("mail.json", R"({"port": 65535})");
  EXPECT_EQ(LoadMailSettings(dir_).port, 65535);
}

TEST(MailComposer, EveryOutsideTextEndsInAFiniteMessage) {
  MailSettings s;
  s.user = "u@x.test";
  s.to = "t@x.test";
  // 142 bytes that can only continue a UTF-8 character, with none that starts one. Code that steps
  // back to a character boundary before cutting finds none here and must still move forward.
  const std::string continuation(45 * 3 + 7, '\x80');
  for (const std::string& subject :
       {continuation, "Feedback Mail (" + continuation + ")", std::string("\xC3") + continuation,
        std::string(2000, '\xE2'), std::string("caf\xC3\xA9 ") + std::string(300, 'a')}) {
    const std::string m = ComposeMail(s, subject, subject, "d");
    const size_t headerEnd = m.find("\r\n\r\n");
    ASSERT_NE(headerEnd, std::string::npos);
    // Bounds the growth: a subject of 142 bytes, used as the body too, may give fewer than 2136
    // bytes in all.
    EXPECT_LT(m.size(), 8 * subject.size() + 1000);
    // No header line grows past the limit mail servers hold to.
    size_t start = 0;
    while (start < headerEnd) {
      // Always found, because the header block itself ends in CRLF.
      size_t end = m.find("\r\n", start);
      EXPECT_LE(end - start, 998u);
      start = end + 2;
    }
  }
}

}  // namespace
}  // namespace sr
