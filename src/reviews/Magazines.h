#pragma once

#include <QString>

namespace reviews {

// "Crash: ", "Sinclair User: ", "Your Spectrum: ", "Your Sinclair: ": the start of every
// caption that names an issue. Magazine numbers 1 to 4; anything else gives an empty text.
inline QString magazineLabel(int magazine) {
    switch (magazine) {
    case 1:
        return QStringLiteral("Crash: ");
    case 2:
        return QStringLiteral("Sinclair User: ");
    case 3:
        return QStringLiteral("Your Spectrum: ");
    case 4:
        return QStringLiteral("Your Sinclair: ");
    }
    return {};
}

// The two issue entries that mean "no issue set"; compared exactly, case and all.
inline bool isUnsetIssue(const QString& issue) {
    return issue == QLatin1String("Not Known") || issue == QLatin1String("Not Reviewed");
}

} // namespace reviews
