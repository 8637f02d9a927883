#pragma once

#include <QStringList>

namespace db {

class Database;

// The upgrade step the open database needs (2, 3 or 4), 0 when it is current.
// A database that cannot be read at all counts as needing step 2.
int Check_Version(Database& db);

// The statements of one upgrade step, in order; none for any other step number.
QStringList upgradeStatements(int step);

// Runs one step's statements in order and stops at the first failure (DbError).
// Statements that ran before the failure stay applied.
void applyUpgradeStep(Database& db, int step);

} // namespace db
