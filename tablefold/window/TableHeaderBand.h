#pragma once

#include "dbf/Table.h"

#include <QFrame>

class QComboBox;
class QLabel;

// The band over the grid for one table: its path, version, code page (and whether it was guessed),
// record count, the last update the header gives, its memo file, and what went wrong reading it.
// Its code page list reads the table again in another page.
namespace twinfold::tablefold {

class TableHeaderBand : public QFrame
{
    Q_OBJECT
public:
    TableHeaderBand(int side, QWidget* parent = nullptr);

    void showPath(const QString& path);
    void showInfo(const xbase::TableInfo& info);
    // The table could not be read: the reason in place of its facts.
    void showError(const QString& error);
    // The code page the user chose (0: the table's own).
    int chosenCodePage() const;
    void setChosenCodePage(int codePage);
    QString factsText() const;

    // "dBase III (0x03)", "Visual FoxPro (0x30)" ...
    static QString versionName(std::uint8_t version);
    // The code pages offered: the table's own, then the pages of DOS and Windows tables.
    static const std::vector<int>& offeredCodePages();

signals:
    void codePageChosen(int codePage);

private:
    int m_side;
    QLabel* m_title;
    QLabel* m_facts;
    QComboBox* m_codePage;
};

} // namespace twinfold::tablefold
