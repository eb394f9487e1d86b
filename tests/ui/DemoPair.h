#pragma once

#include "WindowFixture.h"

#include <QDir>
#include <QString>

#include <cstdint>
#include <string>

namespace twinfold::test {

inline constexpr std::int64_t kDemoOld = 1459500000;        // 1 April 2016, around 08:40 UTC
inline constexpr std::int64_t kDemoNew = kDemoOld + 3600; // an hour later

// The demo pair, configured as the folders and project of the next start: newer in 1, newer in 2,
// equal, only in 1, only in 2, missing in both, a Cyrillic name and a table file. The equal pair has
// the same time; equalContent2 is the second copy's content, which may differ in size from "same".
inline void writeDemoPair(const WindowFixture& f, int language = 2, const std::string& equalContent2 = "same")
{
    f.writeFile("p1/newer1.prg", "one new", kDemoNew);
    f.writeFile("p2/newer1.prg", "two old", kDemoOld);
    f.writeFile("p1/newer2.prg", "one old", kDemoOld);
    f.writeFile("p2/newer2.prg", "two new", kDemoNew);
    f.writeFile("p1/equal.prg", "same", kDemoOld);
    f.writeFile("p2/equal.prg", equalContent2, kDemoOld);
    f.writeFile("p1/only1.prg", "only one", kDemoOld);
    f.writeFile("p2/only2.ch", "only two", kDemoOld);
    f.writeFile("p1/привет.prg", "cyrillic", kDemoNew);
    f.writeFile("p2/привет.prg", "cyrillic old", kDemoOld);
    f.writeFile("p1/data/items.dbf", "dbf", kDemoNew);
    QDir().mkpath(QString::fromStdString(f.path("p2/data")));
    f.writeProject({"newer1.prg", "newer2.prg", "equal.prg", "only1.prg", "only2.ch", "missing.prg", "привет.prg",
                    "data/items.dbf"});
    f.configure(f.folder1(), f.folder2(), f.path("p1/demo.hbp"), language);
}

} // namespace twinfold::test
