#include "output/dirtree/DirTreeXml.h"

#include "platform/os/AtomicFile.h"

#include <pugixml.hpp>

#include <vector>

namespace foliant {
namespace {

void BuildXml(pugi::xml_document& document, const TDirTreeText& text, std::string_view applicationPath,
              const TDirTreeLinesDone& linesDone = {}) {
  pugi::xml_node root = document.append_child("tree2xml");
  root.append_attribute("app").set_value(DirTreeDisplayText(applicationPath, ControlChars::KeepAll).c_str());
  // The element of each node's parent, by depth: the walk is in tree order, so the parent
  // of a node at depth d is the last element made at depth d - 1.
  if (text.empty())
    return;
  // The totals every other output of the tree ends with; as attributes of the root, readers
  // that walk the items see the same document as before.
  root.append_attribute("folders").set_value(static_cast<long long>(text.folders));
  root.append_attribute("files").set_value(static_cast<long long>(text.files));
  const TDirTree& tree = *text.tree;
  std::vector<pugi::xml_node> parents{root};
  TDirTreeLineCount count(linesDone);
  tree.forEachInTreeOrder([&](TDirTree::NodeId node, int depth) {
    count.add();
    parents.resize(static_cast<std::size_t>(depth) + 1);
    pugi::xml_node item = parents.back().append_child("item");
    item.append_attribute("text").set_value(tree.nameText(node, ControlChars::KeepAll).c_str());
    parents.push_back(item);
  });
}

// pugixml's writer into a string or a file.
class StringXmlWriter final : public pugi::xml_writer {
public:
  void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
  std::string text;
};

class FileXmlWriter final : public pugi::xml_writer {
public:
  explicit FileXmlWriter(AtomicFileWriter& file) : m_file(file) {}
  void write(const void* data, std::size_t size) override { m_file.write(data, size); }

private:
  AtomicFileWriter& m_file;
};

} // namespace

std::string DirTreeToXml(const TDirTreeText& text, std::string_view applicationPath) {
  pugi::xml_document document;
  BuildXml(document, text, applicationPath);
  StringXmlWriter writer;
  document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
  return std::move(writer.text);
}

void SaveDirTreeXml(const std::filesystem::path& file, const TDirTreeText& text, std::string_view applicationPath,
                    const TDirTreeLinesDone& linesDone) {
  pugi::xml_document document;
  BuildXml(document, text, applicationPath, linesDone);
  AtomicFileWriter out(file);
  FileXmlWriter writer(out);
  document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
  out.commit();
}

} // namespace foliant
