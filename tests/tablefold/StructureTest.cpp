// The structure comparison: fields matched by name without case, each change with both descriptors.
#include "tablefold/engine/Structure.h"

#include <gtest/gtest.h>

namespace twinfold::tablefold {
namespace {

xbase::TableInfo tableOf(const std::vector<xbase::Field>& fields)
{
    xbase::TableInfo info;
    std::uint32_t offset = 1;
    for (xbase::Field field : fields) {
        field.offset = offset;
        offset += field.length;
        info.fields.push_back(field);
    }
    return info;
}

xbase::Field field(const char* name, char type = 'C', std::uint32_t length = 10, std::uint8_t decimals = 0)
{
    xbase::Field f;
    f.name = name;
    f.type = type;
    f.length = length;
    f.decimals = decimals;
    return f;
}

// Each change as "change NAME".
std::vector<std::string> changes(const xbase::TableInfo& one, const xbase::TableInfo& two,
                                 const std::vector<std::string>& ignored = {})
{
    std::vector<std::string> lines;
    for (const FieldChange& change : compareStructure(one, two, ignored).changes) {
        const std::string& name = change.fields.field1 >= 0 ? one.fields[static_cast<std::size_t>(change.fields.field1)].name
                                                            : two.fields[static_cast<std::size_t>(change.fields.field2)].name;
        lines.push_back(std::string(fieldChangeName(change.kind)) + " " + name);
    }
    return lines;
}

TEST(StructureTest, ChangesOfTheFields)
{
    xbase::Field nullFlags = field("_NullFlags", '0', 1);
    nullFlags.flags = 0x01;
    struct Row
    {
        const char* name;
        std::vector<xbase::Field> one, two;
        std::vector<std::string> ignored;
        std::vector<std::string> expected;
    };
    const std::vector<Row> rows = {
        {"same", {field("A"), field("B", 'N', 5)}, {field("A"), field("B", 'N', 5)}, {}, {}},
        {"names without case", {field("Name")}, {field("NAME")}, {}, {}},
        {"added and removed", {field("A"), field("OLD")}, {field("A"), field("NEW")}, {}, {"added NEW", "removed OLD"}},
        {"retyped", {field("A", 'C', 8)}, {field("A", 'N', 8)}, {}, {"retyped A"}},
        {"resized", {field("A", 'C', 8), field("B", 'N', 8, 2)}, {field("A", 'C', 9), field("B", 'N', 8, 3)}, {},
         {"resized A", "resized B"}},
        {"retyped takes the new size along", {field("A", 'C', 8)}, {field("A", 'D', 8)}, {}, {"retyped A"}},
        {"one moved to the front", {field("A"), field("B"), field("C"), field("D")},
         {field("D"), field("A"), field("B"), field("C")}, {}, {"moved D"}},
        {"an added field moves none", {field("A"), field("B")}, {field("NEW"), field("A"), field("B")}, {},
         {"added NEW"}},
        {"two swapped: one moved", {field("A"), field("B")}, {field("B"), field("A")}, {}, {"moved B"}},
        {"ignored fields take no part", {field("A"), field("OLD")}, {field("A", 'N', 3)}, {"a", "old"}, {}},
        {"system fields take no part", {field("A"), nullFlags}, {field("A")}, {}, {}},
        {"duplicates pair in order", {field("A", 'C', 3), field("A", 'C', 4)}, {field("A", 'C', 3), field("A", 'C', 5)},
         {}, {"resized A"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(changes(tableOf(row.one), tableOf(row.two), row.ignored), row.expected) << row.name;
}

TEST(StructureTest, CommonFieldsGoInTable2sOrderWithBothIndices)
{
    const xbase::TableInfo one = tableOf({field("A"), field("B"), field("GONE"), field("C")});
    const xbase::TableInfo two = tableOf({field("C"), field("NEW"), field("a"), field("B")});
    const Structure structure = compareStructure(one, two, {});
    ASSERT_EQ(structure.common.size(), 3u);
    EXPECT_EQ(structure.common[0].field1, 3); // C
    EXPECT_EQ(structure.common[0].field2, 0);
    EXPECT_EQ(structure.common[1].field1, 0); // A
    EXPECT_EQ(structure.common[1].field2, 2);
    EXPECT_EQ(structure.common[2].field1, 1); // B
    EXPECT_EQ(structure.common[2].field2, 3);
    EXPECT_EQ(findField(two, "new"), 1);
    EXPECT_EQ(findField(two, "GONE"), -1);
}

} // namespace
} // namespace twinfold::tablefold
