/*
 * Keeps the settings as a pugixml document in memory, read once by the constructor and written
 * whole by save. Section paths split at backslashes or slashes into nested elements, and keys
 * become child elements, both through settingsElementName, so reading and writing map a key to the
 * same element. Loading goes through parseSettings, which also checks the root name and the
 * nesting depth; a failed load either renames the file aside or turns saving off, and
 * startingPoint then tries the backup. Saving serializes under the byte bound loading uses, keeps
 * a backup and commits through AtomicFileWriter.
 */
#include "prefs/TAppXMLFileStorage.h"

#include "platform/base/HexDigits.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/OutsideFile.h"
#include "prefs/SettingsValueCodec.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace foliant {

struct TAppXMLFileStorage::Document {
  pugi::xml_document xml;
  pugi::xml_node root() { return xml.document_element(); }
};

namespace {

constexpr const char* kEscapedAttribute = "escaped";

// Separators may repeat or lead: "\Form1//clbItems" gives {"Form1", "clbItems"}; an empty section
// gives no names, so findSection and makeSection return the root itself.
std::vector<std::string> sectionElements(std::string_view section) {
  std::vector<std::string> names;
  std::string current;
  for (const char c : section) {
    if (c == '\\' || c == '/') {
      if (!current.empty())
        names.push_back(settingsElementName(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty())
    names.push_back(settingsElementName(current));
  return names;
}

pugi::xml_node findSection(pugi::xml_node root, std::string_view section) {
  pugi::xml_node node = root;
  for (const std::string& name : sectionElements(section)) {
    node = node.child(name.c_str());
    if (!node)
      return {};
  }
  return node;
}

pugi::xml_node makeSection(pugi::xml_node root, std::string_view section) {
  pugi::xml_node node = root;
  for (const std::string& name : sectionElements(section)) {
    pugi::xml_node child = node.child(name.c_str());
    // Existing levels are reused, so two keys written into "Form1\clbItems" share one nest.
    node = child ? child : node.append_child(name.c_str());
  }
  return node;
}

std::string upperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos)
    return {};
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// After trimming, accepts an optional "-", then "$" for hexadecimal, then digits; "-", "$" or
// "12a" give nullopt.
std::optional<std::int64_t> parseInteger(std::string_view raw) {
  const std::string text = trimmed(raw);
  if (text.empty())
    return std::nullopt;
  std::size_t i = 0;
  const bool negative = text[0] == '-';
  if (negative)
    ++i;
  const bool hex = i < text.size() && text[i] == '$';
  if (hex)
    ++i;
  if (i == text.size())
    return std::nullopt;
  const unsigned base = hex ? 16 : 10;
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    const int digitValue = hexDigitValue(c);
    if (digitValue < 0 || (!hex && digitValue > 9))
      return std::nullopt;
    const auto digit = static_cast<unsigned>(digitValue);
    // Checked before the multiply: value * base + digit must stay within 64 bits, else the text is
    // rejected.
    if (value > (UINT64_MAX - digit) / base)
      return std::nullopt;
    value = value * base + digit;
  }
  // Hexadecimal colours are 32-bit patterns such as $FFFFFFFF; decimals must fit.
  if (hex && !negative && value <= UINT32_MAX)
    return static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
  // By here "$FFFFFFFF" has already become -1 through the 32-bit cast, while "$100000000" and
  // "-$10" arrive as 4294967296 and -16. A negative value may reach INT64_MAX + 1, whose negation
  // below is INT64_MIN.
  if (value > static_cast<std::uint64_t>(INT64_MAX) + (negative ? 1u : 0u))
    return std::nullopt;
  return negative ? static_cast<std::int64_t>(0 - value) : static_cast<std::int64_t>(value);
}

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
};

std::filesystem::path firstFreeName(const std::filesystem::path& base) {
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(base, error)))
    return base;
  // Counts up from 2 until a name is free: "FoliantPro.xml.bad", then ".bad.2", ".bad.3";
  // symlink_status makes a dangling link count as taken.
  for (int n = 2;; ++n) {
    std::filesystem::path candidate = base;
    candidate += "." + std::to_string(n);
    if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error)))
      return candidate;
  }
}

} // namespace

// Works character by character: "2nd key" becomes "_nd_key", since a digit may not start a name
// and a space never stands; an empty key becomes "_". Distinct keys can share one name, as "a b"
// and "a_b" do.
std::string settingsElementName(std::string_view key) {
  std::string name;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    const bool other = (c >= '0' && c <= '9') || c == '.' || c == '-';
    name += (letter || (i > 0 && other)) ? c : '_';
  }
  return name.empty() ? std::string("_") : name;
}

TAppXMLFileStorage::TAppXMLFileStorage(std::filesystem::path fileName)
    : m_fileName(std::move(fileName)), m_document(std::make_unique<Document>()) {
  // load may leave the document empty (no file, or a file set aside with no usable backup); adding
  // the root afterwards gives every later findSection a "Configuration" element to start from.
  load();
  if (!m_document->root())
    m_document->xml.append_child(std::string(kRootName).c_str());
}

TAppXMLFileStorage::~TAppXMLFileStorage() = default;

namespace {

// A settings file is a few kilobytes; anything near this is no settings file of ours. The
// bound holds for reading and for writing, so a file saved is always one that loads.
constexpr std::uint64_t kMaxSettingsBytes = 16u << 20;
// The program's own keys lie three levels below the root; a file nested much deeper is
// damaged, and its indented form would grow with the square of the depth.
constexpr int kMaxSettingsDepth = 64;

// How deep the elements of `xml` nest below the document (the root element is 1), counted
// up to `limit` + 1; without recursion, so any depth is walked safely.
int elementDepth(const pugi::xml_document& xml, int limit) {
  int deepest = 0;
  int depth = 0;
  // Depth first through child, sibling and parent links; depth counts steps below the document
  // node, so the root element sits at depth 0 and is reported as 1.
  pugi::xml_node node = xml.first_child();
  while (node) {
    if (node.type() == pugi::node_element) {
      deepest = std::max(deepest, depth + 1);
      if (deepest > limit)
        return deepest;
    }
    if (node.first_child()) {
      node = node.first_child();
      ++depth;
      continue;
    }
    // Climbs until an ancestor has a next sibling; above the document node the parent is null and
    // the walk ends.
    while (node && !node.next_sibling()) {
      node = node.parent();
      --depth;
    }
    if (node)
      node = node.next_sibling();
  }
  return deepest;
}

std::filesystem::path backupOf(const std::filesystem::path& file) {
  std::filesystem::path backup = file;
  backup += ".bak";
  return backup;
}

// Why `bytes` are no settings document; empty when they are one (then `xml` holds it).
std::string parseSettings(const std::string& bytes, pugi::xml_document& xml) {
  // parse_ws_pcdata_single keeps whitespace-only text that is an element's only child, so a value
  // written as "  " reads back as "  " rather than as empty.
  const pugi::xml_parse_result result =
      xml.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
                      pugi::encoding_auto);
  if (!result)
    return std::string(result.description()) + " at byte " + std::to_string(result.offset);
  if (std::string_view(xml.document_element().name()) != TAppXMLFileStorage::kRootName)
    return "its root element is not \"" + std::string(TAppXMLFileStorage::kRootName) + "\"";
  if (elementDepth(xml, kMaxSettingsDepth) > kMaxSettingsDepth)
    return "its elements nest deeper than " + std::to_string(kMaxSettingsDepth) + " levels";
  return {};
}

// The previous file stays as a backup: a second name for it, made before the rename (a
// copy where that cannot be: another file system, as a linked settings file may lie on, or
// one without hard links).
void keepAsBackup(const std::filesystem::path& current, const std::filesystem::path& backup) {
  struct stat info {};
  // lstat does not follow links, so a symbolic link or a missing file gets no backup.
  if (::lstat(current.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return;
  ::unlink(backup.c_str());
  // The old backup is unlinked first because link fails on an existing name; a hard link gives a
  // second name without copying the contents.
  if (::link(current.c_str(), backup.c_str()) == 0)
    return;
  try {
    writeFileAtomically(backup, readOutsideFile(current, kMaxSettingsBytes));
  } catch (const std::runtime_error&) {
    // Without a backup the save still goes ahead.
  }
}

} // namespace

void TAppXMLFileStorage::load() {
  std::string bytes;
  try {
    bytes = readOutsideFile(m_fileName, kMaxSettingsBytes);
  } catch (const OutsideFileError& error) {
    if (error.isMissing())
      return; // no file yet: the defaults apply
    // A folder, a FIFO, a device or an unreadable file: it stays as it is and is not
    // overwritten in this session.
    m_canSave = false;
    m_loadWarning = "The settings file\n" + m_fileName.string() + "\ncould not be read (" + error.reason() +
                    ").\n\n" + startingPoint() + "\n\nThe settings will not be saved in this session.";
    return;
  }
  // A failed parse may leave partial content in the document; setAsideBadFile clears it before
  // anything reads it.
  const std::string problem = parseSettings(bytes, m_document->xml);
  if (!problem.empty())
    setAsideBadFile(problem);
}

bool TAppXMLFileStorage::loadBackup() {
  // Cleared first so nothing from the main file's failed parse mixes in, and cleared again on
  // failure so the constructor adds a fresh root.
  m_document->xml.reset();
  try {
    const std::string bytes = readOutsideFile(backupOf(m_fileName), kMaxSettingsBytes);
    if (parseSettings(bytes, m_document->xml).empty())
      return true;
  } catch (const OutsideFileError&) {
  }
  m_document->xml.reset();
  return false;
}

std::string TAppXMLFileStorage::startingPoint() {
  // On success the document now holds the backup, replacing whatever load left in it.
  if (loadBackup()) {
    m_startedFromBackup = true;
    return "FoliantPro starts with the settings of its backup\n" + backupOf(m_fileName).string();
  }
  return "FoliantPro starts with its default settings.";
}

void TAppXMLFileStorage::setAsideBadFile(const std::string& reason) {
  m_document->xml.reset();
  std::filesystem::path bad = m_fileName;
  bad += ".bad";
  bad = firstFreeName(bad);
  std::string text = "The settings file\n" + m_fileName.string() + "\ncould not be loaded (" + reason + ").\n\n";
  // Renamed before startingPoint, so at the next save keepAsBackup finds no file at the old name
  // and the existing backup is not replaced by the damaged file.
  if (::rename(m_fileName.c_str(), bad.c_str()) == 0) {
    m_keptBadFile = bad;
    text += startingPoint() + "\n\nThe damaged file was kept as\n" + bad.string();
  } else {
    // errno is read at once, before startingPoint's file operations can change it.
    const std::string why = std::strerror(errno);
    m_canSave = false;
    text += startingPoint() + "\n\nThe damaged file could not be set aside (" + why +
            "), so the settings will not be saved in this session.";
  }
  m_loadWarning = text;
}

bool TAppXMLFileStorage::keyExists(std::string_view section, std::string_view key) const {
  const pugi::xml_node node = findSection(m_document->root(), section);
  return node && node.child(settingsElementName(key).c_str());
}

std::optional<std::string> TAppXMLFileStorage::readString(std::string_view section, std::string_view key) const {
  const pugi::xml_node node = findSection(m_document->root(), section);
  if (!node)
    return std::nullopt;
  const pugi::xml_node element = node.child(settingsElementName(key).c_str());
  if (!element)
    return std::nullopt;
  const char* text = element.text().get();
  // Any escaped attribute, whatever its value, sends the text through unescapeSettingValue; an
  // element with no text reads as an empty string.
  if (element.attribute(kEscapedAttribute))
    return unescapeSettingValue(text);
  return std::string(text);
}

std::string TAppXMLFileStorage::readString(std::string_view section, std::string_view key,
                                           std::string_view fallback) const {
  return readString(section, key).value_or(std::string(fallback));
}

std::int64_t TAppXMLFileStorage::readInteger(std::string_view section, std::string_view key,
                                             std::int64_t fallback) const {
  const std::optional<std::string> text = readString(section, key);
  if (!text)
    return fallback;
  return parseInteger(*text).value_or(fallback);
}

std::optional<bool> TAppXMLFileStorage::readBool(std::string_view section, std::string_view key) const {
  const std::optional<std::string> text = readString(section, key);
  if (!text)
    return std::nullopt;
  // Case and surrounding whitespace are ignored: " yes " reads true, while "1" or "on" give
  // nullopt, so the fallback overload returns its fallback.
  const std::string word = upperAscii(trimmed(*text));
  if (word == "TRUE" || word == "YES" || word == "Y")
    return true;
  if (word == "FALSE" || word == "NO" || word == "N")
    return false;
  return std::nullopt;
}

bool TAppXMLFileStorage::readBool(std::string_view section, std::string_view key, bool fallback) const {
  return readBool(section, key).value_or(fallback);
}

void TAppXMLFileStorage::writeString(std::string_view section, std::string_view key, std::string_view value) {
  pugi::xml_node node = makeSection(m_document->root(), section);
  const std::string name = settingsElementName(key);
  pugi::xml_node element = node.child(name.c_str());
  if (!element)
    element = node.append_child(name.c_str());
  // Clearing the children and the old escaped marker matters when a key is rewritten: a plain
  // value written over an escaped one would otherwise be unescaped on reading.
  element.remove_children();
  element.remove_attribute(kEscapedAttribute);
  if (isStorableAsIs(value)) {
    element.text().set(std::string(value).c_str());
  } else {
    element.append_attribute(kEscapedAttribute).set_value("true");
    element.text().set(escapeSettingValue(value).c_str());
  }
}

void TAppXMLFileStorage::writeInteger(std::string_view section, std::string_view key, std::int64_t value) {
  writeString(section, key, std::to_string(value));
}

void TAppXMLFileStorage::writeBool(std::string_view section, std::string_view key, bool value) {
  writeString(section, key, value ? "TRUE" : "FALSE");
}

void TAppXMLFileStorage::eraseSection(std::string_view section) {
  const pugi::xml_node node = findSection(m_document->root(), section);
  // An empty or separator-only section resolves to the root, which is kept; only a real subsection
  // is detached.
  if (node && node != m_document->root())
    node.parent().remove_child(node);
}

std::string TAppXMLFileStorage::serialize() const {
  StringWriter writer;
  m_document->xml.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
  // Measured against the same kMaxSettingsBytes that load reads with, so a file written here is
  // not too large to load.
  if (writer.text.size() <= kMaxSettingsBytes)
    return writer.text;
  // A file near the bound is written without indentation, which adds nothing to its size.
  writer.text.clear();
  writer.text.shrink_to_fit();
  m_document->xml.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
  return writer.text;
}

void TAppXMLFileStorage::save() const {
  if (!m_canSave)
    throw std::runtime_error("The settings file " + m_fileName.string() + " was not loaded and is left unchanged.");
  const std::filesystem::path folder = m_fileName.parent_path();
  std::error_code error;
  // mkdir gives only the last folder mode 0700; create_directories makes its parents with default
  // modes and its error is ignored, as mkdir reports the failure that counts, and EEXIST is
  // accepted.
  if (!folder.empty() && !std::filesystem::exists(folder, error)) {
    std::filesystem::create_directories(folder.parent_path(), error);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      throw FileWriteError(m_fileName, std::string("cannot create the folder: ") + std::strerror(errno));
  }
  const std::string text = serialize();
  // Refusing here, before AtomicFileWriter is made, leaves the current file and its backup
  // untouched.
  if (text.size() > kMaxSettingsBytes)
    throw FileWriteError(m_fileName, "the settings would take " + std::to_string(text.size()) +
                                         " bytes, more than a settings file may hold (" +
                                         std::to_string(kMaxSettingsBytes) + "); the file is left as it was");
  AtomicFileWriter writer(m_fileName);
  // The backup is made before writing and committing; keepAsBackup swallows its own failure, so
  // the save goes ahead without one.
  keepAsBackup(writer.writePath(), backupOf(m_fileName));
  writer.write(text);
  writer.commit();
}

} // namespace foliant
