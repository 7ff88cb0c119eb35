// What the game may ask about the machine it runs on: operating system, model, screen,
// network reachability and free space for saves.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace sr {

enum class Reachability { NotReachable = 0, ViaCarrierNetwork = 1, ViaLocalAreaNetwork = 2 };

struct ScreenSize {
  int width = 0;
  int height = 0;
};

class Device {
 public:
  virtual ~Device() = default;
  // Free-form, e.g. "Linux 6.1.0-18-amd64 x86_64" or "Android OS 9 / API-28 (...)".
  virtual std::string OperatingSystem() const = 0;
  virtual std::string Model() const = 0;
  virtual ScreenSize Screen() const = 0;
  virtual Reachability InternetReachability() const = 0;
  // Free space of the file system that holds the save folder, in megabytes; -1 when
  // it cannot be read (logged).
  virtual int64_t FreeSpaceMegabytes() const = 0;
};

// The machine the desktop or headless game runs on.
class LocalDevice : public Device {
 public:
  explicit LocalDevice(ScreenSize screen = {540, 960});
  std::string OperatingSystem() const override;
  std::string Model() const override;
  ScreenSize Screen() const override { return screen_; }
  Reachability InternetReachability() const override;
  int64_t FreeSpaceMegabytes() const override;
  // The window's size in pixels; the app updates it when the window is resized.
  void SetScreen(ScreenSize screen) { screen_ = screen; }

 private:
  ScreenSize screen_;
};

// Free megabytes of the file system holding `path`; -1 on failure.
int64_t FreeSpaceMegabytesAt(const std::filesystem::path& path);

}  // namespace sr
