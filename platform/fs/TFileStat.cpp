/*
 * Keeps a stat's three times compactly: as nanoseconds since 1970 when all three fit, else as
 * whole seconds with kTimesInSeconds set, and reads them back by that flag.
 */
#include "platform/fs/TFileStat.h"

namespace foliant {

void TFileStat::setTimes(TFileTime modified, TFileTime accessed, std::optional<TFileTime> created) {
  // Both flags are cleared first, so a reused record keeps nothing of its earlier times.
  flags = static_cast<std::uint8_t>(flags & ~(kHasCreated | kTimesInSeconds));
  if (created) flags |= kHasCreated;
  const TFileTime birth = created.value_or(modified);
  const auto m = nsFromSeconds(modified.seconds, modified.nanoseconds);
  const auto a = nsFromSeconds(accessed.seconds, accessed.nanoseconds);
  const auto c = nsFromSeconds(birth.seconds, birth.nanoseconds);
  if (m && a && c) {
    m_modified = *m;
    m_accessed = *a;
    m_created = *c;
    return;
  }
  // One time out of range puts all three in seconds, dropping their nanoseconds, because one flag
  // covers them all.
  flags |= kTimesInSeconds;
  m_modified = modified.seconds;
  m_accessed = accessed.seconds;
  m_created = birth.seconds;
}

TFileTime TFileStat::timeOf(std::int64_t stored) const {
  return (flags & kTimesInSeconds) != 0 ? TFileTime{stored, 0} : TFileTime::fromNs(stored);
}

std::int64_t TFileStat::orderNs(std::int64_t stored) const {
  return (flags & kTimesInSeconds) != 0 ? nsFromSecondsSaturated(stored) : stored;
}

} // namespace foliant
