#pragma once

#include <string>

namespace twinfold {

// The program's message boxes. The windows show them (on top of other windows); tests answer them.
// Texts carry CR LF line breaks.
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    // Stop icon, OK button.
    virtual void stop(const std::string& title, const std::string& text) = 0;
    // Information icon, OK button.
    virtual void information(const std::string& title, const std::string& text) = 0;
};

} // namespace twinfold
