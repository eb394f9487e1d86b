#include "dbf/FilesBesideTable.h"

#include "platform/Codepage.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"

#include <algorithm>

namespace twinfold::xbase {

FilesBesideTable::FilesBesideTable(const std::string& tablePath)
    : m_folder(platform::folderOf(tablePath)),
      m_stem(platform::nameWithoutExtension(platform::fileNameOf(tablePath))),
      m_names(platform::folderEntriesAsListed(m_folder.empty() ? "." : m_folder))
{
}

std::string FilesBesideTable::find(const std::string& extension) const
{
    const std::string wanted = m_stem + extension;
    if (std::find(m_names.begin(), m_names.end(), wanted) != m_names.end())
        return platform::joinPath(m_folder, wanted);
    std::string best;
    for (const std::string& name : m_names)
        if (platform::equalIgnoringCase(name, wanted) && (best.empty() || name < best))
            best = name;
    return best.empty() ? std::string() : platform::joinPath(m_folder, best);
}

} // namespace twinfold::xbase
