#include "core/SharedText.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

// One folder's text shared by many rows: every copy reads the text for as long as it lives, and the
// text goes with the last holder. A holder counted once too few frees it under a living copy, once
// too many never frees it: the sanitizer build sees both.
using namespace twinfold;

TEST(SharedTextSupply, CopiesOutliveTheSupplyAndTheFirstText)
{
    std::vector<SharedText> rows;
    {
        SharedTextSupply supply;
        EXPECT_EQ(supply.take().str(), ""); // nothing to hand out yet
        supply.reset(SharedText(std::string("/home/user/project one/")));
        for (int i = 0; i < 700; ++i) // past two batches of counted holders
            rows.push_back(supply.take());
        supply.reset(SharedText(std::string("/home/user/project two/"))); // the first batch's rest given back
        for (int i = 0; i < 300; ++i)
            rows.push_back(supply.take());
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        ASSERT_EQ(rows[i].str(), i < 700 ? "/home/user/project one/" : "/home/user/project two/") << i;
    // Copies of copies count as any other holder.
    const SharedText kept = rows[5];
    rows.clear();
    EXPECT_EQ(kept.str(), "/home/user/project one/");
}

TEST(SharedTextSupply, ThreadsHandingOutOneTextAtOnce)
{
    const SharedText folder(std::string("/srv/share/sub/"));
    std::vector<std::vector<SharedText>> made(8);
    std::vector<std::thread> threads;
    for (std::vector<SharedText>& rows : made)
        threads.emplace_back([&folder, &rows] {
            SharedTextSupply supply;
            supply.reset(folder);
            for (int i = 0; i < 1000; ++i)
                rows.push_back(supply.take());
        });
    for (std::thread& thread : threads)
        thread.join();
    for (const std::vector<SharedText>& rows : made)
        for (const SharedText& row : rows)
            ASSERT_EQ(row.str(), "/srv/share/sub/");
}
