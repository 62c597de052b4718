#pragma once
// Orders texts as the user's language does, with the numbers in them compared by value
// ("file2" before "file10"), as the desktop's file managers order names. Through sort keys:
// each text's key is made once, and keys compare as bytes.

#include <memory>
#include <string>
#include <string_view>

struct UCollator;

namespace foliant {

class TCollation {
public:
  // `localeName` as the environment names locales ("de_DE.UTF-8", "tr_TR"); empty for the
  // order of no language in particular.
  explicit TCollation(std::string_view localeName);
  // A copy with a collator of its own: one copy per thread.
  TCollation(const TCollation& other);
  TCollation& operator=(const TCollation&) = delete;
  ~TCollation();

  // The user's collation (UserLocaleName of LC_COLLATE).
  [[nodiscard]] static TCollation forUser();

  // The key of a UTF-8 text (an ill-formed byte counts as U+FFFD), valid until the next call.
  // It holds no zero byte: a key that is the start of another orders first.
  [[nodiscard]] std::string_view key(std::string_view utf8);

private:
  struct CollatorClose {
    void operator()(UCollator* collator) const;
  };
  std::unique_ptr<UCollator, CollatorClose> m_collator;
  std::u16string m_text;
  std::string m_key;
};

} // namespace foliant
