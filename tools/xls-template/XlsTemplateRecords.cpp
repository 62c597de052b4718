// The template's workbook stream, record by record in file order. Each record's offset is
// checked against the layout table, so a change that moves one record fails the build of
// the template instead of shipping a shifted stream.

#include "tools/xls-template/XlsTemplateBuilder.h"

#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace foliant::xlstemplate {
namespace {

class RecordStream {
public:
  // Starts the record at Offset (which must be where the stream stands).
  void Record(std::size_t expectedOffset, std::uint16_t id, const std::vector<std::uint8_t>& data) {
    if (m_bytes.size() != expectedOffset) {
      throw std::logic_error("template record 0x" + std::to_string(id) + " at offset " + std::to_string(m_bytes.size()) +
                             ", expected " + std::to_string(expectedOffset));
    }
    Record(id, data);
  }
  void Record(std::uint16_t id, const std::vector<std::uint8_t>& data) {
    Word(m_bytes, id);
    Word(m_bytes, static_cast<std::uint16_t>(data.size()));
    m_bytes.insert(m_bytes.end(), data.begin(), data.end());
  }
  [[nodiscard]] std::size_t Offset() const { return m_bytes.size(); }
  [[nodiscard]] std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

  static void Word(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  static void Dword(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Word(out, static_cast<std::uint16_t>(value));
    Word(out, static_cast<std::uint16_t>(value >> 16));
  }

private:
  std::vector<std::uint8_t> m_bytes;
};

using Bytes = std::vector<std::uint8_t>;

Bytes Words(std::initializer_list<std::uint16_t> values) {
  Bytes out;
  for (const auto v : values) {
    RecordStream::Word(out, v);
  }
  return out;
}

Bytes Double(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  Bytes out;
  RecordStream::Dword(out, static_cast<std::uint32_t>(bits));
  RecordStream::Dword(out, static_cast<std::uint32_t>(bits >> 32));
  return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& part : parts) {
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

// A Latin-1 string with a 1- or 2-byte character count and 8-bit characters.
Bytes Latin1String(std::string_view text, int countWidth) {
  Bytes out;
  if (countWidth == 1) {
    out.push_back(static_cast<std::uint8_t>(text.size()));
  } else {
    RecordStream::Word(out, static_cast<std::uint16_t>(text.size()));
  }
  out.push_back(0x00);
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

// The workbook's BOF: BIFF8, build 4920, year 1997, history flags and lowest version.
Bytes Bof(std::uint16_t substreamType) {
  Bytes out = Words({0x0600, substreamType, 4920, 1997});
  RecordStream::Dword(out, 0x0000C0C1);
  RecordStream::Dword(out, 0x00000306);
  return out;
}

// The user name WRITEACCESS carries, blank-padded to 112 bytes.
Bytes WriteAccess() {
  Bytes out = Latin1String("FoliantPro", 2);
  out.resize(112, ' ');
  return out;
}

// Arial 10 pt, automatic colour, regular; the name stored as 16-bit characters.
Bytes ArialFont() {
  Bytes out = Words({200, 0x0000, 0x7FFF, 400, 0});
  out.insert(out.end(), {0x00, 0x00, 0x00, 0x00});  // underline, family, character set, reserved
  const std::string_view name = "Arial";
  out.push_back(static_cast<std::uint8_t>(name.size()));
  out.push_back(0x01);
  for (const char c : name) {
    RecordStream::Word(out, static_cast<std::uint8_t>(c));
  }
  return out;
}

struct FormatText {
  std::uint16_t index;
  std::string_view text;
};

// The template's locale formats (German, Deutsche Mark): the eight texts total 338
// characters, which places every later record at its published offset.
constexpr FormatText kFormats[] = {
    {5, R"(#,##0 "DM";-#,##0 "DM")"},
    {6, R"(#,##0 "DM";[Red]-#,##0 "DM")"},
    {7, R"(#,##0.00 "DM";-#,##0.00 "DM")"},
    {8, R"(#,##0.00 "DM";[Red]-#,##0.00 "DM")"},
    {42, R"(_-* #,##0 "DM"_-;-* #,##0 "DM"_-;_-* "-" "DM"_-;_-@_-)"},
    {41, R"(_-* #,##0 _D_M_-;-* #,##0 _D_M_-;_-* "-" _D_M_-;_-@_-)"},
    {44, R"(_-* #,##0.00 "DM"_-;-* #,##0.00 "DM"_-;_-* "-"?? "DM"_-;_-@_-)"},
    {43, R"(_-* #,##0.00 _D_M_-;-* #,##0.00 _D_M_-;_-* "-"?? _D_M_-;_-@_-)"},
};

// One XF: font, number format, type and protection word, alignment, the used-attribute
// flags; no borders; pattern colours automatic (64, 65).
Bytes Xf(std::uint16_t font, std::uint16_t format, std::uint16_t typeProtection, std::uint16_t usedFlags) {
  return Words({font, format, typeProtection, 0x0020, usedFlags, 0, 0, 0, 0, 0x20C0});
}

constexpr std::uint16_t kStyleXf = 0xFFF5;  // locked, style XF, no parent

void AppendXfTable(RecordStream& stream) {
  std::size_t offset = 798;
  const auto xf = [&](const Bytes& data) {
    stream.Record(offset, 0x00E0, data);
    offset += 24;
  };
  xf(Xf(0, 0, kStyleXf, 0x0000));                 // 0: Normal
  xf(Xf(1, 0, kStyleXf, 0xF400));                 // 1-2: font 1
  xf(Xf(1, 0, kStyleXf, 0xF400));
  xf(Xf(2, 0, kStyleXf, 0xF400));                 // 3-4: font 2
  xf(Xf(2, 0, kStyleXf, 0xF400));
  for (int i = 5; i <= 14; ++i) {
    xf(Xf(0, 0, kStyleXf, 0xF400));               // 5-14
  }
  xf(Xf(0, 0, 0x0001, 0x0000));                   // 15: the default cell XF, locked
  for (const std::uint16_t format : {43, 41, 44, 42, 9}) {
    xf(Xf(1, format, kStyleXf, 0xF800));          // 16-20: Comma, Comma [0], Currency, Currency [0], Percent
  }
}

void AppendStyles(RecordStream& stream) {
  struct Style {
    std::uint16_t xf;
    std::uint8_t builtIn;
  };
  // Comma, Comma [0], Currency, Currency [0], Normal, Percent.
  constexpr Style kStyles[] = {{16, 3}, {17, 6}, {18, 4}, {19, 7}, {0, 0}, {20, 5}};
  std::size_t offset = 1302;
  for (const auto& style : kStyles) {
    Bytes data = Words({static_cast<std::uint16_t>(style.xf | 0x8000)});
    data.push_back(style.builtIn);
    data.push_back(0xFF);
    stream.Record(offset, 0x0293, data);
    offset += 8;
  }
}

void AppendGlobals(RecordStream& s) {
  s.Record(0, 0x0809, Bof(0x0005));
  s.Record(20, 0x00E1, Words({1200}));             // INTERFACEHDR: UTF-16 code page
  s.Record(26, 0x00C1, Words({0}));                // MMS
  s.Record(32, 0x00E2, {});                        // INTERFACEEND
  s.Record(36, 0x005C, WriteAccess());
  s.Record(152, 0x0042, Words({1200}));            // CODEPAGE
  s.Record(158, 0x0161, Words({0}));               // DSF
  s.Record(164, 0x01C0, {});
  s.Record(168, 0x013D, Words({1}));               // TABID
  s.Record(174, 0x009C, Words({14}));              // FNGROUPCOUNT
  s.Record(180, 0x0019, Words({0}));               // WINDOWPROTECT
  s.Record(0x0012, Words({0}));                    // PROTECT
  s.Record(0x0013, Words({0}));                    // PASSWORD
  s.Record(0x01AF, Words({0}));                    // PROT4REV
  s.Record(0x01BC, Words({0}));                    // PROT4REVPASS
  s.Record(210, 0x003D, Words({360, 240, 14940, 9150, 0x0038, 0, 0, 1, 600}));  // WINDOW1
  s.Record(232, 0x0040, Words({0}));               // BACKUP
  s.Record(0x008D, Words({0}));                    // HIDEOBJ
  s.Record(0x0022, Words({0}));                    // 1904: the 1900 date system
  s.Record(250, 0x000E, Words({1}));               // PRECISION
  s.Record(256, 0x01B7, Words({0}));               // REFRESHALL
  s.Record(0x00DA, Words({0}));                    // BOOKBOOL
  for (std::size_t i = 0; i < 4; ++i) {
    s.Record(268 + 30 * i, 0x0031, ArialFont());
  }
  std::size_t offset = 388;
  for (const auto& format : kFormats) {
    const Bytes data = Concat({Words({format.index}), Latin1String(format.text, 2)});
    s.Record(offset, 0x041E, data);
    offset = s.Offset();
  }
  AppendXfTable(s);
  AppendStyles(s);
  s.Record(1350, 0x0160, Words({0}));              // USESELFS
  Bytes boundSheet;
  RecordStream::Dword(boundSheet, 1441);           // the worksheet's BOF
  boundSheet = Concat({boundSheet, Words({0x0000}), Latin1String("Sheet1", 1)});
  s.Record(1356, 0x0085, boundSheet);
  s.Record(1374, 0x008C, Words({1, 49}));          // COUNTRY: default 1, Windows country 49
  s.Record(1382, 0x01C1, Words({0x01C1, 0, 4920, 0}));  // RECALCID: record type, reserved, build
  s.Record(1394, 0x00FC, Words({0, 0, 0, 0}));     // SST: no references, no strings
  s.Record(1406, 0x00FF, Words({8}));              // EXTSST: 8 strings per bucket
  Bytes bookExt = Words({0x0863, 0, 0, 0, 0, 0});  // future record header
  RecordStream::Dword(bookExt, 21);                // cb
  RecordStream::Dword(bookExt, 0);                 // flags
  bookExt.push_back(0x00);
  s.Record(1412, 0x0863, bookExt);
  s.Record(1437, 0x000A, {});
}

void AppendWorksheet(RecordStream& s) {
  s.Record(1441, 0x0809, Bof(0x0010));
  Bytes index(4, 0);
  RecordStream::Dword(index, 0);                   // first row
  RecordStream::Dword(index, 0);                   // last row + 1: no rows
  RecordStream::Dword(index, 1625);                // stream position of DEFCOLWIDTH
  s.Record(1461, 0x020B, index);
  s.Record(1481, 0x000D, Words({1}));              // CALCMODE: automatic
  s.Record(0x000C, Words({100}));                  // CALCCOUNT
  s.Record(0x000F, Words({1}));                    // REFMODE: A1
  s.Record(0x0011, Words({0}));                    // ITERATION
  s.Record(0x0010, Double(0.001));                 // DELTA
  s.Record(0x005F, Words({1}));                    // SAVERECALC
  s.Record(1523, 0x002A, Words({0}));              // PRINTHEADERS
  s.Record(0x002B, Words({0}));                    // PRINTGRIDLINES
  s.Record(0x0082, Words({1}));                    // GRIDSET
  s.Record(0x0080, Words({0, 0, 0, 0}));           // GUTS
  s.Record(1553, 0x0225, Words({0, 255}));         // DEFAULTROWHEIGHT
  s.Record(1561, 0x0081, Words({0x04C1}));         // WSBOOL
  s.Record(1567, 0x0014, {});                      // HEADER
  s.Record(0x0015, {});                            // FOOTER
  s.Record(1575, 0x0083, Words({0}));              // HCENTER
  s.Record(0x0084, Words({0}));                    // VCENTER
  const Bytes setup = Concat({Words({0, 255, 1, 1, 1, 0x0004, 0, 0}), Double(0.5), Double(0.5), Words({0})});
  s.Record(1587, 0x00A1, setup);
  s.Record(1625, 0x0055, Words({8}));              // DEFCOLWIDTH
  s.Record(1631, 0x0200, Words({0, 0, 0, 0, 0, 0, 0}));  // DIMENSIONS: empty sheet
  s.Record(1649, 0x023E, Words({0x06B6, 0, 0, 64, 0, 0, 0, 0, 0}));  // WINDOW2
  Bytes selection{0x03};                           // pane 3 (the only pane)
  selection = Concat({selection, Words({0, 0, 0, 1, 0, 0}), Bytes{0x00, 0x00}});
  s.Record(1671, 0x001D, selection);               // SELECTION: A1
  s.Record(1690, 0x00EF, Words({0, 0, 0}));        // PHONETICINFO
  s.Record(1700, 0x000A, {});
}

} // namespace

std::vector<std::uint8_t> BuildWorkbookRecords() {
  RecordStream stream;
  AppendGlobals(stream);
  AppendWorksheet(stream);
  if (stream.Offset() != 1704) {
    throw std::logic_error("template workbook records must take 1704 bytes");
  }
  return stream.Take();
}

} // namespace foliant::xlstemplate
