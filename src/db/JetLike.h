#pragma once

#include <QString>
#include <optional>

struct sqlite3;

namespace db {

// Jet's LIKE: "*" any run, "?" one character, "#" one digit, "[abc]", "[a-z]", "[!a-z]";
// "%" and "_" are plain characters; letter case is ignored.
// Returns nothing when the pattern is malformed (an unclosed "[").
std::optional<bool> jetLike(const QString& pattern, const QString& text);

// Replaces the connection's like() with the rules above. A malformed pattern makes the
// statement fail with "Invalid pattern string.".
void registerJetLike(sqlite3* handle);

} // namespace db
