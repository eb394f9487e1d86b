#pragma once

#include "tablefold/engine/Comparison.h"
#include "tablefold/engine/KeySuggestion.h"

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>

// One comparison as the window runs it, off the window's thread: both tables opened afresh, a key
// found when the window asks for one, the comparison itself. Plain C++, as the engine is.
namespace twinfold::tablefold {

struct WindowRequest
{
    std::array<std::string, 2> paths;
    std::array<int, 2> codePages{0, 0}; // 0: the table's own
    CompareOptions options;
    // With no key in the options: find one (an index tag's plain fields, or a field unique in both
    // tables) and compare by it; by record number when none is found.
    bool suggestKey = true;
};

struct WindowOutcome
{
    // Null only when neither table could be opened, the options do not fit the tables, or the run
    // was cancelled. When one table could not be opened the other is compared with an empty stand-in
    // of its fields, so that its records still show; missingSide tells which (0 for none).
    std::unique_ptr<Comparison> comparison;
    int missingSide = 0;
    std::array<std::optional<xbase::Notice>, 2> openErrors; // per table: why it could not be opened
    std::optional<KeySuggestion> suggestion; // the key found, whether or not it was used
    std::optional<ComparisonError> error;    // why the comparison could not be run
    // With an error: what the tables that were opened are, so the window still shows them.
    std::array<std::optional<xbase::TableInfo>, 2> refusedTables;
    bool cancelled = false;
};

// Runs the request; progress (may be null) hears of the records read. Once cancelled turns true the
// run ends within moments and the outcome says cancelled.
WindowOutcome runWindowComparison(const WindowRequest& request, Progress* progress,
                                  const std::shared_ptr<const std::atomic<bool>>& cancelled);

} // namespace twinfold::tablefold
