#include "tablefold/cli/ReportValues.h"
#include "tablefold/cli/Reports.h"
#include "tablefold/engine/ValueEquality.h"

#include <set>

// daff's highlighter format: a first column of actions ("!" the column changes, "@@" the header,
// "+++" a record only in table 2, "---" one only in table 1, "->" a changed one, whose changed cells
// hold "old->new"). daff has no deletion mark: a record marked deleted in table 2 alone is shown as
// gone from table 2 ("---", table 1's values), one marked in table 1 alone as new in it ("+++").
namespace twinfold::tablefold {

namespace {

std::string csvCell(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

void writeRow(ReportOutput& out, const std::vector<std::string>& cells)
{
    // Appended part by part: GCC 12 at -O3 takes a chain of + for overlapping copies (-Wrestrict).
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i)
            line += ',';
        line += csvCell(cells[i]);
    }
    out << line << "\r\n";
}

// daff's arrow, longer when a value holds it already, so the cell still splits in one way only.
std::string arrowFor(const std::string& one, const std::string& two)
{
    std::size_t dashes = 1;
    const auto arrowOf = [](std::size_t count) { return std::string(count, '-') + '>'; };
    while (one.find(arrowOf(dashes)) != std::string::npos || two.find(arrowOf(dashes)) != std::string::npos)
        ++dashes;
    return arrowOf(dashes);
}

} // namespace

void writeCsvReport(Comparison& comparison, const ReportRequest& request, ReportOutput& out)
{
    const std::vector<FieldPair> columns = reportColumns(comparison);
    const Structure& structure = comparison.structure();
    if (!structure.changes.empty()) {
        std::vector<std::string> schema{"!"};
        for (const FieldPair& column : columns) {
            const char* mark = "";
            for (const FieldChange& change : structure.changes)
                if (change.fields.field1 == column.field1 && change.fields.field2 == column.field2) {
                    if (change.kind == FieldChangeKind::Added)
                        mark = "+++";
                    else if (change.kind == FieldChangeKind::Removed)
                        mark = "---";
                    else if (change.kind == FieldChangeKind::Moved)
                        mark = ":";
                }
            schema.push_back(mark);
        }
        writeRow(out, schema);
    }
    std::vector<std::string> header{"@@"};
    for (const FieldPair& column : columns)
        header.push_back(columnName(comparison, column));
    writeRow(out, header);
    if (request.summaryOnly)
        return;

    for (std::uint64_t i = 0; i < comparison.differenceCount(); ++i) {
        const RecordPair pair = comparison.difference(i);
        std::set<int> changed; // table 2's fields
        for (const ChangedValue& value : changedValues(comparison, pair))
            changed.insert(value.fields.field2);
        // Which side's values a whole row shows.
        int side = 0;
        if (pair.state == PairState::Only1 || pair.state == PairState::Deleted2)
            side = 1;
        else if (pair.state == PairState::Only2 || pair.state == PairState::Deleted1)
            side = 2;
        std::vector<std::pair<std::string, std::string>> texts;
        std::string arrow = "->";
        for (const FieldPair& column : columns) {
            const auto [one, two] = columnValues(comparison, pair, column);
            texts.emplace_back(displayText(one), displayText(two));
            if (side == 0 && changed.count(column.field2)) {
                const std::string needed = arrowFor(texts.back().first, texts.back().second);
                if (needed.size() > arrow.size())
                    arrow = needed;
            }
        }
        std::vector<std::string> row{side == 1 ? "---" : side == 2 ? "+++" : arrow};
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const FieldPair& column = columns[c];
            const auto& [text1, text2] = texts[c];
            if (side == 1)
                row.push_back(text1);
            else if (side == 2)
                row.push_back(text2);
            else if (column.field1 >= 0 && column.field2 >= 0 && changed.count(column.field2))
            {
                std::string cell = text1;
                cell += arrow;
                cell += text2;
                row.push_back(std::move(cell));
            }
            else
                row.push_back(column.field2 >= 0 ? text2 : text1);
        }
        writeRow(out, row);
    }
}

} // namespace twinfold::tablefold
