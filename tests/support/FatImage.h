#pragma once
// A FAT file system of the test's own, as on a USB stick: an image made by mkfs.vfat (dosfstools) and
// mounted through FUSE by fusefat, which lacks unnamed files, hard links, renameat2's flags, modes and
// owners. Where the machine cannot mount one (no tools, no /dev/fuse, a container that forbids FUSE),
// Why() says so and the test skips with that reason.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/TempFolder.h"

namespace quarnel::test {

class FatImage {
 public:
  FatImage() {
    if (!folder_.Made()) {
      why_ = "no temporary folder";
      return;
    }
    const std::string image = folder_.PathOf("fat.img");
    mountPoint_ = folder_.PathOf("mnt");
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      why_ = "/dev/fuse is not there to use: FUSE mounts are not possible on this machine";
    } else if (!Run("command -v mkfs.vfat && command -v fusefat")) {
      why_ = "mkfs.vfat (dosfstools) or fusefat is not installed";
    } else if (!Run("truncate -s 40M '" + image + "' && mkfs.vfat -F 32 '" + image + "' && mkdir '" + mountPoint_ +
                    "'")) {
      why_ = "mkfs.vfat could not make a FAT image";
    } else if (!Run("timeout 20 fusefat -o rw+ '" + image + "' '" + mountPoint_ + "'") || !Mounted()) {
      why_ = "fusefat could not mount a FAT image here (a container without FUSE rights?)";
    } else {
      mounted_ = true;
    }
  }
  ~FatImage() {
    if (mounted_) Run("fusermount -u '" + mountPoint_ + "' || umount '" + mountPoint_ + "'");
  }
  FatImage(const FatImage&) = delete;
  FatImage& operator=(const FatImage&) = delete;

  // Empty when mounted; else why not.
  const std::string& Why() const { return why_; }
  std::string PathOf(const std::string& name) const { return mountPoint_ + "/" + name; }

 private:
  static bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

  // The mount point lies on another device than its folder once the mount has taken.
  bool Mounted() const {
    struct stat inside {};
    struct stat outside {};
    return ::stat(mountPoint_.c_str(), &inside) == 0 && ::stat(folder_.Path().c_str(), &outside) == 0 &&
           inside.st_dev != outside.st_dev;
  }

  TempFolder folder_{"fat"};
  std::string mountPoint_;
  std::string why_;
  bool mounted_ = false;
};

}  // namespace quarnel::test
