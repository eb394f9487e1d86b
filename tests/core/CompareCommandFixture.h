#pragma once
// The program installed as <tmp>/app/twinfold with two project folders beside it, for the settings
// checks and the Compare command.
#include "config/Configuration.h"
#include "core/CompareCommand.h"
#include "support/RecordingBoxes.h"
#include "support/TempFolder.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace twinfold {

using test::RecordingBoxes;
using test::TempFolder;

class NoPictures : public FileTypePictures
{
public:
    std::int64_t ICON_EXEREAD(const std::string&) override { return 0; }
    std::int64_t BMPFROMICON(std::int64_t) override { return 0; }
    void destroyIcon(std::int64_t) override {}
    void deleteBitmap(std::int64_t) override {}
};

class RecordingHooks : public CompareHooks
{
public:
    void disableCommands() override { calls.push_back("disable"); }
    void enableCommands() override { calls.push_back("enable"); }
    std::vector<std::string> calls;
};

// The program installed as <tmp>/app/twinfold, with two project folders beside it.
class CompareCommandTest : public ::testing::Test
{
protected:
    CompareCommandTest() : m_configuration(m_folder.folder("app") + "/twinfold")
    {
        m_one = m_folder.folder("one");
        m_two = m_folder.folder("two");
    }

    void settings(const std::string& project, const std::string& one, const std::string& two,
                  const std::array<bool, 7>& switches = {true, true, true, true, true, true, true})
    {
        SettingsRecord record;
        record.folder1 = one;
        record.folder2 = two;
        record.projectFile = project;
        record.switches = switches;
        m_configuration.MYCONFIGSAVE(record, m_boxes);
        m_boxes.boxes.clear();
    }

    bool compare(int nPubLang)
    {
        CompareContext context{
            m_configuration.MYCONFIGLOAD(), m_table, m_pictures, m_boxes, m_hooks, nPubLang};
        return CHECKPATHPROJECT(context);
    }

    // The one stop box the check showed, titled "Stop", with nothing else touched.
    std::string refusal(int nPubLang)
    {
        EXPECT_FALSE(compare(nPubLang));
        EXPECT_TRUE(m_hooks.calls.empty());
        EXPECT_FALSE(m_table.isOpen());
        if (m_boxes.boxes.size() != 1)
            return "<" + std::to_string(m_boxes.boxes.size()) + " boxes>";
        const auto box = m_boxes.boxes.front();
        m_boxes.boxes.clear();
        EXPECT_EQ(box.kind, "stop");
        EXPECT_EQ(box.title, "Stop");
        return box.text;
    }

    TempFolder m_folder;
    Configuration m_configuration;
    std::string m_one, m_two;
    RecordingBoxes m_boxes;
    RecordingHooks m_hooks;
    NoPictures m_pictures;
    WorkTable m_table;
};

} // namespace twinfold
