/*
 * Answers the general file keys from fields already held in TPropertyFile, from the MIME database,
 * and from three further system lookups: the link target, the user.xdg.comment attribute and the
 * password database. read walks the wanted keys in order and asks value for each one. The two keys
 * that need a fresh file-system call are skipped once the budget is stopped or past its wait
 * deadline. provides lists the fifteen keys that value handles.
 */
#include "platform/props/TGeneralPropertyProvider.h"

#include <linux/stat.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>

#include "platform/props/PermissionText.h"
#include "platform/props/ShellPropertyKeys.h"

namespace foliant {
namespace {

// Trailing slashes are dropped first, so "/a/b/" gives "/a". A path without a slash gives empty,
// and "/a" gives "/".
std::string parentPath(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const std::size_t slash = p.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : p.substr(0, slash);
}

std::string lastComponent(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string linkTarget(const std::string& path) {
  std::string buffer(4096, '\0');
  // readlink adds no terminator; the string is cut to the n bytes it returns. A longer target
  // comes back cut to the 4096-byte buffer.
  const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
  if (n <= 0) return {};
  buffer.resize(static_cast<std::size_t>(n));
  return buffer;
}

std::string xdgComment(const std::string& path) {
  std::array<char, 4096> buffer{};
  // lgetxattr reads the attribute of a symlink itself, not of its target. A value larger than the
  // buffer makes the call fail and gives an empty comment.
  const ssize_t n = lgetxattr(path.c_str(), "user.xdg.comment", buffer.data(), buffer.size());
  if (n <= 0) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

} // namespace

std::string ownerName(std::uint32_t uid) {
  passwd entry{};
  passwd* found = nullptr;
  std::array<char, 2048> buffer{};
  // getpwuid_r fills entry from the local buffer. With no entry or an error, the number is
  // returned, e.g. uid 1000 with no user gives "1000".
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) return found->pw_name;
  return std::to_string(uid);
}

bool TGeneralPropertyProvider::provides(const TPropertyKey& key) const {
  const pkey::Keys& k = pkey::keys();
  for (const TPropertyKey* own :
       {&k.size, &k.dateModified, &k.dateCreated, &k.dateAccessed, &k.attributes, &k.folderName, &k.itemType,
        &k.itemTypeOld, &k.parentFolder, &k.fullPath, &k.owner, &k.perceivedType, &k.linkTarget, &k.encryption,
        &k.comment}) {
    if (*own == key) return true;
  }
  return false;
}

void TGeneralPropertyProvider::read(const TPropertyFile& file, const std::vector<TPropertyKey>& wanted,
                                    TPropertySet& out, TReadBudget& budget) const {
  const pkey::Keys& k = pkey::keys();
  for (const TPropertyKey& key : wanted) {
    // The comment and a link's target ask the file system again; past the file's deadline
    // (a slow or hung share) they are left for the next read.
    const bool asksTheFileSystem = key == k.comment || (key == k.linkTarget && file.isSymlink());
    // The other keys are still set past the deadline: they use only fields already read.
    if (asksTheFileSystem && (budget.stopRequested() || TReadBudget::Clock::now() >= budget.waitDeadline())) {
      budget.markCutShort();
      continue;
    }
    out.set(key, value(file, key));
  }
}

TPropertyValue TGeneralPropertyProvider::value(const TPropertyFile& file, const TPropertyKey& key) const {
  const pkey::Keys& k = pkey::keys();
  // The trimmed path feeds fullPath, parentFolder and folderName: "/home/u/docs/" gives parent
  // "/home/u" and folder name "u".
  std::string path = file.path;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (key == k.size) return file.isFolder() ? TPropertyValue() : TPropertyValue::number(file.size);
  if (key == k.dateModified) return TPropertyValue::time(file.modifiedNs);
  if (key == k.dateAccessed) return TPropertyValue::time(file.accessedNs);
  if (key == k.dateCreated) return file.hasCreated ? TPropertyValue::time(file.createdNs) : TPropertyValue();
  if (key == k.attributes) return TPropertyValue::text(permissionText(file.mode));
  if (key == k.owner) return TPropertyValue::text(ownerName(file.uid));
  if (key == k.fullPath) return TPropertyValue::text(path);
  if (key == k.parentFolder) return TPropertyValue::text(parentPath(path));
  // This is the name of the containing folder, not of the item: "/home/u/a.txt" gives "u".
  if (key == k.folderName) return TPropertyValue::text(lastComponent(parentPath(path)));
  if (key == k.itemType || key == k.itemTypeOld) return TPropertyValue::text(m_mime.comment(file.mimeType));
  if (key == k.perceivedType) return TPropertyValue::text(TMimeDatabase::perceivedType(file.mimeType));
  if (key == k.linkTarget) return file.isSymlink() ? TPropertyValue::text(linkTarget(path)) : TPropertyValue();
  if (key == k.comment) return trimmedText(xdgComment(path));
  if (key == k.encryption) {
    // Only what the file system marks: a file without the mark may still lie on an
    // encrypted volume, so "not encrypted" is not ours to say.
    const bool marked = (file.attributesMask & STATX_ATTR_ENCRYPTED) != 0 && (file.attributes & STATX_ATTR_ENCRYPTED) != 0;
    return marked ? TPropertyValue::text("Encrypted") : TPropertyValue();
  }
  return {};
}

} // namespace foliant
