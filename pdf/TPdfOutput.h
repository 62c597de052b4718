#pragma once
// Where a PDF file goes: a byte sink that knows how many bytes it has taken, so that the
// cross-reference table can record offsets as the stream position of each object.

#include "platform/os/AtomicFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace foliant {

class TPdfOutput {
public:
  virtual ~TPdfOutput() = default;
  virtual void Write(const char* data, std::size_t size) = 0;
  // Bytes taken so far; the offset of the next byte.
  [[nodiscard]] virtual std::uint64_t Position() const = 0;
};

// Collects the file in memory (tests, small documents).
class TPdfStringOutput final : public TPdfOutput {
public:
  void Write(const char* data, std::size_t size) override { m_data.append(data, size); }
  [[nodiscard]] std::uint64_t Position() const override { return m_data.size(); }
  [[nodiscard]] const std::string& Data() const { return m_data; }

private:
  std::string m_data;
};

// Streams into an atomic file writer; the caller commits it after a successful save, so a
// failed save never leaves a half-written file behind.
class TPdfFileOutput final : public TPdfOutput {
public:
  explicit TPdfFileOutput(AtomicFileWriter& writer) : m_writer(writer) {}
  void Write(const char* data, std::size_t size) override { m_writer.write(data, size); }
  [[nodiscard]] std::uint64_t Position() const override { return m_writer.position(); }

private:
  AtomicFileWriter& m_writer;
};

} // namespace foliant
