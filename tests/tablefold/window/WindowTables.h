#pragma once
// Small table pairs for the window's tests, written byte by byte (tests/dbf/TableBytes.h) into a
// temporary folder: a few records each, so that every state of a pair is one record.

#include "dbf/TableBytes.h"
#include "support/TempFolder.h"

#include <string>
#include <vector>

namespace twinfold::test::window {

using xbase::FieldPlan;
using xbase::padded;
using xbase::record;
using xbase::TablePlan;

// ID N 4, NAME C 10, CITY C 8: a record of one table.
inline std::string person(int id, const std::string& name, const std::string& city, bool deleted = false)
{
    std::string number = std::to_string(id);
    number.insert(0, 4 - number.size(), ' ');
    return record({number, padded(name, 10), padded(city, 8)}, deleted);
}

inline TablePlan people(std::vector<std::string> records)
{
    TablePlan plan;
    plan.driver = 0xC9; // cp1251: no guess, no warning
    plan.fields = {{"ID", 'N', 4}, {"NAME", 'C', 10}, {"CITY", 'C', 8}};
    plan.records = std::move(records);
    return plan;
}

// Table 1 and table 2 of one pair, in that folder.
struct TablePair
{
    std::string one, two;
};

// By ID: 1 same, 2 changed (NAME), 3 only in table 1, 4 deleted in table 2, 5 only in table 2, 6 same.
// Table 2 holds them in another order, so that by record number nearly every pair differs.
inline TablePair peoplePair(const TempFolder& folder)
{
    const std::string one = folder.write(
        "one.dbf", xbase::tableBytes(people({person(1, "Anna", "Omsk"), person(2, "Boris", "Tver"),
                                             person(3, "Vera", "Perm"), person(4, "Gleb", "Ufa"),
                                             person(6, "Egor", "Sochi")})));
    const std::string two = folder.write(
        "two.dbf", xbase::tableBytes(people({person(1, "Anna", "Omsk"), person(2, "Boris B", "Tver"),
                                             person(5, "Dina", "Kazan"), person(4, "Gleb", "Ufa", true),
                                             person(6, "Egor", "Sochi")})));
    return {one, two};
}

// A dBase III table with a memo: ID N 4, NOTE M 10, and its DBT file; notes by record.
inline std::string tableWithMemos(const TempFolder& folder, const std::string& name, const std::vector<std::string>& notes)
{
    TablePlan plan;
    plan.version = 0x83;
    plan.driver = 0xC9;
    plan.fields = {{"ID", 'N', 4}, {"NOTE", 'M', 10}};
    std::vector<xbase::MemoBlock> blocks;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const std::uint32_t block = static_cast<std::uint32_t>(1 + i * 4);
        std::string number = std::to_string(i + 1);
        number.insert(0, 4 - number.size(), ' ');
        std::string reference = std::to_string(block);
        reference.insert(0, 10 - reference.size(), ' ');
        plan.records.push_back(record({number, reference}));
        blocks.push_back({block, xbase::dbt3Block(notes[i])});
    }
    const std::string path = folder.write(name + ".dbf", xbase::tableBytes(plan));
    folder.write(name + ".dbt", xbase::memoImage(xbase::littleEndian(1 + notes.size() * 4, 4), 512, blocks));
    return path;
}

} // namespace twinfold::test::window
