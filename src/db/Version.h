#pragma once

#include <QStringList>

namespace db {

class Database;

// The upgrade step the open database needs (2 to 6), 0 when it is current.
// No database open counts as needing step 2. A catalogue that cannot be read (locked, damaged)
// throws the engine's error: it says nothing of the layout.
int Check_Version(Database& db);

// The statements of one upgrade step, in order; none for any other step number.
QStringList upgradeStatements(int step);

// Runs one step's statements in order and stops at the first failure (DbError).
// Statements that ran before the failure stay applied.
void applyUpgradeStep(Database& db, int step);

// Steps from this one on only add tables and columns to a layout this program wrote itself,
// so start-up applies them without asking; older layouts are upgraded a step a click.
inline constexpr int kFirstSilentStep = 5;
bool upgradesSilently(int step);

// Applies every step the database needs, all or nothing. Every needed step must upgrade
// silently; otherwise nothing is applied and a DbError says which step is needed.
void upgradeToCurrent(Database& db);

} // namespace db
