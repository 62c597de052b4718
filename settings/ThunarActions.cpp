#include "settings/ThunarActions.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/OutsideFile.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <sstream>

namespace foliant {
namespace {

constexpr std::string_view kEmptyList = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n</actions>\n";
constexpr std::string_view kListEnd = "</actions>";
constexpr std::string_view kActionEnd = "</action>";

// A list of actions is a few kilobytes; a larger file is not one to rewrite.
constexpr std::uint64_t kMaxListBytes = std::uint64_t{16} << 20;

// The file manager's list, read as any file the program did not write.
std::optional<std::string> readWhole(const std::filesystem::path& file) {
  try {
    return readOutsideFile(file, kMaxListBytes);
  } catch (const OutsideFileError&) {
    return std::nullopt;
  }
}

// The text parsed as a list of actions; null when it is none.
struct ActionList {
  pugi::xml_document doc;
  pugi::xml_node root;

  explicit ActionList(const std::string& text) {
    if (doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration | pugi::parse_comments))
      root = doc.document_element();
    if (root && std::string_view(root.name()) != "actions")
      root = pugi::xml_node();
  }
  explicit operator bool() const { return static_cast<bool>(root); }

  [[nodiscard]] pugi::xml_node action(const std::string& id) const {
    for (pugi::xml_node action : root.children("action"))
      if (action.child_value("unique-id") == id)
        return action;
    return {};
  }
  [[nodiscard]] std::size_t count() const {
    const auto actions = root.children("action");
    return static_cast<std::size_t>(std::distance(actions.begin(), actions.end()));
  }
};

// The bytes of the action element that starts near `nameOffset` (where the parser found
// its name), with the indentation before it and the line end after it; nothing when the
// text does not look as expected there.
std::optional<std::pair<std::size_t, std::size_t>> actionBytes(const std::string& text, std::ptrdiff_t nameOffset) {
  if (nameOffset <= 0 || static_cast<std::size_t>(nameOffset) > text.size())
    return std::nullopt;
  std::size_t begin = text.rfind('<', static_cast<std::size_t>(nameOffset));
  std::size_t end = text.find(kActionEnd, static_cast<std::size_t>(nameOffset));
  if (begin == std::string::npos || end == std::string::npos)
    return std::nullopt;
  end += kActionEnd.size();
  while (begin > 0 && (text[begin - 1] == ' ' || text[begin - 1] == '\t'))
    --begin;
  if (end < text.size() && text[end] == '\n')
    ++end;
  return std::make_pair(begin, end);
}

// `text` without the action `id`; the DOM written anew when the action's bytes cannot be
// cut out cleanly. Nothing when the action is not there.
std::optional<std::string> withoutAction(const std::string& text, const std::string& id) {
  ActionList list(text);
  const pugi::xml_node action = list ? list.action(id) : pugi::xml_node();
  if (!action)
    return std::nullopt;
  const std::size_t before = list.count();
  if (const auto bytes = actionBytes(text, action.offset_debug())) {
    std::string cut = text;
    cut.erase(bytes->first, bytes->second - bytes->first);
    ActionList check(cut);
    if (check && !check.action(id) && check.count() + 1 == before)
      return cut;
  }
  list.root.remove_child(action);
  std::ostringstream rewritten;
  list.doc.save(rewritten, "\t", pugi::format_default, pugi::encoding_utf8);
  return std::move(rewritten).str();
}

// `text` with `actionText` as its last action: on a line of its own before "</actions>",
// or through the DOM when the list has no end tag ("<actions/>").
std::string withAction(const std::string& text, const std::string& actionText) {
  const std::size_t listEnd = text.rfind(kListEnd);
  if (listEnd == std::string::npos) {
    ActionList list(text);
    pugi::xml_document action;
    if (!list || !action.load_buffer(actionText.data(), actionText.size()))
      return text;
    list.root.append_copy(action.document_element());
    std::ostringstream rewritten;
    list.doc.save(rewritten, "\t", pugi::format_default, pugi::encoding_utf8);
    return std::move(rewritten).str();
  }
  std::string added = text;
  const std::size_t lineStart = added.find_last_not_of(" \t", listEnd - 1);
  if (lineStart != std::string::npos && added[lineStart] == '\n')
    added.insert(lineStart + 1, actionText);
  else
    added.insert(listEnd, "\n" + actionText);
  return added;
}

bool writeText(const std::filesystem::path& file, const std::string& text) {
  try {
    writeFileAtomically(file, text);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

} // namespace

ThunarActions::ThunarActions(std::filesystem::path file, std::filesystem::path defaults)
    : m_file(std::move(file)), m_defaults(std::move(defaults)) {}

std::optional<std::string> ThunarActions::defaultsText() const {
  return m_defaults.empty() ? std::nullopt : readWhole(m_defaults);
}

std::optional<std::string> ThunarActions::command(const std::string& id) const {
  const std::optional<std::string> text = readWhole(m_file);
  if (!text)
    return std::nullopt;
  const ActionList list(*text);
  const pugi::xml_node action = list ? list.action(id) : pugi::xml_node();
  if (!action)
    return std::nullopt;
  return std::string(action.child_value("command"));
}

bool ThunarActions::add(const std::string& id, const std::string& actionText) const {
  std::error_code error;
  const bool exists = std::filesystem::exists(m_file, error);
  std::optional<std::string> text = exists ? readWhole(m_file) : defaultsText();
  if (!text) {
    if (exists)
      return false;
    text = std::string(kEmptyList);
  }
  if (!ActionList(*text))
    return false;
  if (std::optional<std::string> without = withoutAction(*text, id))
    text = std::move(without);
  const std::size_t before = ActionList(*text).count();

  const std::string added = withAction(*text, actionText);
  const ActionList check(added);
  if (!check || !check.action(id) || check.count() != before + 1)
    return false;
  return writeText(m_file, added);
}

bool ThunarActions::remove(const std::string& id, bool removeIfOnlyDefaults) const {
  std::error_code error;
  if (!std::filesystem::exists(m_file, error))
    return !error;
  const std::optional<std::string> text = readWhole(m_file);
  if (!text)
    return false;
  const std::optional<std::string> without = withoutAction(*text, id);
  if (!without)
    return true;
  if (removeIfOnlyDefaults && *without == defaultsText().value_or(std::string(kEmptyList)))
    return std::filesystem::remove(m_file, error) || !error;
  return writeText(m_file, *without);
}

} // namespace foliant
