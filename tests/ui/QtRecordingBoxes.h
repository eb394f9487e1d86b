#pragma once

#include "core/MessageBoxes.h"

#include <QList>
#include <QString>

#include <string>

namespace twinfold::test {

// Keeps every box a dialog would have shown, in order, so a test can read them back as Qt texts; the
// logic tests have their own RecordingBoxes with std::string texts.
class QtRecordingBoxes : public MessageBoxes
{
public:
    struct Box
    {
        QString kind, title, text;
    };
    void stop(const std::string& title, const std::string& text) override
    {
        boxes.append({"stop", QString::fromStdString(title), QString::fromStdString(text)});
    }
    void information(const std::string& title, const std::string& text) override
    {
        boxes.append({"information", QString::fromStdString(title), QString::fromStdString(text)});
    }
    QList<Box> boxes;
};

} // namespace twinfold::test
