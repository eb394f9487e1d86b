#pragma once

#include <string>

namespace twinfold {

// Key-value access to the configuration file, key by key, the file opened and closed by every call.
// Sections and keys match without regard to case; values come back trimmed and without one pair of
// enclosing quotes; a missing file, section or key, or an empty value, gives the default. Writes
// keep CR LF and Windows-1251, append new sections at the end and new keys at the end of their
// section, and replace values in place. A file that is valid UTF-8 (edited by hand) is read as UTF-8.
// A section, key or value holding a line break is not written (false).
std::string GETINI(const std::string& section, const std::string& key, const std::string& defaultValue,
                   const std::string& file);
bool WRITEINI(const std::string& section, const std::string& key, const std::string& value,
              const std::string& file);

// Numbers as the configuration reads them: leading blanks, a sign, digits, an optional fraction; the
// rest ignored; 0 when the text does not begin with a number. Whole part returned.
long long iniNumber(const std::string& text);

} // namespace twinfold
