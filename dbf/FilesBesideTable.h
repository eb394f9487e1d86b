#pragma once

#include <string>
#include <vector>

// The files that belong to a table and lie beside it under its stem (its memo file, its .cpg):
// found as xBase programs on Windows find them, the exact name first, else letter case aside.
namespace twinfold::xbase {

class FilesBesideTable
{
public:
    // Reads the table's folder once.
    explicit FilesBesideTable(const std::string& tablePath);

    // The table's name without its extension ("PEOPLE" of "PEOPLE.DBF").
    const std::string& stem() const { return m_stem; }
    // The path of stem + extension (".dbt"), the exact name first, else the first name in byte order
    // that matches it letter case aside; empty when there is none.
    std::string find(const std::string& extension) const;

private:
    std::string m_folder;
    std::string m_stem;
    std::vector<std::string> m_names;
};

} // namespace twinfold::xbase
