#pragma once

#include "dbf/FilesBesideTable.h"

#include <optional>
#include <string>
#include <string_view>

// The .cpg file beside a shapefile's table: one line naming the code page of its texts ("UTF-8",
// "1252", "ANSI 1251", "ISO-8859-1", "CP866" ...), which such tables' driver byte often leaves 0.
namespace twinfold::xbase {

// The code page a .cpg's text names, by its Windows number (65001 UTF-8, 28591 ISO-8859-1, 28595
// ISO-8859-5 ...); 0 when the text names none the reader can tell.
int codePageOfCpgText(std::string_view text);

struct CodePageFile
{
    std::string path;
    std::string text;  // its line, blanks and a byte-order mark taken off, printable ASCII only
    int codePage = 0;  // codePageOfCpgText of it
};

// The table's .cpg, found as its memo file is; nothing when there is none or it cannot be read.
std::optional<CodePageFile> readCodePageFile(const FilesBesideTable& beside);

} // namespace twinfold::xbase
