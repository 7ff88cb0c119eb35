// Mail composition and mail.json: whatever the player typed, the message ends, its
// header has only the lines we put there, and no line is longer than servers take.
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "platform/sdk/sdk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sr;
  fuzz::QuietLogs();
  std::string_view in(reinterpret_cast<const char*>(data), size);
  if (!in.empty() && in[0] == '{') {
    fuzz::WriteInput("mail.json", data, size);
    MailSettings s = LoadMailSettings(fuzz::Folder());
    if (s.port <= 0 || s.port > 65535) std::abort();
    return 0;
  }
  // subject \0 body \0 address
  const size_t a = in.find('\0');
  const std::string_view subject = in.substr(0, a);
  const std::string_view rest = a == std::string_view::npos ? std::string_view() : in.substr(a + 1);
  const size_t b = rest.find('\0');
  MailSettings s;
  s.user = "from@example.test";
  s.to = b == std::string_view::npos ? "to@example.test" : std::string(rest.substr(b + 1));
  const std::string m = ComposeMail(s, "Feedback Mail (" + std::string(subject) + ")",
                                    rest.substr(0, b), "Thu, 24 Dec 2026 10:00:00 +0000");
  const size_t end = m.find("\r\n\r\n");
  if (end == std::string::npos) std::abort();
  // Header lines: our six, each of which may only continue on lines that start with a blank.
  int fields = 0;
  for (size_t at = 0; at <= end;) {
    const size_t eol = m.find("\r\n", at);
    const std::string_view line(m.data() + at, eol - at);
    if (line.size() > 998) std::abort();
    if (line.find('\r') != std::string_view::npos || line.find('\n') != std::string_view::npos)
      std::abort();
    if (!line.empty() && line[0] != ' ') ++fields;
    at = eol + 2;
  }
  if (fields != 7) std::abort();
  for (size_t at = end + 4; at < m.size();) {
    const size_t eol = m.find("\r\n", at);
    if (eol == std::string::npos || eol - at > 76) std::abort();
    at = eol + 2;
  }
  return 0;
}
