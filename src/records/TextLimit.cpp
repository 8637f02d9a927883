#include "records/TextLimit.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace records {

void limitLength(QPlainTextEdit* box, int maxLength) {
    QTextDocument* doc = box->document();
    QObject::connect(doc, &QTextDocument::contentsChange, box,
                     [doc, maxLength](int position, int /*removed*/, int added) {
                         // setPlainText switches the undo stack off while it fills the
                         // document: that is the program showing a text, not the user typing.
                         if (added <= 0 || !doc->isUndoRedoEnabled()) return;
                         const int excess = doc->characterCount() - 1 - maxLength;
                         if (excess <= 0) return;
                         // Drop the tail of what was just inserted.
                         const int end = std::min(position + added, doc->characterCount() - 1);
                         QTextCursor cursor(doc);
                         cursor.setPosition(std::max(0, end - std::min(excess, added)));
                         cursor.setPosition(end, QTextCursor::KeepAnchor);
                         cursor.removeSelectedText();
                     });
}

} // namespace records
