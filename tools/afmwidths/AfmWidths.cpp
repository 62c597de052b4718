// Build-time generator: reads the Adobe Font Metrics files of the metric-compatible
// standard fonts and writes their advance widths for the WinAnsi codes 32..255 as a C++
// table, so that no foreign data is kept in the source tree.
//
//   foliant_afm_widths OUTPUT.cpp TABLE_NAME FONT.afm...
//
// The output defines `const std::uint16_t TABLE_NAME[N][224]` in namespace foliant, one row
// per AFM file in the order given. A glyph missing from a file is an error.

#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Glyph names of WinAnsiEncoding (PDF Reference 1.7, appendix D) for codes 32..255; empty
// for the codes the encoding leaves undefined. 160 is the no-break space, drawn as a space.
const std::array<const char*, 224> kWinAnsiNames = {
    "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "quotesingle",
    "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash",
    "zero", "one", "two", "three", "four", "five", "six", "seven",
    "eight", "nine", "colon", "semicolon", "less", "equal", "greater", "question",
    "at", "A", "B", "C", "D", "E", "F", "G",
    "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W",
    "X", "Y", "Z", "bracketleft", "backslash", "bracketright", "asciicircum", "underscore",
    "grave", "a", "b", "c", "d", "e", "f", "g",
    "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w",
    "x", "y", "z", "braceleft", "bar", "braceright", "asciitilde", "",
    "Euro", "", "quotesinglbase", "florin", "quotedblbase", "ellipsis", "dagger", "daggerdbl",
    "circumflex", "perthousand", "Scaron", "guilsinglleft", "OE", "", "Zcaron", "",
    "", "quoteleft", "quoteright", "quotedblleft", "quotedblright", "bullet", "endash", "emdash",
    "tilde", "trademark", "scaron", "guilsinglright", "oe", "", "zcaron", "Ydieresis",
    "space", "exclamdown", "cent", "sterling", "currency", "yen", "brokenbar", "section",
    "dieresis", "copyright", "ordfeminine", "guillemotleft", "logicalnot", "hyphen", "registered", "macron",
    "degree", "plusminus", "twosuperior", "threesuperior", "acute", "mu", "paragraph", "periodcentered",
    "cedilla", "onesuperior", "ordmasculine", "guillemotright", "onequarter", "onehalf", "threequarters", "questiondown",
    "Agrave", "Aacute", "Acircumflex", "Atilde", "Adieresis", "Aring", "AE", "Ccedilla",
    "Egrave", "Eacute", "Ecircumflex", "Edieresis", "Igrave", "Iacute", "Icircumflex", "Idieresis",
    "Eth", "Ntilde", "Ograve", "Oacute", "Ocircumflex", "Otilde", "Odieresis", "multiply",
    "Oslash", "Ugrave", "Uacute", "Ucircumflex", "Udieresis", "Yacute", "Thorn", "germandbls",
    "agrave", "aacute", "acircumflex", "atilde", "adieresis", "aring", "ae", "ccedilla",
    "egrave", "eacute", "ecircumflex", "edieresis", "igrave", "iacute", "icircumflex", "idieresis",
    "eth", "ntilde", "ograve", "oacute", "ocircumflex", "otilde", "odieresis", "divide",
    "oslash", "ugrave", "uacute", "ucircumflex", "udieresis", "yacute", "thorn", "ydieresis"};

// "C 32 ; WX 278 ; N space ; B ..." -> name -> width.
std::map<std::string, int> readWidths(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::map<std::string, int> widths;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("C ", 0) != 0) continue;
    std::istringstream fields(line);
    std::string item;
    int width = -1;
    std::string name;
    while (std::getline(fields, item, ';')) {
      std::istringstream kv(item);
      std::string key;
      kv >> key;
      if (key == "WX") kv >> width;
      else if (key == "N") kv >> name;
    }
    if (!name.empty() && width >= 0) widths.emplace(name, width);
  }
  if (widths.empty()) throw std::runtime_error(path + " holds no character metrics");
  return widths;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: foliant_afm_widths OUTPUT.cpp TABLE_NAME FONT.afm...\n";
    return 2;
  }
  try {
    std::ostringstream out;
    out << "// Generated at build time from Adobe Font Metrics files; do not edit.\n"
           "#include <cstdint>\n\nnamespace foliant {\n\n"
        << "extern const std::uint16_t " << argv[2] << "[" << (argc - 3) << "][224];\n"
        << "const std::uint16_t " << argv[2] << "[" << (argc - 3) << "][224] = {\n";
    for (int i = 3; i < argc; ++i) {
      const std::map<std::string, int> widths = readWidths(argv[i]);
      out << "  // " << argv[i] << "\n  {";
      for (std::size_t code = 0; code < kWinAnsiNames.size(); ++code) {
        int width = 0;
        if (*kWinAnsiNames[code] != '\0') {
          const auto it = widths.find(kWinAnsiNames[code]);
          if (it == widths.end())
            throw std::runtime_error(std::string(argv[i]) + " has no glyph " + kWinAnsiNames[code]);
          width = it->second;
        }
        out << (code % 16 == 0 ? "\n   " : "") << ' ' << width << ',';
      }
      out << "},\n";
    }
    out << "};\n\n} // namespace foliant\n";
    const std::string text = out.str();
    const std::string tmp = std::string(argv[1]) + ".tmp";
    {
      std::ofstream file(tmp, std::ios::binary);
      file << text;
      if (!file.flush()) throw std::runtime_error("cannot write " + tmp);
    }
    if (std::rename(tmp.c_str(), argv[1]) != 0) throw std::runtime_error(std::string("cannot replace ") + argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "foliant_afm_widths: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
