#pragma once

#include <QString>
#include <QVariant>

namespace db {

// One field value as read from a record set.
class Value {
public:
    Value() = default;
    explicit Value(QVariant v) : v_(std::move(v)) {}

    bool isNull() const { return v_.isNull() || !v_.isValid(); }
    // Null reads as the empty text.
    QString toString() const { return isNull() ? QString() : v_.toString(); }
    // Null and non-numeric text read as 0.
    qint64 toInt64() const { return isNull() ? 0 : v_.toLongLong(); }
    bool toBool() const { return !isNull() && v_.toLongLong() != 0; }
    const QVariant& variant() const { return v_; }

private:
    QVariant v_;
};

} // namespace db
