// Hostile formulas: random and corrupted token arrays through the decoder and the token
// walk, random formula texts through the encoder, random records of the formula family and
// random number formats. Every one ends in a result or a clean EExcelException, never a
// crash, an out-of-range access or a hang (run under the sanitizers).

#include "tests/xlsAdapter/FormulaTestSupport.h"
#include "tests/xlsAdapter/RecordTestSupport.h"
#include "xlsAdapter/formula/FormulaCells.h"
#include "xlsAdapter/formula/TokenArray.h"
#include "xlsAdapter/formula/XlsNumberFormat.h"

#include <gtest/gtest.h>

#include <random>

namespace foliant {
namespace {

// Token bytes that exist, in all classes, with a few that do not.
constexpr std::uint8_t kTokenBytes[] = {
    0x01, 0x02, 0x03, 0x08, 0x0B, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1C,
    0x1D, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E,
    0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x40, 0x41, 0x42, 0x44, 0x45, 0x5A, 0x5B, 0x60, 0x62, 0x64, 0x7B, 0x00, 0x30, 0xFF};

// The generator has a fixed seed. Each exercise swallows only EExcelException, so any other
// exception, a crash or a sanitizer report fails the test.
class XlsFormulaFuzz : public ::testing::Test {
protected:
  // Encoding a 3-D formula registers extern sheet entries for Sheet2 and Data, and a workbook name
  // is added. Random small indices therefore often hit real entries and pass the range checks.
  XlsFormulaFuzz() {
    (void)w.Encode("='Sheet2'!A1+'Data'!B2:C3");
    xlstest::AddName(w.t.globals, "Named", "=$A$1", -1);
  }

  // Up to 12 token bytes from kTokenBytes, each followed by up to 12 operand bytes. Three in four
  // operand bytes are 0 to 3, which keeps random lengths and indices small enough to land inside
  // the array.
  TRecordData RandomTokens() {
    TRecordData tokens;
    const int count = Pick(0, 12);
    for (int i = 0; i < count; ++i) {
      tokens.push_back(kTokenBytes[Pick(0, std::size(kTokenBytes) - 1)]);
      const int operands = Pick(0, 12);
      for (int k = 0; k < operands; ++k) {
        tokens.push_back(static_cast<std::uint8_t>(Pick(0, 3) == 0 ? Pick(0, 255) : Pick(0, 3)));
      }
    }
    return tokens;
  }

  // Every use of a token array: decoding, the three walks, the NAME accessors.
  void Exercise(TRecordData tokens) {
    const auto clean = [](auto call) {
      try {
        call();
      } catch (const EExcelException&) {
      }
    };
    // Decoding runs both with and without a context. The null context takes the "References must
    // not be nil" path for tokens that need the reference tables.
    clean([&] { (void)DecodeFormulaTokens(tokens, 0, tokens.size(), &w.context); });
    clean([&] { (void)DecodeFormulaTokens(tokens, 0, tokens.size(), nullptr); });
    // The walks rewrite tokens in place, so each one starts from a fresh copy of the original
    // bytes.
    TRecordData copy = tokens;
    clean([&] {
      // Positions and counts are random and may be negative, and sheet infos may carry -1 indices.
      AdjustTokensForInsert(copy, 0, copy.size(), Pick(0, 9), Pick(-3, 3), Pick(-2, 2), Pick(0, 9), Pick(-3, 3),
                            Pick(-2, 2), w.t.globals.MakeSheetInfo(Pick(-1, 3), Pick(-1, 3)), Pick(0, 1) == 0);
    });
    copy = tokens;
    clean([&] { AdjustTokensForSheetCopy(copy, 0, copy.size(), w.t.globals.MakeSheetInfo(4, Pick(0, 3))); });
    copy = tokens;
    clean([&] { MakeTokensAbsolute(copy, 0, copy.size(), Pick(0, 65535), Pick(0, 255)); });
    // A NAME record body whose formula-length word at offset 4 is set to the token count, with the
    // tokens appended. It is then read, rewritten through the range setters and decoded.
    TRecordData name = xlstest::ByteList({0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'N'});
    SetWord(name, 4, static_cast<std::uint16_t>(tokens.size()));
    name.insert(name.end(), tokens.begin(), tokens.end());
    clean([&] {
      TNameRecord record(kNameRecordId, name);
      (void)record.GetR1();
      (void)record.GetC2();
      (void)record.GetRangeSheet(w.t.globals.MakeSheetInfo(0, 0));
      record.SetR2(Pick(0, 65535));
      record.SetC1(Pick(0, 255));
      (void)GetNameFormulaText(record, &w.context);
    });
  }

  // Both bounds are inclusive, as std::uniform_int_distribution defines them.
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

  xlstest::FormulaWorkbook w;

private:
  // A fixed seed makes every run draw the same sequence, so any failure repeats.
  std::mt19937 m_random{20240611};
};

// 4000 purely random arrays come first. Then valid encodings are corrupted, which keeps most of
// their structure intact.
TEST_F(XlsFormulaFuzz, RandomAndCorruptedTokenArrays) {
  for (int i = 0; i < 4000; ++i) {
    Exercise(RandomTokens());
  }
  const std::string_view formulas[] = {"=SUM(A1:B2,'Data'!C3)*2", "=IF(A1>0,\"yes\",HYPERLINK(\"x\"))",
                                       "=Sheet2!$A$1:$B$9+ ( 1 )", "=#N/A&TRUE&-1.5%"};
  for (const std::string_view formula : formulas) {
    const TRecordData good = w.Encode(formula);
    for (int i = 0; i < 1000; ++i) {
      TRecordData bad = good;
      const int flips = Pick(1, 3);
      for (int k = 0; k < flips; ++k) {
        // Encodings are never empty, so Pick(0, size - 1) always names a valid index.
        bad[static_cast<std::size_t>(Pick(0, static_cast<int>(bad.size()) - 1))] = static_cast<std::uint8_t>(Pick(0, 255));
      }
      if (Pick(0, 4) == 0) {
        // One time in five the copy is also cut to a random length from 0 up to its full size.
        bad.resize(static_cast<std::size_t>(Pick(0, static_cast<int>(bad.size()))));
      }
      Exercise(bad);
    }
  }
}

TEST_F(XlsFormulaFuzz, RandomFormulaTexts) {
  const std::string_view pieces[] = {"(", ")", ",", ":", "!", "$", "\"", "'", "#", "{", " ", "+", "-", "*", "/",
                                     "^", "&", "%", "=", "<", ">", "A", "B1", "IV", "65536", "1", "0.5", "E",
                                     "SUM(", "IF(", "HYPERLINK(", "PI()", "Sheet2", "Data!", "TRUE", "#N/A", "\xD0\x96",
                                     "\"\"", "''", "NotAFunction53(", "\t", "\\", "_x", ".", ";"};
  int accepted = 0;
  for (int i = 0; i < 20000; ++i) {
    // One text in 21 lacks the leading "=", which exercises the start check.
    std::string text = Pick(0, 20) == 0 ? "" : "=";
    const int count = Pick(0, 14);
    for (int k = 0; k < count; ++k) {
      text += pieces[Pick(0, std::size(pieces) - 1)];
    }
    try {
      const TRecordData tokens = w.Encode(text);
      // What the encoder accepts decodes again, and re-encodes to the same tokens.
      const std::string decoded = w.Decode(tokens);
      // Accepted texts must reach a fixed form: decoding and re-encoding gives the same bytes even
      // when the decoded text differs from the input.
      EXPECT_EQ(w.Encode(decoded), tokens) << text << " -> " << decoded;
      ++accepted;
    } catch (const EExcelException&) {
    }
  }
  // This check ensures enough random texts are valid for the round trip above to be exercised.
  EXPECT_GT(accepted, 100);
}

TEST_F(XlsFormulaFuzz, RandomFormulaFamilyRecords) {
  const std::uint16_t ids[] = {kFormulaRecordId, kNameRecordId, kArrayRecordId, kTableRecordId, kShrFmlaRecordId,
                               kSupBookRecordId, kExternNameRecordId, kExternSheetRecordId};
  for (int i = 0; i < 3000; ++i) {
    TRecordData stream;
    const std::uint16_t id = ids[Pick(0, std::size(ids) - 1)];
    // Bodies run from 0 to 40 bytes, mostly with values 0 to 8, so the counts and lengths inside
    // them stay small.
    TRecordData data(static_cast<std::size_t>(Pick(0, 40)));
    for (auto& byte : data) {
      byte = static_cast<std::uint8_t>(Pick(0, 3) == 0 ? Pick(0, 255) : Pick(0, 8));
    }
    xlstest::AppendRecord(stream, id, data);
    // An EOF record closes the stream for ReadRecords.
    xlstest::AppendRecord(stream, kEofRecordId, {});
    try {
      auto records = xlstest::ReadRecords(stream);
      // ReadRecords may already throw. Only records that parse into formula or NAME types go
      // through these accessors.
      if (auto* formula = dynamic_cast<TFormulaRecord*>(records[0].get())) {
        try {
          (void)GetFormulaText(*formula, &w.context);
        } catch (const EExcelException&) {
        }
        std::uint32_t key = 0;
        (void)formula->IsExpToken(key);
        formula->AdjustForInsert(0, 1, 0, 1, w.t.globals.MakeSheetInfo(0, 0));
      } else if (auto* name = dynamic_cast<TNameRecord*>(records[0].get())) {
        (void)name->GetName();
        name->AdjustForInsert(0, 1, 0, 1, w.t.globals.MakeSheetInfo(0, 0));
      } else if (id == kSupBookRecordId || id == kExternNameRecordId || id == kExternSheetRecordId) {
        // A fresh TReferences first gets a SUPBOOK built from the self marker. The random record
        // is then added next to that well-formed entry.
        TReferences refs;
        refs.AddSupBook(std::make_unique<TSupBookRecord>(kSupBookRecordId, xlstest::Words({1, kSupBookSelfMarker})));
        if (id == kSupBookRecordId) {
          refs.AddSupBook(std::move(records[0]));
        } else if (id == kExternNameRecordId) {
          refs.AddExternName(std::move(records[0]));
        } else {
          refs.AddExternSheet(std::move(records[0]));
        }
        // Every extern sheet text, book name, first sheet name and extern name is read back.
        for (std::size_t e = 0; e < refs.ExternRefCount(); ++e) {
          (void)refs.GetSheetRefText(static_cast<std::int32_t>(e), w.t.globals);
        }
        for (std::size_t b = 0; b < refs.SupBookCount(); ++b) {
          (void)refs.SupBook(b).GetBookName();
          (void)refs.SupBook(b).GetSheetName(0, w.t.globals);
          for (std::size_t n = 0; n < refs.SupBook(b).ExternNameCount(); ++n) {
            (void)refs.SupBook(b).ExternName(n).GetName();
          }
        }
      }
    } catch (const EExcelException&) {
    }
  }
}

TEST_F(XlsFormulaFuzz, RandomNumberFormats) {
  const std::string_view pieces[] = {"0", "#", "?", ".", ",", "%", "E+", "e-", ";", "[", "]", "Red", "$", "-", "\"",
                                     "\\", "*", "_", "@", "h", "m", "s", "d", "y", "AM/PM", "[h]", "[>=", "100",
                                     "[$-F800]", "[$\xE2\x82\xAC-407]", " ", "(", ")", "\xC2\xB4", "\xD0\x96", ":", "/"};
  const TXlsValue values[] = {TXlsValue::Double(0), TXlsValue::Double(-1234.5678), TXlsValue::Double(1e300),
                              TXlsValue::Double(-1e-300), TXlsValue::Date(45000.75), TXlsValue::Date(-3),
                              TXlsValue::Integer(42), TXlsValue::Text("txt"), TXlsValue::Boolean(true),
                              TXlsValue::Double(std::numeric_limits<double>::infinity())};
  for (int i = 0; i < 20000; ++i) {
    std::string format;
    const int count = Pick(0, 10);
    for (int k = 0; k < count; ++k) {
      format += pieces[Pick(0, std::size(pieces) - 1)];
    }
    TColor color = clBlack;
    // Unlike the other tests, formatting must not throw at all, even EExcelException. This covers
    // random formats against infinity, negative dates, text and booleans. color is an out
    // parameter the formatter may set.
    EXPECT_NO_THROW((void)FormatCellValue(values[Pick(0, std::size(values) - 1)], format, Pick(0, 1) == 1, color))
        << format;
  }
}

} // namespace
} // namespace foliant
