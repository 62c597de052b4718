#pragma once
// File-system properties of every file: sizes and dates (created is the birth time where
// the file system keeps one), owner, permissions, item and perceived type from the MIME
// database, link target, encryption and the comment kept in the "user.xdg.comment" attribute.

#include "platform/props/IPropertyProvider.h"
#include "platform/props/TMimeDatabase.h"

namespace foliant {

class TGeneralPropertyProvider : public IPropertyProvider {
public:
  explicit TGeneralPropertyProvider(const TMimeDatabase& mime = TMimeDatabase::system()) : m_mime(mime) {}

  [[nodiscard]] std::string_view name() const override { return "general"; }
  [[nodiscard]] bool provides(const TPropertyKey& key) const override;
  [[nodiscard]] bool accepts(const TPropertyFile&) const override { return true; }
  void read(const TPropertyFile& file, const std::vector<TPropertyKey>& wanted, TPropertySet& out, TReadBudget& budget) const override;

private:
  [[nodiscard]] TPropertyValue value(const TPropertyFile& file, const TPropertyKey& key) const;
  const TMimeDatabase& m_mime;
};

// The user name of a user id; the number when the system has no name for it.
[[nodiscard]] std::string ownerName(std::uint32_t uid);

} // namespace foliant
