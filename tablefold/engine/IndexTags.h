#pragma once

#include <string>
#include <vector>

// The key expressions of the index files that lie beside a table: the tags of its structural compound
// index (the table's name with .cdx in place of .dbf, or .cdx added to it, in any letter case) and the
// key of every Clipper .ntx file in its folder (those named after the table first). Only the pages
// needed are read, and only read.
namespace twinfold::tablefold {

std::vector<std::string> indexKeyExpressions(const std::string& tablePath);

// The key expression of an .ntx file's header (the bytes of the file, its root page among them); empty
// when they are no whole, consistent header.
std::string ntxKeyExpression(const std::string& header);
// The key expressions of the tags of a .cdx file's bytes, in the order of its tag list, which is
// walked from its root to the tags' headers; none when the file is damaged on the way.
std::vector<std::string> cdxKeyExpressions(const std::string& bytes);

// The fields of a plain-field expression ("CODE", "NAME+CITY", "CUSTOMER->CODE", blanks anywhere),
// upper-cased; empty when it is anything else (a function, a constant, an operator but +).
std::vector<std::string> plainFields(const std::string& expression);

} // namespace twinfold::tablefold
