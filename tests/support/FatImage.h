#pragma once
// A FAT or exFAT file system of the test's own, as on a USB stick, mounted through FUSE, which lacks
// unnamed files, hard links, renameat2's flags, modes and owners: a FAT image made by mkfs.vfat
// (dosfstools) and mounted by fusefat; an exFAT image made by mkfs.exfat (exfatprogs) on a loop device
// and mounted by mount.exfat-fuse (exfat-fuse). Where the machine cannot mount one (no tools, no
// /dev/fuse, no loop device, a container that forbids FUSE), Why() says so and the test skips with
// that reason.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "tests/support/TempFolder.h"

namespace quarnel::test {

enum class FatKind { Fat32, ExFat };

inline const char* FatKindName(FatKind kind) { return kind == FatKind::Fat32 ? "Fat32" : "ExFat"; }

inline void PrintTo(FatKind kind, std::ostream* os) { *os << FatKindName(kind); }

class FatImage {
 public:
  explicit FatImage(FatKind kind) {
    if (!folder_.Made()) {
      why_ = "no temporary folder";
      return;
    }
    const std::string image = Quoted(folder_.PathOf("fat.img"));
    mountPoint_ = folder_.PathOf("mnt");
    const std::string mountPoint = Quoted(mountPoint_);
    const bool fat = kind == FatKind::Fat32;
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      why_ = "/dev/fuse is not there to use: FUSE mounts are not possible on this machine";
    } else if (!Run(fat ? "command -v mkfs.vfat && command -v fusefat"
                        : "command -v mkfs.exfat && command -v mount.exfat-fuse && command -v losetup")) {
      why_ = fat ? "mkfs.vfat (dosfstools) or fusefat is not installed"
                 : "mkfs.exfat (exfatprogs), mount.exfat-fuse (exfat-fuse) or losetup is not installed";
    } else if (!Run("truncate -s 40M " + image + " && mkdir " + mountPoint + " && " +
                    (fat ? "mkfs.vfat -F 32 " : "mkfs.exfat ") + image)) {
      why_ = "the image could not be made";
    } else if (!fat && (loopDevice_ = Output("timeout 20 losetup --show -f " + image)).empty()) {
      why_ = "no loop device could be had for the exFAT image (a container without loop devices?)";
    } else if (!Run(fat ? "timeout 20 fusefat -o rw+ " + image + " " + mountPoint
                        : "timeout 20 mount.exfat-fuse " + loopDevice_ + " " + mountPoint) ||
               !Mounted()) {
      why_ = "the image could not be mounted through FUSE here (a container without FUSE rights?)";
    } else {
      mounted_ = true;
    }
  }
  ~FatImage() {
    if (mounted_) Run("fusermount -u " + Quoted(mountPoint_) + " || umount " + Quoted(mountPoint_));
    if (!loopDevice_.empty()) Run("losetup -d " + loopDevice_);
  }
  FatImage(const FatImage&) = delete;
  FatImage& operator=(const FatImage&) = delete;

  // Empty when mounted; else why not.
  const std::string& Why() const { return why_; }
  std::string PathOf(const std::string& name) const { return mountPoint_ + "/" + name; }

 private:
  static std::string Quoted(const std::string& path) { return "'" + path + "'"; }
  static bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

  // The first line a command prints, or "" when it fails.
  static std::string Output(const std::string& command) {
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return "";
    char line[256] = "";
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    const bool ok = ::pclose(pipe) == 0 && read;
    std::string text = ok ? line : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
  }

  // The mount point lies on another device than its folder once the mount has taken.
  bool Mounted() const {
    struct stat inside {};
    struct stat outside {};
    return ::stat(mountPoint_.c_str(), &inside) == 0 && ::stat(folder_.Path().c_str(), &outside) == 0 &&
           inside.st_dev != outside.st_dev;
  }

  TempFolder folder_{"fat"};
  std::string mountPoint_;
  std::string loopDevice_;
  std::string why_;
  bool mounted_ = false;
};

}  // namespace quarnel::test
