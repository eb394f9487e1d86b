#pragma once

#include "dbf/Table.h"

#include <QString>

// The table reader's warnings and reasons in the window's language: its English texts as the
// command line gives them, or Russian ones worded from the codes and their values.
namespace twinfold::tablefold {

QString noticeText(const xbase::Notice& notice);
// The system's reason for an error number (errno, as the reader's notices carry it as text) in the
// window's language.
QString systemReasonText(const std::string& errorNumber);
// One of the table's warnings (info.notices); the one of its memo values names the memo file's problem.
QString warningText(const xbase::TableInfo& info, const xbase::Notice& warning);

} // namespace twinfold::tablefold
