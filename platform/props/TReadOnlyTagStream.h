#pragma once
// TagLib's view of an opened file: reads through the descriptor the opener gave, within the
// read budget, and refuses every write. TagLib's own file stream reopens the path for
// writing first, which sends the file's watchers a close-after-write for a mere listing.

#include <taglib/tiostream.h>

#include <string>

#include "platform/props/TReadBudget.h"
#include "platform/props/TTagView.h"

namespace foliant {

class TReadOnlyTagStream : public TagLib::IOStream {
public:
  // `name` picks TagLib's reader by its extension; `fd` stays owned by the caller.
  TReadOnlyTagStream(std::string name, int fd, long size, TReadBudget& budget);
  // The same over `view` of the file (its pictures cut out), which must outlive the stream.
  TReadOnlyTagStream(std::string name, int fd, const TTagView& view, TReadBudget& budget);

  TagLib::FileName name() const override { return m_name.c_str(); }
  TagLib::ByteVector readBlock(unsigned long length) override;
  void writeBlock(const TagLib::ByteVector&) override {}
  void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
  void removeBlock(unsigned long, unsigned long) override {}
  bool readOnly() const override { return true; }
  bool isOpen() const override { return true; }
  void seek(long offset, Position from) override;
  long tell() const override { return m_position; }
  long length() override { return m_size; }
  void truncate(long) override {}

private:
  std::string m_name;
  int m_fd;
  long m_size;
  long m_position = 0;
  TReadBudget& m_budget;
  const TTagView* m_view = nullptr;
};

} // namespace foliant
