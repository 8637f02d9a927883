/*
 * Lets a test make one statement of the program's catalogue connection fail with an interrupt, and
 * records what that connection runs. The constructor registers watch as an SQLite auto-extension,
 * so each connection opened afterwards gets traced as its trace callback. The callbacks are static
 * and get only the connection as context, so they share one file-static State with the object.
 * Only statements of general::connection() are counted, and only while counting is on. record,
 * failAt and failFirst each reset that State and start counting, and stop ends counting but keeps
 * what was recorded.
 */
#include "support/StatementFaults.h"

#include "db/Database.h"
#include "shell/General.h"

#include <QHash>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testing_support {

struct StatementFaults::State {
    bool counting = false;
    int target = -1;    // the statement to fail
    int afterRows = 0;  // at its start, or after this many rows
    QString targetText; // or the first holding this text
    QStringList texts;
    std::vector<int> rows;
    // One QHash entry per prepared statement; a rerun statement gets a new number, and its later
    // rows count towards that new number.
    QHash<sqlite3_stmt*, int> started; // each statement's last number
    // Set when the statement to fail starts; used to pick it out in the row events that follow.
    sqlite3_stmt* failing = nullptr;
    bool failed = false;
};

namespace {
// Static because SQLite calls watch and traced without any object; null outside a
// StatementFaults's lifetime.
StatementFaults::State* state = nullptr;
} // namespace

StatementFaults::StatementFaults() {
    EXPECT_EQ(state, nullptr) << "one StatementFaults at a time";
    state = new State;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&StatementFaults::watch));
}

StatementFaults::~StatementFaults() {
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&StatementFaults::watch));
    // Connections opened meanwhile keep the hook: it does nothing once the state is gone.
    delete state;
    state = nullptr;
}

int StatementFaults::watch(sqlite3* db, char**, const void*) {
    // The connection itself is passed as the context so that traced can tell the program's
    // connection from any other, such as a test's own connection.
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, &StatementFaults::traced, db);
    return SQLITE_OK;
}

int StatementFaults::traced(unsigned type, void* context, void* p, void* x) {
    auto* db = static_cast<sqlite3*>(context);
    // Returns early in three cases: once the object is gone, while not counting, and for other
    // connections.
    if (!state || !state->counting || db != general::connection().handle()) return 0;
    auto* stmt = static_cast<sqlite3_stmt*>(p);
    if (type == SQLITE_TRACE_STMT) {
        const char* text = static_cast<const char*>(x);
        // Trigger bodies are traced with text that begins with "--"; skipping them keeps the
        // numbering to the statements the program runs.
        if (text && text[0] == '-' && text[1] == '-') return 0; // a trigger's part
        // Numbers start at 0 after each reset: the third statement after failAt gets number 2.
        const int number = int(state->texts.size());
        state->texts << QString::fromUtf8(sqlite3_sql(stmt));
        state->rows.push_back(0);
        state->started.insert(stmt, number);
        // With no text, matching is by number; record passes -1, which no statement gets. With a
        // text, the check on failing limits it to the first statement that holds the text.
        const bool chosen =
            state->targetText.isEmpty()
                ? number == state->target
                : !state->failing && state->texts.last().contains(state->targetText);
        if (!chosen) return 0;
        state->failing = stmt;
        // An afterRows of 0 interrupts before any row is given.
        if (state->afterRows == 0) {
            state->failed = true;
            sqlite3_interrupt(db);
        }
    } else if (type == SQLITE_TRACE_ROW && state->started.contains(stmt)) {
        int& rows = state->rows[size_t(state->started.value(stmt))];
        ++rows;
        // With afterRows 3, the interrupt comes after the third row has been given, and failed
        // stops any second interrupt.
        if (stmt == state->failing && !state->failed && rows == state->afterRows) {
            state->failed = true;
            sqlite3_interrupt(db);
        }
    }
    return 0;
}

void StatementFaults::record() {
    failAt(-1);
}

void StatementFaults::failAt(int statement, int afterRows) {
    *state = State();
    state->counting = true;
    state->target = statement;
    state->afterRows = afterRows;
}

void StatementFaults::failFirst(const QString& text, int afterRows) {
    // A target of -1 never matches a number, so only the text can choose the statement.
    failAt(-1, afterRows);
    state->targetText = text;
}

void StatementFaults::stop() {
    state->counting = false;
}

QStringList StatementFaults::statements() const {
    return state->texts;
}

std::vector<int> StatementFaults::rows() const {
    return state->rows;
}

bool StatementFaults::failed() const {
    return state->failed;
}

} // namespace testing_support
