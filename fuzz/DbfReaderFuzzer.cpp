// Tables and memo files come from anywhere: other programs, other systems, damaged disks. Whatever
// the bytes, the reader opens them or says why not, never reads past the file, and every value of
// every record it counts can be read.
//
// Input: a 4-byte little-endian length n, n bytes of table file, the rest memo file (laid beside the
// table as .dbt, .fpt and .smt, so that every version byte finds the memo it calls for).

#include "FuzzFolder.h"
#include "FuzzInput.h"
#include "dbf/Table.h"
#include "platform/Codepage.h"

using namespace twinfold;
using namespace twinfold::xbase;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::TableAndMemo files;
    if (!fuzz::splitTableAndMemo(data, size, files))
        return 0;
    const std::string table = fuzz::folder().write("t.dbf", files.table);
    for (const char* name : {"t.dbt", "t.fpt", "t.smt"})
        fuzz::folder().write(name, files.memo);

    std::string error;
    const std::unique_ptr<Table> opened = Table::open(table, {}, error);
    if (!opened) {
        check(!error.empty());
        return 0;
    }
    const TableInfo& info = opened->info();
    // Only what the file holds is counted and laid out.
    check(info.recordLength > 0);
    check(info.headerLength + info.recordCount * info.recordLength <= files.table.size());
    for (const Field& field : info.fields) {
        check(field.offset >= 1 && field.offset + std::uint64_t(field.length) <= info.recordLength);
        check(platform::isValidUtf8(field.name));
    }
    check(platform::isValidUtf8(info.codePage.name));
    for (std::uint64_t r = 0; r < info.recordCount; ++r) {
        const std::string_view record = opened->record(r);
        check(record.size() == info.recordLength);
        for (const Field& field : info.fields) {
            const Value value = opened->value(field, record);
            if (value.kind == Value::Kind::Text)
                check(platform::isValidUtf8(value.text));
            if (value.kind == Value::Kind::Unreadable)
                check(!value.text.empty());
        }
    }
    check(opened->record(info.recordCount).empty());
    return 0;
}
