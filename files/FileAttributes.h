#pragma once
// What a file carries besides its bytes, owner and mode: its extended attributes, the access ACL among
// them (system.posix_acl_access). A replacement copies them from the file it replaces, so that the new
// file lets nobody do more, or less, than the old one did.

#include <string>

namespace quarnel {

enum class Attributes {
  All,      // every extended attribute this process can see, the ACL among them
  AclOnly,  // the access ACL alone
};

// Gives the open file fd the attributes of the file name in the folder open on folderFd (a link there
// is not followed), and takes from fd an access ACL that the old file lacks (one inherited from the
// folder's default ACL). A file system without extended attributes has none to give. Returns 0, or
// the errno of the first attribute that could not be given or taken; EPERM for All where some may be
// hidden from this process (trusted.* ones, without CAP_SYS_ADMIN) on a file system that keeps them.
int CopyAttributes(int folderFd, const std::string& name, int fd, Attributes which);

}  // namespace quarnel
