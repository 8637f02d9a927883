#pragma once

class QPlainTextEdit;

namespace records {

// The length limit of the multi-line boxes (keys, notes, reviews).
constexpr int kLongTextLimit = 65535;

// Keeps what the user types or pastes into the box within `maxLength` characters, the way a
// one-line box's limit does. Text the program puts there itself is shown whole, so a longer
// stored text is never cut by merely showing it.
void limitLength(QPlainTextEdit* box, int maxLength);

} // namespace records
