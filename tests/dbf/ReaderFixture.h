#pragma once

#include "TableBytes.h"
#include "dbf/Table.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace twinfold::test::xbase {

using twinfold::xbase::Field;
using twinfold::xbase::OpenOptions;
using twinfold::xbase::Table;
using twinfold::xbase::TableInfo;
using twinfold::xbase::Value;
using Kind = twinfold::xbase::Value::Kind;

// Tables written into a temporary folder and opened with the reader.
class ReaderTest : public ::testing::Test
{
protected:
    std::unique_ptr<Table> open(const std::string& name, const std::string& bytes, OpenOptions options = {})
    {
        m_error.clear();
        return Table::open(m_folder.write(name, bytes), options, m_error);
    }
    std::unique_ptr<Table> open(const TablePlan& plan, OpenOptions options = {})
    {
        return open("t.dbf", tableBytes(plan), options);
    }
    std::string memo(const std::string& name, const std::string& bytes) { return m_folder.write(name, bytes); }

    // The values of a record, in field order.
    static std::vector<Value> values(Table& table, std::uint64_t index)
    {
        const std::string_view record = table.record(index);
        std::vector<Value> out;
        for (const Field& field : table.info().fields)
            out.push_back(table.value(field, record));
        return out;
    }
    static bool warned(const TableInfo& info, const std::string& part)
    {
        return std::any_of(info.warnings.begin(), info.warnings.end(),
                           [&](const std::string& w) { return w.find(part) != std::string::npos; });
    }
    static std::string warnings(const TableInfo& info)
    {
        std::string all;
        for (const std::string& w : info.warnings)
            all += w + "\n";
        return all;
    }

    TempFolder m_folder;
    std::string m_error;
};

inline const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Null:
        return "Null";
    case Kind::Text:
        return "Text";
    case Kind::Number:
        return "Number";
    case Kind::Date:
        return "Date";
    case Kind::DateTime:
        return "DateTime";
    case Kind::Logical:
        return "Logical";
    case Kind::Bytes:
        return "Bytes";
    case Kind::Unreadable:
        return "Unreadable";
    }
    return "?";
}

// A value as one line: its kind and its text, logical or bytes.
inline std::string shown(const Value& value)
{
    std::string out = kindName(value.kind);
    switch (value.kind) {
    case Kind::Logical:
        return out + " " + (value.logical ? "true" : "false");
    case Kind::Bytes:
        return out + " " + value.bytes;
    case Kind::Unreadable:
        return out + " " + value.text;
    case Kind::Null:
        return out;
    default:
        return out + " " + value.text;
    }
}

} // namespace twinfold::test::xbase
