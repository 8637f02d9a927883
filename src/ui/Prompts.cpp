#include "ui/Prompts.h"

#include <QStringList>

namespace ui {

QString toQtFilter(const QString& filter) {
    QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns =
            parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(' ').trimmed();
        // The dialog reads the patterns from the last brackets; a description that already
        // ends with exactly these patterns is shown as it is.
        const QString bracketed = QStringLiteral("(%1)").arg(patterns);
        out << (description.endsWith(bracketed)
                    ? description
                    : QStringLiteral("%1 %2").arg(description, bracketed));
    }
    return out.join(QStringLiteral(";;"));
}

} // namespace ui
