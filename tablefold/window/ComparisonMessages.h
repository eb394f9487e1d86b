#pragma once

#include "tablefold/engine/ComparisonError.h"

#include <QString>

#include <string>

// Why a comparison or an export failed, in the window's language: the command line's English
// texts, or Russian ones worded from the codes and their values, as the reader's notices are.
namespace twinfold::tablefold {

QString comparisonErrorText(const ComparisonError& error);
// A report file that could not be written: its path and the system's reason (errno).
QString reportWriteErrorText(const std::string& path, int errorNumber);

} // namespace twinfold::tablefold
