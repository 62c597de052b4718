#pragma once
// A FAT or exFAT file system made in an image file inside a test's folder and mounted through
// FUSE below it, as a USB stick would be. Root only (the test runs as root): exFAT's driver
// wants a block device, so its image goes through a loop device that detaches by itself when
// the volume is unmounted.

#include "tests/support/TestProcess.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>

namespace foliant::test {

class MountedImage {
public:
  enum class Kind { Fat, ExFat };

  // The image is `imageName` in `folder` (by default named after its kind); the volume is
  // mounted at `folder`/volume, so images of other names take turns in one place.
  MountedImage(Kind kind, const std::filesystem::path& folder, const std::string& imageName = {})
      : m_image(folder / (!imageName.empty() ? imageName : kind == Kind::Fat ? "fat.img" : "exfat.img")),
        m_root(folder / "volume") {
    std::filesystem::create_directories(m_root);
    std::filesystem::resize_file(createEmpty(m_image), 64u << 20);
    if (kind == Kind::Fat) {
      run("mkfs.vfat " + shellQuoted(m_image));
      run("fusefat -o rw+ " + shellQuoted(m_image) + " " + shellQuoted(m_root));
    } else {
      run("mkfs.exfat " + shellQuoted(m_image));
      const std::string device = run("losetup --find --show " + shellQuoted(m_image));
      const CommandResult mounted =
          runCommandCapturing("mount.exfat-fuse " + shellQuoted(device) + " " + shellQuoted(m_root));
      // Detaching a loop device in use only marks it to go when the volume lets it go.
      runCommandCapturing("losetup -d " + shellQuoted(device));
      if (mounted.exitCode != 0)
        throw std::runtime_error("mount.exfat-fuse failed: " + mounted.err);
    }
    struct stat volume {};
    struct stat parent {};
    if (::stat(m_root.c_str(), &volume) != 0 || ::stat(folder.c_str(), &parent) != 0 ||
        volume.st_dev == parent.st_dev)
      throw std::runtime_error("the image is not mounted at " + m_root.string());
    m_mounted = true;
  }
  ~MountedImage() {
    if (m_mounted && ::umount2(m_root.c_str(), 0) != 0)
      ::umount2(m_root.c_str(), MNT_DETACH);
  }
  MountedImage(const MountedImage&) = delete;
  MountedImage& operator=(const MountedImage&) = delete;

  [[nodiscard]] const std::filesystem::path& root() const { return m_root; }

private:
  static const std::filesystem::path& createEmpty(const std::filesystem::path& file) {
    std::ofstream(file, std::ios::binary).flush();
    return file;
  }
  // The command's standard output without its line break; throws when it fails.
  static std::string run(const std::string& command) {
    const CommandResult result = runCommandCapturing(command);
    if (result.exitCode != 0)
      throw std::runtime_error(command + " failed: " + result.err);
    std::string out = result.out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
      out.pop_back();
    return out;
  }

  std::filesystem::path m_image;
  std::filesystem::path m_root;
  bool m_mounted = false;
};

} // namespace foliant::test
