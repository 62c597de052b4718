// A property helper for tests: answers each request at once with the file's name as its
// title, but loops without end on a file named "hang*" (a parse that never ends, not a
// share that does not answer), sleeps without end on one named "sleep*" (costing no
// processor time), dies on one named "crash*" and answers a file named "nonsense*" with
// bytes that are no reply.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "platform/props/PropertyHelperWire.h"
#include "platform/props/ShellPropertyKeys.h"

namespace {

bool writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(0, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

} // namespace

int main() {
  using namespace foliant;
  if (!writeAll("R")) return 0;
  std::string buffer;
  char chunk[4096];
  for (;;) {
    std::size_t used = 0;
    bool bad = false;
    const std::optional<std::string_view> frame = helperwire::frameAt(buffer, used, bad);
    if (!frame) {
      const ssize_t n = ::read(0, chunk, sizeof chunk);
      if (bad || n <= 0) return 0;
      buffer.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    const std::optional<helperwire::Request> request = helperwire::decodeRequest(*frame);
    buffer.erase(0, used);
    if (!request) return 2;
    const std::string& name = request->file.name;
    if (name.starts_with("hang")) {
      volatile unsigned spin = 0;
      for (;;) spin = spin + 1u;
    }
    if (name.starts_with("sleep")) {
      for (;;) ::pause();
    }
    if (name.starts_with("crash")) ::kill(::getpid(), SIGBUS);
    if (name.starts_with("nonsense")) {
      writeAll("\xff\xff\xff\xffnonsense");
      continue;
    }
    helperwire::Reply reply;
    reply.values.set(pkey::keys().title, TPropertyValue::text(name));
    if (!writeAll(helperwire::framed(helperwire::encode(reply)))) return 0;
  }
}
