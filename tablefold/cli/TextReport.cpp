#include "tablefold/cli/ReportValues.h"
#include "tablefold/cli/Reports.h"
#include "platform/PathText.h"
#include "tablefold/engine/ValueEquality.h"

#include <cstdio>
#include <string>

namespace twinfold::tablefold {

namespace {

// A text in double quotes, so that blanks show, and on one line: the report is read line by line,
// and a memo's own lines (or a quote inside a name) would otherwise read as lines and values of the
// report. Quotes, backslashes and control bytes are written as C writes them; other bytes (UTF-8
// letters) stay as they are.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + '"';
}

// Nothing as "null".
std::string shown(const xbase::Value& value)
{
    switch (value.kind) {
    case xbase::Value::Kind::Null: return "null";
    case xbase::Value::Kind::Text: return quoted(displayText(value));
    case xbase::Value::Kind::Unreadable: return displayText(value) + " (" + value.text + ")";
    default: return displayText(value);
    }
}

std::string tableLine(int side, const xbase::TableInfo& info)
{
    char version[8];
    std::snprintf(version, sizeof version, "0x%02X", info.version);
    std::string codePage = info.codePage.name.empty() ? "bytes as stored" : info.codePage.name;
    if (info.codePage.source == xbase::CodePage::Source::Guessed)
        codePage += " (guessed)";
    else if (info.codePage.source == xbase::CodePage::Source::User)
        codePage += " (given)";
    else if (info.codePage.source == xbase::CodePage::Source::CodePageFile)
        codePage += " (from " + platform::fileNameOf(info.codePage.file) + ")";
    return "Table " + std::to_string(side) + ": " + info.path + " (version " + version + ", " + codePage + ", "
           + std::to_string(info.recordCount) + " records)\n";
}

std::string keyText(const std::vector<NamedValue>& key)
{
    std::string text;
    for (const NamedValue& part : key)
        text += (text.empty() ? "" : ", ") + part.name + "=" + shown(part.value);
    return text;
}

} // namespace

std::string summaryText(const Summary& summary)
{
    return std::to_string(summary.same) + " same, " + std::to_string(summary.changed) + " changed, "
           + std::to_string(summary.only1) + " only in table 1, " + std::to_string(summary.only2) + " only in table 2, "
           + std::to_string(summary.deleted1) + " deleted in table 1, " + std::to_string(summary.deleted2)
           + " deleted in table 2";
}

void writeTextReport(Comparison& comparison, const ReportRequest& request, ReportOutput& out)
{
    const xbase::TableInfo& one = comparison.info(1);
    const xbase::TableInfo& two = comparison.info(2);
    out << tableLine(1, one) << tableLine(2, two);

    const Structure& structure = comparison.structure();
    if (!structure.changes.empty()) {
        out << "Structure:\n";
        for (const FieldChange& change : structure.changes) {
            const xbase::Field* field1 = changedField(comparison, change, 1);
            const xbase::Field* field2 = changedField(comparison, change, 2);
            std::string line = std::string("  ") + fieldChangeName(change.kind) + " " + (field1 ? field1->name : field2->name) + ": ";
            line += field1 ? fieldDescriptor(*field1) : "-";
            line += " -> ";
            line += field2 ? fieldDescriptor(*field2) : "-";
            if (change.kind == FieldChangeKind::Moved)
                line += " (field " + std::to_string(change.fields.field1 + 1) + " -> " + std::to_string(change.fields.field2 + 1) + ")";
            out << line << "\n";
        }
    }
    if (comparison.byKey()) {
        std::string names;
        for (const FieldPair& key : comparison.keyFields())
            names += (names.empty() ? "" : ",") + one.fields[static_cast<std::size_t>(key.field1)].name;
        out << "Matched by key " << names << ".";
        if (comparison.repeatedKeys(1) || comparison.repeatedKeys(2))
            out << " Repeated key values: " << std::to_string(comparison.repeatedKeys(1)) << " in table 1, "
                << std::to_string(comparison.repeatedKeys(2)) << " in table 2, paired in record order.";
        out << "\n";
    } else {
        out << "Matched by record number.\n";
    }
    if (request.suggestion) {
        std::string names;
        for (const std::string& name : request.suggestion->fields)
            names += (names.empty() ? "" : ",") + name;
        out << "Suggested key: --key " << names << " (non-empty and unique in both tables"
            << (request.suggestion->expression.empty() ? "" : "; index key " + request.suggestion->expression) << ").\n";
    }

    if (!request.summaryOnly) {
        for (std::uint64_t i = 0; i < comparison.differenceCount(); ++i) {
            const RecordPair pair = comparison.difference(i);
            std::string head = std::string(pairStateName(pair.state)) + " ";
            head += comparison.byKey() ? "key " + keyText(keyValues(comparison, pair)) + ", " + recordNumbers(pair)
                                       : recordNumbers(pair);
            if (pair.state == PairState::Only1 || pair.state == PairState::Only2) {
                const int side = pair.state == PairState::Only1 ? 1 : 2;
                out << head << ": " << keyText(recordValues(comparison, side, side == 1 ? pair.record1 : pair.record2))
                    << "\n";
                continue;
            }
            out << head << "\n";
            for (const ChangedValue& changed : changedValues(comparison, pair))
                out << "  " << changed.name << ": " << shown(changed.one) << " -> " << shown(changed.two) << "\n";
        }
    }
    out << "Summary: " << summaryText(comparison.summary()) << ".\n";
}

} // namespace twinfold::tablefold
