#include "tablefold/cli/ReportValues.h"
#include "tablefold/cli/Reports.h"
#include "tablefold/engine/ValueEquality.h"

#include <set>

namespace twinfold::tablefold {

namespace {

std::string escaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:1em}table{border-collapse:collapse;margin-bottom:1em}"
    "th,td{border:1px solid #bbb;padding:2px 6px;white-space:pre;vertical-align:top}"
    "th{background:#eee}td.changed{background:#ffd27f}tr.only1 td,tr.deleted2 td{background:#fdd}"
    "tr.only2 td,tr.deleted1 td{background:#dfd}td.absent{background:#f4f4f4}";

std::string tableParagraph(int side, const xbase::TableInfo& info)
{
    return "<p>Table " + std::to_string(side) + ": " + escaped(info.path) + " (" + std::to_string(info.recordCount)
           + " records, " + escaped(info.codePage.name.empty() ? "bytes as stored" : info.codePage.name) + ")</p>\n";
}

} // namespace

void writeHtmlReport(Comparison& comparison, const ReportRequest& request, ReportOutput& out)
{
    const xbase::TableInfo& one = comparison.info(1);
    const xbase::TableInfo& two = comparison.info(2);
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>tablefold: " << escaped(one.path) << " / "
        << escaped(two.path) << "</title><style>" << kStyle << "</style></head><body>\n<h1>tablefold</h1>\n"
        << tableParagraph(1, one) << tableParagraph(2, two);

    const Structure& structure = comparison.structure();
    if (!structure.changes.empty()) {
        out << "<h2>Structure</h2>\n<table><tr><th>field</th><th>change</th><th>table 1</th><th>table 2</th></tr>\n";
        for (const FieldChange& change : structure.changes) {
            const xbase::Field* field1 = changedField(comparison, change, 1);
            const xbase::Field* field2 = changedField(comparison, change, 2);
            out << "<tr><td>" << escaped(field1 ? field1->name : field2->name) << "</td><td>"
                << fieldChangeName(change.kind) << "</td><td>" << (field1 ? fieldDescriptor(*field1) : "")
                << "</td><td>" << (field2 ? fieldDescriptor(*field2) : "") << "</td></tr>\n";
        }
        out << "</table>\n";
    }

    if (!request.summaryOnly && comparison.differenceCount() > 0) {
        const std::vector<FieldPair> columns = reportColumns(comparison);
        out << "<h2>Records</h2>\n<table>\n<tr><th rowspan=\"2\">state</th><th rowspan=\"2\">record 1</th>"
               "<th rowspan=\"2\">record 2</th>";
        for (const FieldPair& column : columns)
            out << "<th colspan=\"2\">" << escaped(columnName(comparison, column)) << "</th>";
        out << "</tr>\n<tr>";
        for (std::size_t c = 0; c < columns.size(); ++c)
            out << "<th>1</th><th>2</th>";
        out << "</tr>\n";
        for (std::uint64_t i = 0; i < comparison.differenceCount(); ++i) {
            const RecordPair pair = comparison.difference(i);
            std::set<int> changed;
            for (const ChangedValue& value : changedValues(comparison, pair))
                changed.insert(value.fields.field2);
            const auto number = [](std::uint32_t r) { return r == kNoRecord ? std::string() : std::to_string(std::uint64_t{r} + 1); };
            out << "<tr class=\"" << pairStateName(pair.state) << "\"><td>" << pairStateName(pair.state) << "</td><td>"
                << number(pair.record1) << "</td><td>" << number(pair.record2) << "</td>";
            for (const FieldPair& column : columns) {
                const auto [value1, value2] = columnValues(comparison, pair, column);
                const bool marked = column.field1 >= 0 && column.field2 >= 0 && changed.count(column.field2);
                const char* cell = marked ? "<td class=\"changed\">" : "<td>";
                const bool has1 = pair.record1 != kNoRecord && column.field1 >= 0;
                const bool has2 = pair.record2 != kNoRecord && column.field2 >= 0;
                out << (has1 ? cell : "<td class=\"absent\">") << escaped(displayText(value1)) << "</td>"
                    << (has2 ? cell : "<td class=\"absent\">") << escaped(displayText(value2)) << "</td>";
            }
            out << "</tr>\n";
        }
        out << "</table>\n";
    }
    out << "<p>Matched by " << (comparison.byKey() ? "key" : "record number") << ". Summary: "
        << summaryText(comparison.summary()) << ".</p>\n</body></html>\n";
}

} // namespace twinfold::tablefold
