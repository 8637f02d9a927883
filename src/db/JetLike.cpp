/*
 * Gives SQL a like(pattern, text) function with Jet wildcards: * matches any run, ? one character,
 * # one digit, and [...] a set with ranges, or its complement after !. Both sides are case-folded,
 * so matching ignores letter case. compile turns a pattern into tokens and match walks them over
 * the text. Inside SQL the compiled pattern is kept for the statement; jetLike does the same work
 * for C++ callers.
 */
#include "db/JetLike.h"

#include <QList>
#include <sqlite3.h>
#include <vector>

namespace db {

namespace {

// One step of a compiled pattern. `ch` is used only by Literal, and `negate` and `ranges` only by
// Set.
struct Token {
    enum Kind { Any, One, Digit, Set, Literal } kind;
    char32_t ch = 0;
    bool negate = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;

    // Any is never asked here, because match handles it before calling this. For "[!a-c]" and 'b',
    // `in` is true and `negate` is true, so the result is false.
    bool matches(char32_t c) const {
        switch (kind) {
        case One:
            return true;
        case Digit:
            return c >= U'0' && c <= U'9';
        case Literal:
            return c == ch;
        case Set: {
            bool in = false;
            for (auto [lo, hi] : ranges)
                if (c >= lo && c <= hi) in = true;
            return in != negate;
        }
        case Any:
            break;
        }
        return false;
    }
};

using Pattern = std::vector<Token>;

std::u32string folded(const QString& s) {
    QList<uint> ucs = s.toCaseFolded().toUcs4();
    return std::u32string(ucs.begin(), ucs.end());
}

// "a**[!0-9]?" compiles to Literal a, Any, negated Set 0-9, One, because repeated stars collapse
// into one Any. Inside brackets, * ? # are plain members. "[]" matches nothing and "[!]" matches
// any character. A '[' with no later ']' makes the whole pattern invalid.
std::optional<Pattern> compile(const QString& source) {
    std::u32string p = folded(source);
    Pattern out;
    for (size_t i = 0; i < p.size(); ++i) {
        char32_t c = p[i];
        if (c == U'*') {
            if (out.empty() || out.back().kind != Token::Any) out.push_back({Token::Any});
        } else if (c == U'?') {
            out.push_back({Token::One});
        } else if (c == U'#') {
            out.push_back({Token::Digit});
        } else if (c == U'[') {
            size_t close = p.find(U']', i + 1);
            if (close == std::u32string::npos) return std::nullopt;
            Token t{Token::Set};
            size_t j = i + 1;
            if (j < close && p[j] == U'!') {
                t.negate = true;
                ++j;
            }
            for (; j < close; ++j) {
                // A '-' forms a range only with a character on each side before ']', so "[a-]"
                // holds 'a' and '-'. Ranges compare folded code points: "[A-Z]" becomes "[a-z]",
                // and a reversed "z-a" matches nothing.
                if (j + 2 < close && p[j + 1] == U'-') {
                    t.ranges.emplace_back(p[j], p[j + 2]);
                    j += 2;
                } else {
                    t.ranges.emplace_back(p[j], p[j]);
                }
            }
            out.push_back(std::move(t));
            i = close;
        } else {
            Token t{Token::Literal};
            t.ch = c;
            out.push_back(std::move(t));
        }
    }
    return out;
}

// Greedy matching with a single backtrack point is exact for patterns whose only
// variable-length token is "*".
bool match(const Pattern& p, const std::u32string& s) {
    // starP is the last star seen and starS the text position it began at. On a mismatch the star
    // takes one more character and matching resumes after it. For "*ab" against "aab", 'b' fails
    // against the second 'a', the star takes one 'a', and "ab" then matches.
    size_t pi = 0, si = 0;
    size_t starP = std::u32string::npos, starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi].kind == Token::Any) {
            starP = pi++;
            starS = si;
        } else if (pi < p.size() && p[pi].matches(s[si])) {
            ++pi;
            ++si;
        } else if (starP != std::u32string::npos) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // Trailing stars match empty text, so "abc*" matches "abc".
    while (pi < p.size() && p[pi].kind == Token::Any)
        ++pi;
    return pi == p.size();
}

void deletePattern(void* p) {
    delete static_cast<std::optional<Pattern>*>(p);
}

QString argText(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                             sqlite3_value_bytes(v));
}

// The text to match, case-folded. Plain ASCII (nearly every title) is folded byte by byte
// into a reused buffer; anything else goes through the full Unicode folding.
const std::u32string& foldedArgument(sqlite3_value* v) {
    // Each thread has its own buffer, and the returned reference holds only until the next call on
    // that thread. At the first byte above 0x7F the whole text is folded again from its start.
    thread_local std::u32string buffer;
    const auto* bytes = sqlite3_value_text(v);
    const int n = sqlite3_value_bytes(v);
    buffer.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        unsigned char c = bytes[i];
        if (c >= 0x80) {
            buffer = folded(argText(v));
            return buffer;
        }
        buffer[size_t(i)] = (c >= 'A' && c <= 'Z') ? char32_t(c + ('a' - 'A')) : char32_t(c);
    }
    return buffer;
}

void likeFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // like(pattern, text); either NULL gives NULL.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;
    // The compiled pattern is cached for the statement while the pattern argument is constant.
    auto* compiled = static_cast<const std::optional<Pattern>*>(sqlite3_get_auxdata(ctx, 0));
    // The row uses `fresh` rather than the stored copy, which the engine frees with deletePattern
    // when it chooses. An invalid pattern is cached too, as nullopt, so later rows report the
    // error without compiling again.
    std::optional<Pattern> fresh;
    if (!compiled) {
        fresh = compile(argText(argv[0]));
        compiled = &fresh;
        sqlite3_set_auxdata(ctx, 0, new std::optional<Pattern>(fresh), deletePattern);
    }
    if (!*compiled) {
        sqlite3_result_error(ctx, "Invalid pattern string.", -1);
        return;
    }
    sqlite3_result_int(ctx, match(**compiled, foldedArgument(argv[1])));
}

} // namespace

// nullopt means the pattern is invalid, the same case that gives the SQL error.
std::optional<bool> jetLike(const QString& pattern, const QString& text) {
    auto p = compile(pattern);
    if (!p) return std::nullopt;
    return match(*p, folded(text));
}

// Registering "like" with two arguments overrides the engine's LIKE on this connection, so `x LIKE
// p` calls likeFunction(p, x).
void registerJetLike(sqlite3* handle) {
    sqlite3_create_function_v2(handle, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               likeFunction, nullptr, nullptr, nullptr);
}

} // namespace db
