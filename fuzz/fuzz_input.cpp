/*
 * Puts fuzz inputs on disk for readers that take a path, and silences logging. The folder is made
 * once per process and carries the process id, so targets running side by side do not overwrite
 * each other's files.
 */
#include "fuzz_input.h"

#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/log/log.h"

namespace sr::fuzz {

const std::filesystem::path& Folder() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path d =
        std::filesystem::temp_directory_path() / ("sr_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

std::filesystem::path WriteInput(std::string_view name, const uint8_t* data, size_t size) {
  std::filesystem::path p = Folder() / std::string(name);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // The stream closes on return, so the bytes are flushed before the caller opens the path.
  return p;
}

void QuietLogs() {
  static bool done = false;
  if (done) return;
  done = true;
  // One above the highest level: nothing is printed, sanitizer reports still are.
  SetLogPrintLevel(static_cast<LogLevel>(static_cast<int>(LogLevel::Error) + 1));
}

}  // namespace sr::fuzz
