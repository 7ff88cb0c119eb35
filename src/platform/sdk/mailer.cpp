/*
 * Turns a subject and a body into a plain-text mail and hands it to an SMTP server through
 * libcurl, without blocking the main loop. Settings come from mail.json and then the environment;
 * while a required one is missing, Send only reports why the mailer is disabled. Otherwise Send
 * composes the message on the calling thread and starts one thread per mail. That thread posts the
 * outcome to the MainQueue, where it is logged and the caller's callback runs. Worker threads read
 * the mailer's settings and queue, so the destructor joins them before those go away.
 */
#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/fs/fs.h"
#include "platform/log/log.h"
#include "platform/sdk/local_services.h"
#include "platform/sdk/sdk.h"

namespace sr {
namespace {

// Header values lose control characters (line breaks become blanks), so nothing the
// user typed can end the header or add another one.
std::string CleanHeaderValue(std::string_view v, bool address) {
  std::string out;
  // Bytes are read as unsigned: as negative chars, UTF-8 bytes would fall under the `c < 0x20`
  // test and be dropped.
  for (unsigned char c : v) {
    if (c == '\r' || c == '\n' || c == '\t') {
      // A run of breaks gives one blank and leading breaks give none: "\r\nHi\r\n\r\nyou" becomes
      // "Hi you".
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else if (c < 0x20 || c == 0x7f) {
      continue;
    } else if (address && (c == '<' || c == '>' || c == ' ' || c == ',')) {
      // Callers wrap an address in angle brackets, so these characters could close the brackets
      // early or begin a second recipient.
      continue;
    } else {
      out += static_cast<char>(c);
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Packs three bytes into 24 bits and writes them as four 6-bit digits. Absent bytes at the end
// count as zero bits and their digits become '=', so "Hi" gives "SGk=".
std::string Base64(std::string_view in) {
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // The exact output size: 4 input bytes make (4 + 2) / 3 = 2 groups, so 8 characters.
  out.reserve((in.size() + 2) / 3 * 4);
  for (size_t i = 0; i < in.size(); i += 3) {
    unsigned n = static_cast<unsigned char>(in[i]) << 16;
    if (i + 1 < in.size()) n |= static_cast<unsigned char>(in[i + 1]) << 8;
    if (i + 2 < in.size()) n |= static_cast<unsigned char>(in[i + 2]);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < in.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < in.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

// Plain ASCII as it is; anything else as one encoded word per up to 45 bytes (whole
// UTF-8 sequences), folded onto continuation lines so no header line grows too long.
std::string EncodeHeaderText(const std::string& text) {
  bool ascii = true;
  for (unsigned char c : text) ascii = ascii && c < 0x80;
  // Long ASCII text is encoded too, because only the encoded form gets folded into short lines.
  if (ascii && text.size() <= 900) return text;
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = std::min(text.size(), i + 45);
    // Moves the cut back to the first byte of a character. With 30 two-byte characters, byte 45 is
    // the second half of one, so the word ends at 44.
    while (end < text.size() && end > i && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
      --end;  // do not split a character
    // A run of continuation bytes longer than a word is no character to keep whole: cut
    // it, so every word moves on.
    if (end == i) end = std::min(text.size(), i + 45);
    // Mail readers drop the line break and blank between two encoded words, so the text joins up
    // again without a gap.
    if (!out.empty()) out += "\r\n ";
    // 45 bytes become 60 base64 characters, 72 with the markers around them, which stays within
    // the 75 allowed for an encoded word.
    out += "=?UTF-8?B?" + Base64(std::string_view(text).substr(i, end - i)) + "?=";
    i = end;
  }
  return out;
}

std::string RfcDate() {
  std::time_t t = std::time(nullptr);
  // The time is broken down in UTC, which is why the offset in the format can be a fixed +0000.
  // gmtime_r fills this local struct instead of a shared one.
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S +0000", &tm);
  return buf;
}

// An unset or empty variable leaves the field alone, so the environment can replace a value from
// mail.json but not blank it.
void FromEnv(const char* name, std::string& field) {
  if (const char* v = std::getenv(name); v && *v) field = v;
}

}  // namespace

MailSettings LoadMailSettings(const std::filesystem::path& saveDir) {
  MailSettings s;
  std::filesystem::path file = saveDir / "mail.json";
  std::error_code ec;
  // With an error code, a failing lookup does not throw; it counts as no file.
  if (std::filesystem::exists(file, ec)) {
    auto text = fs::ReadFile(file);
    // Parsing without exceptions turns malformed text into a discarded value. That is no object,
    // and neither is the null used when nothing could be read, so both end in the log line below.
    nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!j.is_object()) {
      LogError("Mail settings {} are not a JSON object; ignored", file.string());
    } else {
      auto str = [&](const char* key, std::string& field) {
        if (j.contains(key) && j[key].is_string()) field = j[key].get<std::string>();
      };
      str("host", s.host);
      str("user", s.user);
      str("password", s.password);
      str("to", s.to);
      str("ca_file", s.caFile);
      if (j.contains("port")) {
        const nlohmann::json& p = j["port"];
        // The range is checked as long long before narrowing to int. A quoted "587" or a 587.0 is
        // refused as well, and the port keeps its earlier value.
        if (p.is_number_integer() && p.get<long long>() > 0 && p.get<long long>() < 65536) {
          s.port = p.get<int>();
        } else {
          LogError("Mail settings {}: \"port\" {} is not a port number; using {}", file.string(),
                   p.dump(), s.port);
        }
      }
    }
  }
  FromEnv("SR_MAIL_HOST", s.host);
  FromEnv("SR_MAIL_USER", s.user);
  FromEnv("SR_MAIL_PASSWORD", s.password);
  FromEnv("SR_MAIL_TO", s.to);
  FromEnv("SR_MAIL_CA_FILE", s.caFile);
  if (const char* p = std::getenv("SR_MAIL_PORT"); p && *p) {
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    // The whole text must be the number: "587x" stops before the terminator and is refused. The
    // port from the file or the default then stays.
    if (*end == '\0' && v > 0 && v < 65536) {
      s.port = static_cast<int>(v);
    } else {
      LogError("SR_MAIL_PORT \"{}\" is not a port number; using {}", p, s.port);
    }
  }
  return s;
}

// Lists each missing setting by its variable and its JSON key, for instance "SR_MAIL_HOST (host),
// SR_MAIL_TO (to)". Port and CA file are not asked for: one has a default, the other is optional.
std::string MissingMailSettings(const MailSettings& s) {
  std::string missing;
  auto need = [&](const std::string& v, const char* env) {
    if (!v.empty()) return;
    if (!missing.empty()) missing += ", ";
    missing += env;
  };
  need(s.host, "SR_MAIL_HOST (host)");
  need(s.user, "SR_MAIL_USER (user)");
  need(s.password, "SR_MAIL_PASSWORD (password)");
  need(s.to, "SR_MAIL_TO (to)");
  return missing;
}

std::string ComposeMail(const MailSettings& s, std::string_view subject, std::string_view body,
                        std::string_view date) {
  std::string m;
  m += "Date: " + CleanHeaderValue(date, false) + "\r\n";
  m += "From: <" + CleanHeaderValue(s.user, true) + ">\r\n";
  m += "To: <" + CleanHeaderValue(s.to, true) + ">\r\n";
  // Clean first, then encode: the other way round, the folding line breaks would be turned into
  // blanks.
  m += "Subject: " + EncodeHeaderText(CleanHeaderValue(subject, false)) + "\r\n";
  m += "MIME-Version: 1.0\r\n";
  m += "Content-Type: text/plain; charset=UTF-8\r\n";
  // Base64 keeps every line short whatever the user typed (servers refuse lines over 998
  // characters) and leaves no line that the mail protocol could read as its own.
  m += "Content-Transfer-Encoding: base64\r\n";
  m += "\r\n";
  std::string text;
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (c == '\r' || c == '\n') {
      // A CR LF pair counts as one break, while a lone CR or LF also becomes CR LF.
      if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
      text += "\r\n";
    } else {
      text += c;
    }
  }
  // The size test must come first, since size() - 2 would wrap around on a shorter text. An empty
  // body becomes a single line break.
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) text += "\r\n";
  std::string encoded = Base64(text);
  for (size_t i = 0; i < encoded.size(); i += 76) m += encoded.substr(i, 76) + "\r\n";
  return m;
}

// One mail in flight. The thread writes `done` through a raw pointer while Send reads it, hence
// the atomic, and hence a heap object whose address survives growth of workers_.
struct SmtpMailer::Worker {
  std::thread thread;
  std::atomic<bool> done{false};
};

namespace {

#ifdef __EMSCRIPTEN__
// A page cannot speak SMTP; the browser build's mailer stays disabled (see the constructor).
MailResult SendNow(const MailSettings&, std::string) {
  return {false, "no mail from the browser"};
}
#else
struct Upload {
  std::string data;
  size_t pos = 0;
};

// libcurl calls this repeatedly until it returns 0, which ends the message. With a 65536-byte
// buffer, 100000 bytes go out as 65536, 34464 and 0.
size_t ReadChunk(char* buffer, size_t size, size_t count, void* user) {
  auto* u = static_cast<Upload*>(user);
  size_t n = std::min(size * count, u->data.size() - u->pos);
  std::memcpy(buffer, u->data.data() + u->pos, n);  // NOLINT: a byte count, not a C string
  u->pos += n;
  return n;
}

// Runs on the worker thread: no logging here (the log is main-loop only).
MailResult SendNow(const MailSettings& s, std::string message) {
  CURL* curl = curl_easy_init();
  if (!curl) return {false, "cannot start the mail library"};
  // libcurl keeps pointers to the upload, the error buffer and the recipient list instead of
  // copying them, so all three must live until curl_easy_perform returns.
  Upload upload{std::move(message)};
  char error[CURL_ERROR_SIZE] = {};
  std::string url = "smtp://" + s.host + ":" + std::to_string(s.port);
  std::string from = "<" + CleanHeaderValue(s.user, true) + ">";
  std::string to = "<" + CleanHeaderValue(s.to, true) + ">";
  curl_slist* rcpt = curl_slist_append(nullptr, to.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
  // The connection starts in plain text and must switch to TLS; if the server cannot, the transfer
  // fails before the password is sent.
  curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(curl, CURLOPT_USERNAME, s.user.c_str());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, s.password.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadChunk);
  curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  // Keeps libcurl from using signals for its timeouts, which does not work well with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
  // Limits the whole transfer, connecting included. The destructor waits for mails in flight, so a
  // larger value can also delay shutdown.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(s.timeoutSeconds));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  if (!s.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, s.caFile.c_str());
  CURLcode rc = curl_easy_perform(curl);
  curl_slist_free_all(rcpt);
  curl_easy_cleanup(curl);
  if (rc == CURLE_OK) return {true, ""};
  std::string msg = curl_easy_strerror(rc);
  // The buffer stays empty when libcurl has no further detail, so the general text comes first.
  if (error[0]) msg += std::string(": ") + error;
  return {false, msg};
}
#endif

}  // namespace

SmtpMailer::SmtpMailer(MainQueue& queue, MailSettings settings)
    : queue_(queue), settings_(std::move(settings)), missing_(MissingMailSettings(settings_)) {
#ifdef __EMSCRIPTEN__
  missing_ = "(the browser build sends no mail)";
#else
  // The global set-up has to happen before the first worker uses libcurl, and once per process
  // however many mailers are built.
  static std::once_flag curlInit;
  std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
#endif
  if (!missing_.empty()) LogInfo("{}", disabledReason());
}

SmtpMailer::~SmtpMailer() {
  // Destroying a thread that was not joined would terminate the program.
  for (auto& w : workers_) w->thread.join();
}

std::string SmtpMailer::disabledReason() const {
  return missing_.empty() ? "" : "Feedback mail is disabled: missing setting " + missing_;
}

void SmtpMailer::Send(std::string_view subject, std::string_view body,
                      std::function<void(MailResult)> done) {
  // Clears out finished workers. `done` is the last thing a thread sets, so these joins hardly
  // wait.
  std::erase_if(workers_, [](const std::unique_ptr<Worker>& w) {
    if (!w->done) return false;
    w->thread.join();
    return true;
  });
  if (!enabled()) {
    MailResult r{false, disabledReason()};
    LogError("{}", r.error);
    // Even this failure goes through the queue, so the callback does not run inside Send.
    if (done) queue_.Post([done, r] { done(r); });
    return;
  }
  auto worker = std::make_unique<Worker>();
  Worker* w = worker.get();
  std::string message = ComposeMail(settings_, subject, body, RfcDate());
  w->thread = std::thread([this, w, message = std::move(message), done]() mutable {
    MailResult r = SendNow(settings_, std::move(message));
    // The task holds copies and not `this`, so it can still run after the mailer is gone.
    queue_.Post([r, done] {
      if (r.sent) {
        LogInfo("Feedback mail sent");
      } else {
        LogError("Feedback mail not sent: {}", r.error);
      }
      if (done) done(r);
    });
    // Must stay last: once this is set, the next Send may join the thread and delete the Worker
    // behind `w`.
    w->done = true;
  });
  workers_.push_back(std::move(worker));
}

}  // namespace sr
