/*
 * Answers the two short-name keys for any file by asking a shared resolver, whose per-folder cache
 * then serves every file read through this provider; the read budget is not used here.
 */
#include "platform/props/TShortNameProvider.h"

#include "platform/props/ShellPropertyKeys.h"

namespace foliant {

bool TShortNameProvider::provides(const TPropertyKey& key) const {
  return key == pkey::keys().shortPath || key == pkey::keys().shortName;
}

void TShortNameProvider::read(const TPropertyFile& file, const std::vector<TPropertyKey>& wanted,
                              TPropertySet& out, TReadBudget& /*budget*/) const {
  for (const TPropertyKey& key : wanted) {
    // The path is set for folders too.
    if (key == pkey::keys().shortPath) out.set(key, TPropertyValue::text(m_resolver->shortPath(file.path)));
    // Folders leave the name column empty.
    if (key == pkey::keys().shortName && !file.isFolder()) out.set(key, TPropertyValue::text(m_resolver->shortName(file.path)));
  }
}

} // namespace foliant
