/*
 * Typed access to the information dictionary. Each public setter and getter passes its fixed key
 * to one of four private helpers, one pair for text and one pair for dates. Getters never raise
 * for a missing entry: text gives an empty string, and a date gives the zero date.
 */
#pragma once
// The document information dictionary. Texts are UTF-8.

#include "pdf/PdfDate.h"
#include "pdf/TPdfDictionaryWrapper.h"

#include <string>
#include <string_view>

namespace foliant {

// Only read back through Producer(); this class has no setter that writes it.
inline constexpr std::string_view kPdfProducer = "Vedivaz PDF engine 1.18";

class TPdfInfo final : public TPdfDictionaryWrapper {
public:
  void SetAuthor(std::string_view v) { setText("Author", v); }
  void SetCreator(std::string_view v) { setText("Creator", v); }
  void SetTitle(std::string_view v) { setText("Title", v); }
  void SetSubject(std::string_view v) { setText("Subject", v); }
  void SetKeywords(std::string_view v) { setText("Keywords", v); }
  // Each getter returns the UTF-8 text of its entry, or an empty string when the entry is absent.
  [[nodiscard]] std::string Author() const { return text("Author"); }
  [[nodiscard]] std::string Creator() const { return text("Creator"); }
  [[nodiscard]] std::string Title() const { return text("Title"); }
  [[nodiscard]] std::string Subject() const { return text("Subject"); }
  [[nodiscard]] std::string Keywords() const { return text("Keywords"); }
  [[nodiscard]] std::string Producer() const;

  // The date is converted with DateTimeToPdfDate when it is stored, not when the file is written.
  void SetCreationDate(const TPdfDateTime& d) { setDate("CreationDate", d); }
  void SetModDate(const TPdfDateTime& d) { setDate("ModDate", d); }
  // A missing or unreadable date gives the zero date.
  [[nodiscard]] TPdfDateTime CreationDate() const { return date("CreationDate"); }
  [[nodiscard]] TPdfDateTime ModDate() const { return date("ModDate"); }

private:
  // Storing a TPdfTextString lets the writer choose between a PDFDocEncoding literal and UTF-16BE.
  void setText(std::string_view key, std::string_view utf8);
  [[nodiscard]] std::string text(std::string_view key) const;
  void setDate(std::string_view key, const TPdfDateTime& d);
  [[nodiscard]] TPdfDateTime date(std::string_view key) const;
};

} // namespace foliant
