#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace twinfold {

// Base font size S for a screen height and the large-fonts flag: the pure rule behind MODESIZEFONT.
int modeSizeFont(int screenHeight, bool largeFonts);
// S for the primary screen.
int MODESIZEFONT();
// The display runs at 120 logical pixels per inch (horizontal), exactly.
bool LARGEFONTS();

int screenWidth();
int screenHeight();
int logicalDpiX();
int logicalDpiY();
// Screen height minus the height of its available area: what panels and docks take off the top and
// bottom. A dock at the left or right edge takes no height, so it counts 0; 0 when there is no screen.
int taskbarHeight();
int horizontalScrollBarHeight();
int verticalScrollBarWidth();
int GETCLIENTWIDTH(const QWidget* window);
int GETCLIENTHEIGHT(const QWidget* window);

// Fonts are sized in points as the program thinks of them, and made with a pixel size of
// points x vertical logical dpi / 72, rounded: the em height, which is what a negative font height
// asks for on Windows. A pixel size keeps texts of the same S equally tall on every platform, where a
// point size would be left to the platform's own dpi rounding.
int pointsToPixels(int points);
int pixelsToPoints(int pixels);
QFont makeFont(const QString& face, int points, bool bold = false, bool italic = false,
               bool underline = false, bool strikeOut = false);

// The face and size that a window or control naming no font uses. Before the table window sets them
// ("Tahona" at S), they are the application's font.
void setDefaultFont(const QString& face, int points);
QString defaultFontFace();
int defaultFontSize();

// Width in pixels of a text in a plain font of that face and size; missing face or size take the
// defaults above.
int GETTXTWIDTH(const QString& text, std::optional<int> points = {}, std::optional<QString> face = {});
// The text is that many capital letters "A".
int GETTXTWIDTH(int letterCount, std::optional<int> points = {}, std::optional<QString> face = {});
// No text: "AA" in the default face and size.
int GETTXTWIDTH();

// The font, made smaller pixel by pixel (down to half its size) until every one of the texts is at
// most width pixels wide in it; unchanged when they fit already.
QFont fontFittingWidth(QFont font, const QStringList& texts, int width);

// A font as the grid's information items describe it.
struct FontDescription
{
    QString face;
    int size = 0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int angle = 0; // degrees

    bool operator==(const FontDescription&) const = default;
};

FontDescription describeFont(const QFont& font);
// The description of a font that has no name of its own: the default face and size, all plain.
FontDescription defaultFontDescription();
// {"Times New Roman", 16, .F., .F., .F., .F., 0}
QString fontDescriptionText(const FontDescription& description);

} // namespace twinfold
