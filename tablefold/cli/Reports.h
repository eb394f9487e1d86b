#pragma once

#include "tablefold/cli/ReportOutput.h"
#include "tablefold/engine/Comparison.h"
#include "tablefold/engine/KeySuggestion.h"

#include <optional>

// The four forms of a comparison's report. Each walks the differing pairs once, decoding their
// records as it goes.
namespace twinfold::tablefold {

struct ReportRequest
{
    bool summaryOnly = false;                 // the structure and the counts, no records
    std::optional<KeySuggestion> suggestion;  // a key found for a comparison by record number
};

// The structure changes, then each differing record with its record number or key and, per field,
// the old and the new value, then a summary line.
void writeTextReport(Comparison& comparison, const ReportRequest& request, ReportOutput& out);
// A highlighter table as daff writes one.
void writeCsvReport(Comparison& comparison, const ReportRequest& request, ReportOutput& out);
// One JSON object: tables, structure, match, records, summary.
void writeJsonReport(Comparison& comparison, const ReportRequest& request, ReportOutput& out);
// One standalone HTML page, both values side by side, changed cells marked.
void writeHtmlReport(Comparison& comparison, const ReportRequest& request, ReportOutput& out);

// "12 same, 1 changed, 2 only in table 1, ..."
std::string summaryText(const Summary& summary);

} // namespace twinfold::tablefold
