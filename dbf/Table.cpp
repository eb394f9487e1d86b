#include "dbf/Table.h"

namespace twinfold::xbase {

std::unique_ptr<Table> Table::open(const std::string& path, const OpenOptions&, std::string& error)
{
    error = "not a table: " + path;
    return nullptr;
}

} // namespace twinfold::xbase
