#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// An engine error. Callers that react to particular failures test `number`.
class DbError : public std::runtime_error {
public:
    DbError(long number, const QString& description)
        : std::runtime_error(description.toStdString()), number(number), description(description) {}

    long number;
    QString description;
};

// Reading a field when the record set has no current row.
constexpr long kNoCurrentRecord = 3021;
// Using a database or record set that has been closed.
constexpr long kObjectInvalid = 3420;

} // namespace db
