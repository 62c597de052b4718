#pragma once
// Shows a SummaryDocument in a text view: one paragraph per line, with its style, colours,
// samples and links, black on white like a printed page.

class QTextEdit;

namespace foliant {

class SummaryDocument;

void RenderSummary(QTextEdit& view, const SummaryDocument& document);

// The text's size in percent of the view's own font size (10 to 200).
void SetSummaryZoom(QTextEdit& view, int percent);

} // namespace foliant
