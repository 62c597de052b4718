#pragma once
// Bytes that a library writes only through a path (Qt's PDF printer), kept in memory until
// they go into an AtomicFileWriter. The library's own writes never reach the target's file
// system, where a share that stops answering would hold them where no stop can end them;
// copied in with the writer's write(), they are made on its call thread and a Cancel ends
// them as it ends any save.

#include <cstdint>
#include <filesystem>

namespace foliant {

class AtomicFileWriter;

class ScratchFile {
public:
  // Throws FileWriteError when the system gives no such file.
  ScratchFile();
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // The name the library writes to; it reaches this file only while it lives.
  [[nodiscard]] std::filesystem::path path() const;
  [[nodiscard]] std::uint64_t size() const;
  // Writes the whole content into `writer`, which throws as its write() does.
  void copyTo(AtomicFileWriter& writer) const;

private:
  int m_fd = -1;
};

} // namespace foliant
