/*
 * Loads and saves the preference fields through one table that pairs each key of kPrefsKeys with a
 * member pointer of TCustomPrefs. std::visit picks the string, bool or integer read or write from
 * the member's type.
 */
#include "prefs/CustomPrefsStorage.h"

#include "prefs/TAppXMLFileStorage.h"
#include "prefs/TCustomPrefs.h"
#include "prefs/TFormStorage.h"

#include <limits>
#include <variant>

namespace foliant {
namespace {

using PrefField = std::variant<TColor TCustomPrefs::*, std::string TCustomPrefs::*, bool TCustomPrefs::*>;

// Pairs a key with the member it fills; which of the variant's three member-pointer types it holds
// decides how the key is read and written.
struct PrefKey {
  std::string_view key;
  PrefField field;
};

const std::array<PrefKey, 17>& prefKeys() {
  // Position i pairs kPrefsKeys[i] with its member, so both lists must stay in the same order; the
  // table is built on the first call.
  static const std::array<PrefKey, 17> keys {{
      {kPrefsKeys[0], &TCustomPrefs::GridBackgroundColor},
      {kPrefsKeys[1], &TCustomPrefs::GridBackgroundColor2},
      {kPrefsKeys[2], &TCustomPrefs::HeaderFontColor},
      {kPrefsKeys[3], &TCustomPrefs::HeaderBackColor},
      {kPrefsKeys[4], &TCustomPrefs::FontName},
      {kPrefsKeys[5], &TCustomPrefs::FontColor},
      {kPrefsKeys[6], &TCustomPrefs::HeaderStr},
      {kPrefsKeys[7], &TCustomPrefs::HeaderDN},
      {kPrefsKeys[8], &TCustomPrefs::HeaderDP},
      {kPrefsKeys[9], &TCustomPrefs::FooterStr},
      {kPrefsKeys[10], &TCustomPrefs::FooterDT},
      {kPrefsKeys[11], &TCustomPrefs::FooterPN},
      {kPrefsKeys[12], &TCustomPrefs::ExcelFit1},
      {kPrefsKeys[13], &TCustomPrefs::Bands},
      {kPrefsKeys[14], &TCustomPrefs::ShowGrid},
      {kPrefsKeys[15], &TCustomPrefs::Delimiter},
      {kPrefsKeys[16], &TCustomPrefs::ContextSaveType},
  }};
  return keys;
}

// The stored integer is 64-bit; a value outside TColor's range gives `fallback` rather than a
// wrapped value.
TColor readColor(const TFormStorage& storage, std::string_view key, TColor fallback) {
  const std::int64_t value = storage.storage().readInteger(storage.section(), key, fallback);
  if (value < std::numeric_limits<TColor>::min() || value > std::numeric_limits<TColor>::max())
    return fallback;
  return static_cast<TColor>(value);
}

} // namespace

void LoadPrefs(const TFormStorage& storage, TCustomPrefs& prefs) {
  // Defaults come from a fresh TCustomPrefs, with Delimiter set to the first of kDelimiterChoices.
  TCustomPrefs defaults;
  defaults.Delimiter = kDelimiterChoices[0];
  const TAppXMLFileStorage& file = storage.storage();
  for (const PrefKey& entry : prefKeys()) {
    // An absent key keeps its default; colour members go through readColor for its range check.
    std::visit(
        [&](auto member) {
          using Value = std::decay_t<decltype(prefs.*member)>;
          if constexpr (std::is_same_v<Value, std::string>)
            prefs.*member = file.readString(storage.section(), entry.key, defaults.*member);
          else if constexpr (std::is_same_v<Value, bool>)
            prefs.*member = file.readBool(storage.section(), entry.key, defaults.*member);
          else
            prefs.*member = readColor(storage, entry.key, defaults.*member);
        },
        entry.field);
  }
}

void SavePrefs(const TFormStorage& storage, const TCustomPrefs& prefs) {
  TAppXMLFileStorage& file = storage.storage();
  // Colours are written as plain integers, which readColor reads back on load.
  for (const PrefKey& entry : prefKeys()) {
    std::visit(
        [&](auto member) {
          using Value = std::decay_t<decltype(prefs.*member)>;
          if constexpr (std::is_same_v<Value, std::string>)
            file.writeString(storage.section(), entry.key, prefs.*member);
          else if constexpr (std::is_same_v<Value, bool>)
            file.writeBool(storage.section(), entry.key, prefs.*member);
          else
            file.writeInteger(storage.section(), entry.key, prefs.*member);
        },
        entry.field);
  }
}

} // namespace foliant
