#pragma once
// The XML settings file: sections of keys with text, integer and Boolean values.
//
// Layout: root element "Configuration"; a section path such as "Form1\clbItems" is a nest
// of elements; each key is an element holding its value as text. Characters that cannot
// stand in an element name become "_". Booleans are written "TRUE"/"FALSE" and read from
// "TRUE, YES, Y" and "FALSE, NO, N" in any case.
//
// Loading never fails: a missing file gives an empty storage; a file that does not parse
// (or has another root, or nests its elements deeper than 64 levels) is moved aside as
// "<name>.bad" (".bad.2", ... when that name is taken), with loadWarning() telling the user what happened. A file that is no regular file
// (a folder, a FIFO, a device), is too large or cannot be read is left where it is and the
// storage refuses to save, so it is never overwritten. Either way the storage starts from
// the backup "<name>.bak" when that loads, else empty.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace foliant {

class TAppXMLFileStorage {
public:
  static constexpr std::string_view kRootName = "Configuration";

  explicit TAppXMLFileStorage(std::filesystem::path fileName);
  ~TAppXMLFileStorage();
  TAppXMLFileStorage(const TAppXMLFileStorage&) = delete;
  TAppXMLFileStorage& operator=(const TAppXMLFileStorage&) = delete;

  [[nodiscard]] const std::filesystem::path& fileName() const { return m_fileName; }
  // The text to show the user when the file could not be loaded.
  [[nodiscard]] const std::optional<std::string>& loadWarning() const { return m_loadWarning; }
  // Where a file that did not load was kept; empty when none was moved aside.
  [[nodiscard]] const std::filesystem::path& keptBadFile() const { return m_keptBadFile; }
  // False when saving would overwrite a file that could not be loaded or kept.
  [[nodiscard]] bool canSave() const { return m_canSave; }
  // True when the file did not load and the backup took its place.
  [[nodiscard]] bool startedFromBackup() const { return m_startedFromBackup; }

  [[nodiscard]] bool keyExists(std::string_view section, std::string_view key) const;
  [[nodiscard]] std::optional<std::string> readString(std::string_view section, std::string_view key) const;
  [[nodiscard]] std::string readString(std::string_view section, std::string_view key, std::string_view fallback) const;
  // Decimal, or hexadecimal after "$"; anything else gives `fallback`.
  [[nodiscard]] std::int64_t readInteger(std::string_view section, std::string_view key, std::int64_t fallback) const;
  [[nodiscard]] std::optional<bool> readBool(std::string_view section, std::string_view key) const;
  [[nodiscard]] bool readBool(std::string_view section, std::string_view key, bool fallback) const;

  void writeString(std::string_view section, std::string_view key, std::string_view value);
  void writeInteger(std::string_view section, std::string_view key, std::int64_t value);
  void writeBool(std::string_view section, std::string_view key, bool value);

  // Removes the section with all its keys and subsections.
  void eraseSection(std::string_view section);

  // The whole document as the file holds it.
  [[nodiscard]] std::string serialize() const;
  // Writes the file through a temporary file and a rename; the previous file stays as
  // "<name>.bak" (a file that did not load never becomes the backup: it was moved aside).
  // The folder is created (mode 0700) when missing. The file is written indented, or
  // without indentation near the size bound of loading; settings that would exceed that
  // bound even so are not written (the file stays as it was). Throws FileWriteError, or
  // std::runtime_error when canSave() is false.
  void save() const;

private:
  struct Document;
  void load();
  void setAsideBadFile(const std::string& reason);
  bool loadBackup();
  // Loads the backup when it can; the sentence that tells the user what the session
  // starts with.
  std::string startingPoint();

  std::filesystem::path m_fileName;
  std::unique_ptr<Document> m_document;
  std::optional<std::string> m_loadWarning;
  std::filesystem::path m_keptBadFile;
  bool m_canSave = true;
  bool m_startedFromBackup = false;
};

// An element name for a key or section: characters outside letters, digits, ".", "-" and
// "_" become "_", and so does a first character that is no letter or "_".
[[nodiscard]] std::string settingsElementName(std::string_view key);

} // namespace foliant
