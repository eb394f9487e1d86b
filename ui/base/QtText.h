#pragma once

#include <QString>
#include <string>

namespace twinfold {

// The engine speaks UTF-8 std::string; the windows speak QString.
inline QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}
inline std::string ss(const QString& text)
{
    return text.toStdString();
}
// Engine texts carry CR LF; a label or box shows a plain line feed.
QString displayText(const std::string& text);

} // namespace twinfold
