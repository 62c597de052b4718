#pragma once
// The texts the output commands show: status-bar texts and messages, exactly as the user
// reads them.

namespace foliant {

// Status-bar panel 1 while a preview or a save is made.
inline constexpr const char* kCreatingPreviewText = "Creating Preview.  Please Wait...";
// A preview whose file could not be opened: this text, then the system's text for the code.
inline constexpr const char* kUnableToCreatePreview = "Unable to create preview\r\n\r\n";
// The caption of the report pages and the print job.
inline constexpr const char* kReportDocumentCaption = "FoliantPro";
// Print and Print Preview without any printer.
inline constexpr const char* kNoPrinterInstalled = "No printer driver is currently installed.";

} // namespace foliant
