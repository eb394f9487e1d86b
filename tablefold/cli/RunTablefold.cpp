#include "tablefold/cli/RunTablefold.h"

#include "tablefold/cli/Arguments.h"
#include "tablefold/cli/ReportValues.h"
#include "tablefold/cli/Reports.h"
#include "tablefold/cli/TerminalProgress.h"
#include "tablefold/engine/Comparison.h"
#include "tablefold/engine/KeySuggestion.h"

#include <cstdio>

namespace twinfold::tablefold {

namespace {

constexpr int kSame = 0, kDifferent = 1, kTrouble = 2;

int trouble(const std::string& message)
{
    std::fprintf(stderr, "tablefold: %s\n", message.c_str());
    return kTrouble;
}

std::unique_ptr<xbase::Table> openTable(const std::string& path, int codePage, std::string& error)
{
    xbase::OpenOptions options;
    options.codePage = codePage;
    std::string reason;
    std::unique_ptr<xbase::Table> table = xbase::Table::open(path, options, reason);
    if (!table) {
        error = reason.find(path) == std::string::npos ? path + ": " + reason : reason;
        return nullptr;
    }
    // A memo file's problem is among the warnings already, worded with what it means for the values.
    for (const std::string& warning : table->info().warnings)
        std::fprintf(stderr, "tablefold: %s: %s\n", path.c_str(), warning.c_str());
    return table;
}

} // namespace

int runTablefold(const std::vector<std::string>& arguments)
{
    Arguments parsed;
    std::string error;
    if (!parseArguments(arguments, parsed, error))
        return trouble(error);
    if (parsed.help) {
        std::fputs(usageText().c_str(), stdout);
        return kSame;
    }
    if (parsed.version) {
        std::printf("tablefold %s\n", tablefoldVersion());
        return kSame;
    }

    std::unique_ptr<xbase::Table> one = openTable(parsed.table1, parsed.codePage1, error);
    if (!one)
        return trouble(error);
    std::unique_ptr<xbase::Table> two = openTable(parsed.table2, parsed.codePage2, error);
    if (!two)
        return trouble(error);
    // Made before the comparison, so that a folder that cannot be written fails at once.
    ReportOutput out(parsed.output);
    if (!out.valid()) {
        std::string reason;
        out.finish(reason);
        return trouble(reason);
    }

    TerminalProgress progress(stderr);
    std::unique_ptr<Comparison> comparison =
        Comparison::run(std::move(one), std::move(two), parsed.compare, &progress, error);
    progress.end();
    if (!comparison)
        return trouble(error);

    ReportRequest request;
    request.summaryOnly = parsed.summaryOnly;
    if (!comparison->byKey() && comparison->summary().differing() > 0) {
        request.suggestion = suggestKey(comparison->table(1), comparison->table(2), parsed.compare);
        if (request.suggestion && parsed.format != ReportFormat::Text) {
            std::string names;
            for (const std::string& name : request.suggestion->fields)
                names += (names.empty() ? "" : ",") + name;
            std::fprintf(stderr, "tablefold: suggested key: --key %s (non-empty and unique in both tables)\n",
                         names.c_str());
        }
    }
    switch (parsed.format) {
    case ReportFormat::Text: writeTextReport(*comparison, request, out); break;
    case ReportFormat::Csv: writeCsvReport(*comparison, request, out); break;
    case ReportFormat::Json: writeJsonReport(*comparison, request, out); break;
    case ReportFormat::Html: writeHtmlReport(*comparison, request, out); break;
    }
    if (!out.finish(error))
        return trouble(error);
    return comparison->differs() ? kDifferent : kSame;
}

} // namespace twinfold::tablefold
