/*
 * Helpers shared by the XLS tests: a self-contained SHA-256, shell and Python runners that capture
 * merged output and exit codes, LibreOffice conversion, a CSV reader, file and folder helpers,
 * Python snippets that open a workbook with xlrd, and a compound-file checker and builder. The
 * Python snippets are only text; a test joins them with its own code and runs the result through
 * RunSystemPython, which hands file paths over as sys.argv entries. CheckCompoundFile and
 * BuildTestContainer share the little-endian readers and writers, the special FAT values and the
 * MS-CFB name order, so the builder lays out containers by the same rules the checker tests. The
 * checker collects problem texts rather than stopping at the first one, and returns early only
 * where later checks would read past the data.
 */
#include "tests/xlsAdapter/support/XlsTestSupport.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace foliant::xlstest {
namespace {

// ---- SHA-256 (FIPS 180-4) ----
constexpr std::array<std::uint32_t, 64> kK = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98,
    0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786,
    0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8,
    0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13,
    0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819,
    0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a,
    0x5b9cca4f, 0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
    0xc67178f2};

// Every call here passes a shift from 2 to 25; a shift of 0 would shift by 32, which C++ leaves
// undefined.
std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

std::uint32_t Le32(const Bytes& b, std::size_t at) {
  // The top byte is widened to 32 bits before shifting by 24, because shifting the int it would
  // otherwise promote to could overflow into the sign bit.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t Le16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
}
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The MS-CFB special sector numbers: free, end of chain, a sector holding the FAT, and a sector
// holding the DIFAT.
constexpr std::uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatMark = 0xFFFFFFFD, kDifatMark = 0xFFFFFFFC;

// Folds only ASCII a to z; every other code unit is left as it is.
std::u16string Upper(std::u16string s) {
  for (auto& c : s) {
    if (c >= u'a' && c <= u'z') {
      c = static_cast<char16_t>(c - 32);
    }
  }
  return s;
}

// MS-CFB 2.6.4: shorter names first, then by upper-cased code units.
bool NameLess(const std::u16string& a, const std::u16string& b) {
  // Length decides first, so "Workbook" (8 units) sorts before "\x05SummaryInformation" (19 units)
  // whatever their letters.
  if (a.size() != b.size()) {
    return a.size() < b.size();
  }
  return Upper(a) < Upper(b);
}

} // namespace

// Python source defining print_objects; note text is printed as the hex of its UTF-8 bytes, the
// same lowercase form TextHex gives, so tests can compare it with expected text without encoding
// issues.
std::string XlrdObjectsPrinter() {
  return R"(
def print_objects(sheet):
    for link in sheet.hyperlink_list:
        print('link', link.frowx, link.lrowx, link.fcolx, link.lcolx, link.type, link.url_or_path, link.desc,
              link.quicktip)
    for (row, col), note in sorted(sheet.cell_note_map.items()):
        print('note', row, col, note.text.encode('utf-8').hex())
)";
}

// Python source that first opens the file with olefile at the DEFECT_INCORRECT defect level and
// prints its sorted stream paths, then leaves `book` and `log` defined for the code that follows.
std::string XlrdCheckedBookOpener() {
  return R"(
import io, sys, xlrd, olefile
ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
print('streams', sorted('/'.join(s) for s in ole.listdir()))
ole.close()
log = io.StringIO()
book = xlrd.open_workbook(sys.argv[1], formatting_info=True, logfile=log)
)";
}

// Python source that opens sys.argv[1] with xlrd, passing formatting_info=True only when asked,
// and leaves `log`, `book` and its first `sheet` defined.
std::string XlrdFirstSheetOpener(bool formattingInfo) {
  return std::string("\nimport io, sys, xlrd\n"
                     "log = io.StringIO()\n"
                     "book = xlrd.open_workbook(sys.argv[1], logfile=log") +
         (formattingInfo ? ", formatting_info=True" : "") +
         ")\n"
         "sheet = book.sheet_by_index(0)\n";
}

// Two lowercase hex digits per byte, high nibble first; "A" gives "41" and an empty view gives an
// empty string.
std::string TextHex(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(text.size() * 2);
  for (const unsigned char c : text) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 0x0F];
  }
  return hex;
}

std::string Sha256Hex(const Bytes& bytes) {
  std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                    0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  // Padding works on a copy: one 0x80 byte, zeros up to 56 mod 64, then the bit length as 8
  // big-endian bytes. A 3-byte input pads to 64 bytes (one block); a 56-byte input reaches 57
  // after 0x80 and pads to 128 (two blocks).
  Bytes msg = bytes;
  const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
  msg.push_back(0x80);
  while (msg.size() % 64 != 56) {
    msg.push_back(0);
  }
  for (int i = 7; i >= 0; --i) {
    msg.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  for (std::size_t chunk = 0; chunk < msg.size(); chunk += 64) {
    std::array<std::uint32_t, 64> w{};
    // The first 16 schedule words are the block read as big-endian 32-bit words.
    for (int i = 0; i < 16; ++i) {
      w[i] = static_cast<std::uint32_t>(msg[chunk + 4 * i]) << 24 | msg[chunk + 4 * i + 1] << 16 |
             msg[chunk + 4 * i + 2] << 8 | msg[chunk + 4 * i + 3];
    }
    for (int i = 16; i < 64; ++i) {
      const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    auto [a, b, c, d, e, f, g, hh] = h;
    for (int i = 0; i < 64; ++i) {
      const std::uint32_t t1 = hh + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kK[i] + w[i];
      const std::uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      // The comma expressions shift the eight working values down one place, so each new value is
      // computed from the old ones.
      hh = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
    }
    const std::array<std::uint32_t, 8> add = {a, b, c, d, e, f, g, hh};
    for (int i = 0; i < 8; ++i) {
      h[i] += add[i];
    }
  }
  // Eight words of 8 hex digits each give the 64-character digest; the buffer of 9 leaves room for
  // the terminating null.
  std::string hex;
  char buffer[9];
  for (const auto v : h) {
    std::snprintf(buffer, sizeof buffer, "%08x", v);
    hex += buffer;
  }
  return hex;
}

CommandResult RunCommand(const std::string& commandLine) {
  CommandResult result;
  // Appending 2>&1 merges stderr into the captured output, so error messages show up in test
  // failures.
  FILE* pipe = ::popen((commandLine + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    // When the shell cannot be started, the result keeps its default values.
    return result;
  }
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    result.output.append(buffer, n);
  }
  const int status = ::pclose(pipe);
  // A process ended by a signal, not by exit, is reported as -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string ConvertWithLibreOffice(const std::vector<std::filesystem::path>& files, const std::string& format,
                                   const std::filesystem::path& folder) {
  // The C locale: LibreOffice then shows numbers and dates the US way, whoever runs it.
  std::string line = "LC_ALL=C HOME='" + folder.string() + "' soffice -env:UserInstallation=file://" + folder.string() +
                     "/profile --headless --norestore --convert-to '" + format + "' --outdir '" + folder.string() + "'";
  for (const auto& file : files) {
    line += " '" + file.string() + "'";
  }
  const CommandResult result = RunCommand(line);
  // Only the part before the first colon names the file extension; "csv:Text - txt - csv
  // (StarCalc)" gives "csv".
  const std::string extension = format.substr(0, format.find(':'));
  for (const auto& file : files) {
    // Success is judged by the converted files existing, not by the exit code; the function
    // returns an empty string on success and otherwise the tool's output or a fixed message.
    if (!std::filesystem::exists(folder / file.filename().replace_extension(extension))) {
      return result.output.empty() ? "soffice converted nothing" : result.output;
    }
  }
  return {};
}

Csv ReadCsv(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Starts with one empty row so the first field has a row to join.
  Csv rows(1);
  std::string field;
  bool quoted = false;
  const std::string all = text.str();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const char c = all[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one quote character, and commas, newlines and
      // carriage returns are kept as part of the field.
      if (c == '"' && i + 1 < all.size() && all[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(std::move(field));
      field.clear();
    } else if (c == '\n') {
      rows.back().push_back(std::move(field));
      field.clear();
      rows.emplace_back();
    } else if (c != '\r') {
      field += c;
    }
  }
  // A newline at the end of the file leaves an empty last row, which is removed; an empty file
  // therefore gives no rows.
  if (rows.back().empty()) {
    rows.pop_back();
  }
  return rows;
}

std::filesystem::path TestFolder(const std::string& name) {
  const auto folder = std::filesystem::path(FOLIANT_BINARY_DIR) / "test-output" / "xls" / name;
  // Clearing the folder first means each test starts from an empty folder, even after an earlier
  // run.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CommandResult RunSystemPython(const std::string& script, const std::vector<std::string>& args) {
  // The process id and a per-process counter give each script its own file name, both within one
  // process and across test processes running at once.
  static int counter = 0;
  const auto path = std::filesystem::temp_directory_path() /
                    ("foliant-xls-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".py");
  {
    std::ofstream out(path);
    out << script;
  }
  // Arguments are wrapped in single quotes and reach the script as sys.argv[1] onward.
  std::string line = std::string(FOLIANT_SYSTEM_PYTHON) + " '" + path.string() + "'";
  for (const auto& arg : args) {
    line += " '" + arg + "'";
  }
  CommandResult result = RunCommand(line);
  // The script file is removed once the command has finished, whatever its exit code.
  std::filesystem::remove(path);
  return result;
}

// ---- structural checker ----

std::vector<std::string> CheckCompoundFile(const Bytes& file) {
  std::vector<std::string> problems;
  const auto fail = [&problems](const std::string& what) { problems.push_back(what); };
  // The two header words at offsets 0 and 4, read little-endian, must match the compound file
  // signature, and the file must hold at least a whole 512-byte header.
  if (file.size() < 512 || Le32(file, 0) != 0xE011CFD0 || Le32(file, 4) != 0xE11AB1A1) {
    fail("no compound file signature");
    return problems;
  }
  const std::uint32_t shift = Le16(file, 30);
  // Offset 28 is the byte order mark, 30 the sector shift (9 for 512-byte sectors, 12 for 4096)
  // and 32 the mini sector shift, which must be 6 (64 bytes).
  if (Le16(file, 28) != 0xFFFE || (shift != 9 && shift != 12) || Le16(file, 32) != 6) {
    fail("bad byte order or sector sizes");
    return problems;
  }
  const std::size_t ss = std::size_t{1} << shift;
  if (file.size() % ss != 0) {
    fail("file size is not a whole number of sectors");
  }
  // The first block of ss bytes is the header, so the sector count excludes it; a 13824-byte file
  // with 512-byte sectors has 26 sectors.
  const std::uint32_t sectors = static_cast<std::uint32_t>(file.size() / ss - 1);
  // Sector s starts one block past the header: with ss 512, sector 25 starts at byte 13312.
  const auto sectorAt = [&](std::uint32_t s) { return (static_cast<std::size_t>(s) + 1) * ss; };
  const std::uint32_t perSector = static_cast<std::uint32_t>(ss / 4);

  // FAT sectors from the header DIFAT and the DIFAT chain.
  std::vector<std::uint32_t> fatSectors;
  std::vector<std::uint32_t> difatSectors;
  const std::uint32_t fatCount = Le32(file, 44);
  // The header's 109 DIFAT slots at offset 76 list the first FAT sectors; only as many as the FAT
  // count at offset 44 are taken.
  for (std::uint32_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i) {
    fatSectors.push_back(Le32(file, 76 + 4 * i));
  }
  for (std::uint32_t i = static_cast<std::uint32_t>(fatSectors.size()); i < 109; ++i) {
    if (Le32(file, 76 + 4 * i) != kFree) {
      fail("unused header DIFAT slot not free");
    }
  }
  std::uint32_t difat = Le32(file, 68);
  for (std::uint32_t d = 0; d < Le32(file, 72); ++d) {
    if (difat >= sectors) {
      fail("DIFAT chain leaves the file");
      return problems;
    }
    difatSectors.push_back(difat);
    // Each DIFAT sector holds perSector - 1 FAT sector numbers, 127 for 512-byte sectors, and its
    // last word links to the next DIFAT sector.
    for (std::uint32_t i = 0; i + 1 < perSector; ++i) {
      const std::uint32_t entry = Le32(file, sectorAt(difat) + 4 * i);
      if (fatSectors.size() < fatCount) {
        fatSectors.push_back(entry);
      } else if (entry != kFree) {
        fail("unused DIFAT slot not free");
      }
    }
    difat = Le32(file, sectorAt(difat) + 4 * (perSector - 1));
  }
  if (difat != kEnd && !(Le32(file, 72) == 0 && difat == kEnd)) {
    fail("DIFAT chain does not end with end-of-chain");
  }
  if (fatSectors.size() != fatCount) {
    fail("FAT sector count does not match the DIFAT");
    return problems;
  }
  std::vector<std::uint32_t> fat;
  for (const std::uint32_t s : fatSectors) {
    if (s >= sectors) {
      fail("FAT sector outside the file");
      return problems;
    }
    for (std::uint32_t i = 0; i < perSector; ++i) {
      fat.push_back(Le32(file, sectorAt(s) + 4 * i));
    }
  }
  // The FAT needs an entry for each sector in the file; without one, lookups below would read past
  // its end.
  if (fat.size() < sectors) {
    fail("FAT shorter than the file");
    return problems;
  }
  // Each sector in use must be claimed exactly once by a FAT or DIFAT mark or by one chain, and
  // each free one by none; this array counts the claims.
  std::vector<int> references(sectors, 0);
  for (const std::uint32_t s : fatSectors) {
    ++references[s];
    if (fat[s] != kFatMark) {
      fail("FAT sector " + std::to_string(s) + " not marked as FAT sector");
    }
  }
  for (const std::uint32_t s : difatSectors) {
    ++references[s];
    if (fat[s] != kDifatMark) {
      fail("DIFAT sector " + std::to_string(s) + " not marked as DIFAT sector");
    }
  }
  for (std::size_t i = sectors; i < fat.size(); ++i) {
    if (fat[i] != kFree) {
      fail("FAT entry beyond the file is not free");
      break;
    }
  }
  // Walks a chain, counting references; returns its length.
  const auto walk = [&](std::uint32_t start, const std::string& what) {
    std::uint32_t count = 0;
    // Since no valid chain is longer than the file's sector count, a count past it means the chain
    // loops; the walk stops there and returns the count so far.
    for (std::uint32_t s = start; s != kEnd; s = fat[s]) {
      if (s >= sectors || ++count > sectors) {
        fail(what + ": chain leaves the file or loops");
        return count;
      }
      ++references[s];
    }
    return count;
  };

  // The chain starts at header offset 48; its length limits how many directory sectors are read
  // below.
  const std::uint32_t dirSectors = walk(Le32(file, 48), "directory");
  std::vector<std::array<std::uint8_t, 128>> entries;
  for (std::uint32_t s = Le32(file, 48), k = 0; s != kEnd && s < sectors && k < dirSectors; s = fat[s], ++k) {
    // Each sector holds ss / 128 directory entries, 4 for 512-byte sectors.
    for (std::size_t off = 0; off < ss; off += 128) {
      std::array<std::uint8_t, 128> e{};
      std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(sectorAt(s) + off), 128, e.begin());
      entries.push_back(e);
    }
  }
  // Streams smaller than this cutoff, from header offset 56, live in the mini stream and have no
  // chain in the FAT.
  const std::uint32_t cutoff = Le32(file, 56);
  const auto entryName = [](const std::array<std::uint8_t, 128>& e) {
    std::u16string name;
    // Offset 64 holds the name length in bytes including the terminating null, so "Workbook" gives
    // 18 and 8 code units are read; at most 31 units are ever read.
    const std::uint16_t len = static_cast<std::uint16_t>(e[64] | e[65] << 8);
    for (std::size_t i = 0; i + 2 < len && i < 62; i += 2) {
      name += static_cast<char16_t>(e[i] | e[i + 1] << 8);
    }
    return name;
  };
  const auto field = [](const std::array<std::uint8_t, 128>& e, std::size_t at) {
    return static_cast<std::uint32_t>(e[at] | e[at + 1] << 8 | e[at + 2] << 16) | static_cast<std::uint32_t>(e[at + 3]) << 24;
  };
  // The mini FAT chain starts at header offset 60 and its length must equal the sector count
  // stored at offset 64.
  const std::uint32_t miniFatSectors = walk(Le32(file, 60), "mini FAT");
  if (miniFatSectors != Le32(file, 64)) {
    fail("mini FAT sector count does not match its chain");
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    const std::uint32_t size = field(e, 120);
    // Offset 66 is the entry type; the root's chain is the mini stream, which is always in regular
    // sectors, and other streams use regular sectors only at or above the cutoff.
    const bool regular = e[66] == 5 || (e[66] == 2 && size >= cutoff);
    if (!regular || size == 0) {
      continue;
    }
    const std::uint32_t length = walk(field(e, 116), "stream " + std::to_string(i));
    // The chain must have exactly the sectors the size needs, rounded up: 4096 bytes with 512-byte
    // sectors needs 8.
    if (length != (size + ss - 1) / ss) {
      fail("stream " + std::to_string(i) + " chain length does not match its size");
    }
  }
  for (std::uint32_t s = 0; s < sectors; ++s) {
    if (fat[s] == kFree && references[s] != 0) {
      fail("free sector " + std::to_string(s) + " is referenced");
    } else if (fat[s] != kFree && references[s] != 1) {
      fail("sector " + std::to_string(s) + " referenced " + std::to_string(references[s]) + " times");
    }
  }
  // Directory trees: in-order traversal of each storage's children is sorted, and every
  // used entry is reached exactly once.
  std::vector<int> seen(entries.size(), 0);
  // Visits left subtree (offset 68), the entry, then right subtree (offset 72), so a well-formed
  // red-black sibling tree yields its names in sorted order.
  std::function<void(std::uint32_t, std::vector<std::u16string>&, int)> inorder =
      [&](std::uint32_t index, std::vector<std::u16string>& names, int depth) {
        if (index == kFree) {
          return;
        }
        // A second visit to an entry, an index past the directory, or a depth beyond the entry
        // count marks a looping or broken tree.
        if (index >= entries.size() || depth > static_cast<int>(entries.size()) || seen[index]++) {
          fail("directory tree loops or leaves the directory");
          return;
        }
        const auto& e = entries[index];
        inorder(field(e, 68), names, depth + 1);
        names.push_back(entryName(e));
        inorder(field(e, 72), names, depth + 1);
        // Storages (type 1) and the root (type 5) have a child tree at offset 76, whose names are
        // gathered in a fresh list and checked against NameLess.
        if (e[66] == 1 || e[66] == 5) {
          std::vector<std::u16string> children;
          inorder(field(e, 76), children, depth + 1);
          if (!std::is_sorted(children.begin(), children.end(), NameLess)) {
            fail("siblings not in name order");
          }
        }
      };
  // The traversal starts from entry 0, so it must be the root.
  if (entries.empty() || entries[0][66] != 5) {
    fail("first directory entry is not the root");
    return problems;
  }
  std::vector<std::u16string> rootNames;
  inorder(0, rootNames, 0);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Only used entries, those with a nonzero type, must be reached exactly once.
    if (entries[i][66] != 0 && seen[i] != 1) {
      fail("directory entry " + std::to_string(i) + " not in the tree");
    }
  }
  return problems;
}

// ---- test container builder ----

Bytes BuildTestContainer(const std::vector<std::pair<std::u16string, Bytes>>& streams) {
  // Always builds a version 3 container with 512-byte sectors; the sector data is collected first
  // and the header and FAT are written around it at the end.
  constexpr std::size_t ss = 512;
  std::vector<std::uint32_t> fat;
  std::vector<Bytes> sectorData;
  // Appends data as consecutive sectors, each FAT entry pointing at the next, and returns the
  // first sector number; empty data gets no sectors and returns end of chain.
  const auto addChain = [&](const Bytes& data) -> std::uint32_t {
    if (data.empty()) {
      return kEnd;
    }
    const auto start = static_cast<std::uint32_t>(fat.size());
    const std::size_t count = (data.size() + ss - 1) / ss;
    for (std::size_t i = 0; i < count; ++i) {
      Bytes sector(ss, 0);
      std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(i * ss), std::min(ss, data.size() - i * ss), sector.begin());
      sectorData.push_back(sector);
      fat.push_back(i + 1 < count ? static_cast<std::uint32_t>(fat.size() + 1) : kEnd);
    }
    return start;
  };
  // Directory order: root, then the streams sorted by name; each links to the next as its
  // right sibling (a valid, if unbalanced, tree).
  auto sorted = streams;
  // Sorting in NameLess order first means the plain right-sibling chain below is already in the
  // order the checker requires.
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return NameLess(a.first, b.first); });
  Bytes mini;
  std::vector<std::uint32_t> miniFat;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> starts;  // start, size
  for (const auto& [name, data] : sorted) {
    // Streams under the 4096-byte cutoff go into the mini stream in 64-byte mini sectors; larger
    // ones get regular sectors at once, so their chains come first in the file.
    if (data.size() < 4096) {
      const auto start = data.empty() ? kEnd : static_cast<std::uint32_t>(miniFat.size());
      const std::size_t count = (data.size() + 63) / 64;
      for (std::size_t i = 0; i < count; ++i) {
        miniFat.push_back(i + 1 < count ? static_cast<std::uint32_t>(miniFat.size() + 1) : kEnd);
      }
      mini.insert(mini.end(), data.begin(), data.end());
      // Pads the mini stream to whole mini sectors so the next stream starts on a boundary; a
      // 100-byte stream takes 2 mini sectors, 128 bytes.
      mini.resize(miniFat.size() * 64, 0);
      starts.emplace_back(start, static_cast<std::uint32_t>(data.size()));
    } else {
      starts.emplace_back(addChain(data), static_cast<std::uint32_t>(data.size()));
    }
  }
  const std::uint32_t miniStart = addChain(mini);
  Bytes miniFatBytes(miniFat.size() * 4);
  for (std::size_t i = 0; i < miniFat.size(); ++i) {
    Put32(miniFatBytes, 4 * i, miniFat[i]);
  }
  if (!miniFatBytes.empty()) {
    // The mini FAT is padded to a whole sector with 0xFF bytes, which read as free entries.
    miniFatBytes.resize((miniFatBytes.size() + ss - 1) / ss * ss, 0xFF);
  }
  const std::uint32_t miniFatStart = addChain(miniFatBytes);
  // Room for the root plus one entry per stream, four entries per sector: three streams need four
  // entries, which fit in one sector.
  Bytes dir(((sorted.size() + 1 + 3) / 4) * ss, 0);
  const auto entry = [&](std::size_t i, const std::u16string& name, std::uint8_t type, std::uint32_t right,
                         std::uint32_t child, std::uint32_t start, std::uint32_t size) {
    const std::size_t at = i * 128;
    for (std::size_t k = 0; k < name.size(); ++k) {
      Put16(dir, at + 2 * k, name[k]);
    }
    Put16(dir, at + 64, static_cast<std::uint16_t>(2 * name.size() + 2));
    dir[at + 66] = type;
    // Colour 1 marks every entry black.
    dir[at + 67] = 1;
    Put32(dir, at + 68, kFree);
    Put32(dir, at + 72, right);
    Put32(dir, at + 76, child);
    Put32(dir, at + 116, start);
    Put32(dir, at + 120, size);
  };
  // Unused directory slots keep type 0 but need free sibling and child links.
  for (std::size_t i = sorted.size() + 1; i < dir.size() / 128; ++i) {
    Put32(dir, i * 128 + 68, kFree);
    Put32(dir, i * 128 + 72, kFree);
    Put32(dir, i * 128 + 76, kFree);
  }
  // The root carries the mini stream's start and size, and its child is the first stream entry, if
  // any.
  entry(0, u"Root Entry", 5, kFree, sorted.empty() ? kFree : 1, miniStart, static_cast<std::uint32_t>(mini.size()));
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    entry(i + 1, sorted[i].first, 2, i + 1 < sorted.size() ? static_cast<std::uint32_t>(i + 2) : kFree, kFree,
          starts[i].first, starts[i].second);
  }
  const std::uint32_t dirStart = addChain(dir);
  // FAT sectors at the end, marked as such.
  std::uint32_t fatCount = 1;
  // The FAT must also cover its own sectors: 130 data sectors need 131 entries with one FAT
  // sector, over the 128 it holds, so two are used.
  while ((fat.size() + fatCount) > fatCount * (ss / 4)) {
    ++fatCount;
  }
  const auto firstFat = static_cast<std::uint32_t>(fat.size());
  for (std::uint32_t i = 0; i < fatCount; ++i) {
    fat.push_back(kFatMark);
  }
  fat.resize(fatCount * (ss / 4), kFree);
  // Filling with 0xFF and then zeroing the first 76 bytes leaves every unused header DIFAT slot
  // free.
  Bytes header(512, 0xFF);
  std::fill(header.begin(), header.begin() + 76, 0);
  const std::uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy_n(signature, 8, header.begin());
  // Offset 24 is the minor version, 26 the major version 3, 28 the byte order mark, 30 and 32 the
  // sector and mini sector shifts, 56 the mini stream cutoff, and 68 and 72 say there are no DIFAT
  // sectors.
  Put16(header, 24, 0x3E);
  Put16(header, 26, 3);
  Put16(header, 28, 0xFFFE);
  Put16(header, 30, 9);
  Put16(header, 32, 6);
  Put32(header, 44, fatCount);
  Put32(header, 48, dirStart);
  Put32(header, 56, 4096);
  Put32(header, 60, miniFatStart);
  Put32(header, 64, static_cast<std::uint32_t>(miniFatBytes.size() / ss));
  Put32(header, 68, kEnd);
  Put32(header, 72, 0);
  for (std::uint32_t i = 0; i < fatCount; ++i) {
    Put32(header, 76 + 4 * i, firstFat + i);
  }
  Bytes file = header;
  // Sectors are written in the order addChain numbered them, so each sector's number matches its
  // position in the file, and the FAT sectors numbered after them come last.
  for (const auto& s : sectorData) {
    file.insert(file.end(), s.begin(), s.end());
  }
  for (std::size_t i = 0; i < fat.size(); i += ss / 4) {
    Bytes sector(ss);
    for (std::size_t k = 0; k < ss / 4; ++k) {
      Put32(sector, 4 * k, fat[i + k]);
    }
    file.insert(file.end(), sector.begin(), sector.end());
  }
  return file;
}

} // namespace foliant::xlstest
