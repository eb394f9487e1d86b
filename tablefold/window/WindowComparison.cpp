#include "tablefold/window/WindowComparison.h"

#include "tablefold/window/CancellableTable.h"

namespace twinfold::tablefold {

namespace {

// Each reason names the path.
std::unique_ptr<xbase::Table> openTable(const std::string& path, int codePage, std::optional<xbase::Notice>& error)
{
    xbase::OpenOptions options;
    options.codePage = codePage;
    xbase::Notice reason;
    std::unique_ptr<xbase::Table> table = xbase::Table::open(path, options, reason);
    if (!table)
        error = std::move(reason);
    return table;
}

} // namespace

WindowOutcome runWindowComparison(const WindowRequest& request, Progress* progress,
                                  const std::shared_ptr<const std::atomic<bool>>& cancelled)
{
    WindowOutcome outcome;
    std::array<std::unique_ptr<xbase::Table>, 2> tables;
    for (int side = 0; side < 2; ++side) {
        std::unique_ptr<xbase::Table> table =
            openTable(request.paths[side], request.codePages[side], outcome.openErrors[side]);
        if (table)
            tables[side] = std::make_unique<CancellableTable>(std::move(table), cancelled);
    }
    if (!tables[0] && !tables[1])
        return outcome;
    if (!tables[0] || !tables[1]) {
        const int missing = tables[0] ? 1 : 0;
        tables[missing] = std::make_unique<EmptyStandIn>(tables[1 - missing]->info(), request.paths[missing]);
        outcome.missingSide = missing + 1;
    }

    CompareOptions options = request.options;
    if (options.key.empty() && request.suggestKey && outcome.missingSide == 0) {
        outcome.suggestion = suggestKey(*tables[0], *tables[1], options);
        if (cancelled->load()) {
            outcome.cancelled = true;
            return outcome;
        }
        if (outcome.suggestion)
            options.key = outcome.suggestion->fields;
    }
    const std::array<xbase::TableInfo, 2> infos{tables[0]->info(), tables[1]->info()};
    ComparisonError why;
    outcome.comparison = Comparison::run(std::move(tables[0]), std::move(tables[1]), options, progress, why);
    if (!outcome.comparison) {
        outcome.error = std::move(why);
        for (std::size_t side = 0; side < 2; ++side)
            if (!outcome.openErrors[side])
                outcome.refusedTables[side] = infos[side];
    }
    if (cancelled->load()) {
        outcome.comparison.reset();
        outcome.error.reset();
        outcome.cancelled = true;
    }
    return outcome;
}

} // namespace twinfold::tablefold
