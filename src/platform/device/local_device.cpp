/*
 * Answers questions about a Linux machine by asking the kernel and reading system files anew on
 * each call; the screen size is the one value kept. The text helpers give an empty string when
 * they find nothing, and their callers build a shorter or generic answer from that. Free space
 * goes from the save folder to a free function that takes a path and works without a device
 * object.
 */
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/device/device.h"
#include "platform/fs/fs.h"
#include "platform/log/log.h"

namespace sr {
namespace {

std::string FirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

// PRETTY_NAME from os-release, without its quotes.
std::string DistributionName() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    // rfind at position 0 is a prefix test, and 12 is the length of the prefix: PRETTY_NAME="Some
    // Linux 1" gives Some Linux 1.
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    std::string v = line.substr(12);
    // A lone quote is both front and back, so two characters are required before cutting.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
  }
  return {};
}

}  // namespace

LocalDevice::LocalDevice(ScreenSize screen) : screen_(screen) {}

std::string LocalDevice::OperatingSystem() const {
  utsname u{};
  if (uname(&u) != 0) return "Unknown OS";
  std::string s = std::string(u.sysname) + " " + u.release + " " + u.machine;
  std::string dist = DistributionName();
  if (!dist.empty()) s += " (" + dist + ")";
  return s;
}

std::string LocalDevice::Model() const {
  std::string vendor = FirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
  std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
  // With one of the two missing the other stands alone, without a stray space; with both missing
  // the result is empty and the block below fills it.
  std::string model =
      vendor.empty() ? product : (product.empty() ? vendor : vendor + " " + product);
  if (model.empty()) {
    utsname u{};
    model = uname(&u) == 0 ? std::string("Desktop ") + u.machine : "Desktop";
  }
  return model;
}

Reachability LocalDevice::InternetReachability() const {
  // A desktop has no carrier network: any running non-loopback interface with an
  // address counts as a local-area connection.
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return Reachability::NotReachable;
  Reachability r = Reachability::NotReachable;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // An interface without an address has a null ifa_addr, so this test must come before the
    // family is read.
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
    if (!(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING)) continue;
    int family = a->ifa_addr->sa_family;
    if (family == AF_INET || family == AF_INET6) {
      r = Reachability::ViaLocalAreaNetwork;
      break;
    }
  }
  freeifaddrs(list);
  return r;
}

int64_t LocalDevice::FreeSpaceMegabytes() const {
  return FreeSpaceMegabytesAt(fs::SaveDir());
}

int64_t FreeSpaceMegabytesAt(const std::filesystem::path& path) {
  struct statvfs st {};
  if (statvfs(path.c_str(), &st) != 0) {
    LogError("Free space of {} cannot be read: {}", path.string(), std::strerror(errno));
    return -1;
  }
  // f_bavail counts blocks open to ordinary users, in units of f_frsize. 1,000,000 blocks of 4096
  // bytes are 4,096,000,000 bytes, which rounds down to 3906 megabytes.
  unsigned long long bytes = static_cast<unsigned long long>(st.f_bavail) * st.f_frsize;
  return static_cast<int64_t>(bytes / (1024ull * 1024ull));
}

}  // namespace sr
