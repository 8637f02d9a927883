#pragma once

#include <QStringList>
#include <vector>

struct sqlite3;

namespace testing_support {

// Makes one statement of the program's connection (general::connection()) fail, as a damaged
// page or a lock the engine stopped waiting for would: the engine interrupts it at its start,
// or once it has given some of its rows, and it reports error 9, "interrupted". It watches
// every connection opened while it lives, so it is made before the program opens its
// catalogue; one at a time.
class StatementFaults {
public:
    StatementFaults();
    ~StatementFaults();
    StatementFaults(const StatementFaults&) = delete;
    StatementFaults& operator=(const StatementFaults&) = delete;

    // Counts and records the program's statements from now on, failing none.
    void record();
    // Counts from now on, and fails statement number `statement` (from 0) at its start, or
    // once it has given `afterRows` rows.
    void failAt(int statement, int afterRows = 0);
    // Fails the first statement from now on whose text holds `text`, at its start or once it
    // has given `afterRows` rows.
    void failFirst(const QString& text, int afterRows = 0);
    // Stops counting and failing.
    void stop();

    // What ran since record() or failAt(): each statement's text and the rows it gave.
    QStringList statements() const;
    std::vector<int> rows() const;
    // Whether the statement chosen to fail has been interrupted.
    bool failed() const;

    struct State;

private:
    static int watch(sqlite3* db, char** error, const void* api);
    static int traced(unsigned type, void* context, void* p, void* x);
};

} // namespace testing_support
