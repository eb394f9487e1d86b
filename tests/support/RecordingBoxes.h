#pragma once

#include "core/MessageBoxes.h"

#include <string>
#include <vector>

namespace twinfold::test {

// Keeps every box the code under test would have shown, in order, instead of showing it.
class RecordingBoxes : public MessageBoxes
{
public:
    struct Box
    {
        std::string kind, title, text;
    };
    void stop(const std::string& title, const std::string& text) override
    {
        boxes.push_back({"stop", title, text});
    }
    void information(const std::string& title, const std::string& text) override
    {
        boxes.push_back({"information", title, text});
    }
    std::vector<Box> boxes;
};

} // namespace twinfold::test
