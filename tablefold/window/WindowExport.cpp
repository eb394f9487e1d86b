#include "tablefold/window/WindowExport.h"

#include "tablefold/cli/ReportOutput.h"
#include "tablefold/cli/Reports.h"
#include "tablefold/window/ComparisonMessages.h"
#include "tablefold/window/ReaderNotices.h"

namespace twinfold::tablefold {

bool exportDifferences(const WindowRequest& request, ReportFormat format, const std::string& path,
                       Progress* progress, const std::shared_ptr<const std::atomic<bool>>& cancelled,
                       QString& error)
{
    WindowRequest again = request;
    again.suggestKey = false;
    WindowOutcome outcome = runWindowComparison(again, progress, cancelled);
    if (outcome.cancelled)
        return false;
    for (const std::optional<xbase::Notice>& openError : outcome.openErrors)
        if (openError) {
            error = noticeText(*openError);
            return false;
        }
    if (!outcome.comparison) {
        if (outcome.error)
            error = comparisonErrorText(*outcome.error);
        return false;
    }
    // Written beside the name and renamed over it once whole.
    ReportOutput out(path);
    std::string english; // the command line's words, which the window does not use
    if (!out.valid()) {
        out.finish(english);
        error = reportWriteErrorText(path, out.errorNumber());
        return false;
    }
    const ReportRequest report;
    switch (format) {
    case ReportFormat::Text: writeTextReport(*outcome.comparison, report, out); break;
    case ReportFormat::Csv: writeCsvReport(*outcome.comparison, report, out); break;
    case ReportFormat::Json: writeJsonReport(*outcome.comparison, report, out); break;
    case ReportFormat::Html: writeHtmlReport(*outcome.comparison, report, out); break;
    }
    // Records read after a cancel come back empty: such a report is left unfinished, and the
    // temporary goes with it.
    if (cancelled->load())
        return false;
    if (out.finish(english))
        return true;
    error = reportWriteErrorText(path, out.errorNumber());
    return false;
}

} // namespace twinfold::tablefold
