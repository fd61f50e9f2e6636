/*
 * Gives SQLite connections LOWER, UPPER and LIKE that fold case beyond ASCII. Each value is
 * decoded from UTF-8 into code points and then mapped or compared; for LOWER and UPPER the result
 * is encoded back to UTF-8. Next and Put decode and encode, and Lower and Upper map one code
 * point. MapCase and LikeFunction are the SQL entry points, and LikeMatch runs the same matcher
 * directly on C strings.
 */
#include "SqliteFunctions.h"

#include <sqlite3.h>

#include <QChar>
#include <string>
#include <vector>

namespace orvel {

namespace {

// Decodes one UTF-8 sequence; malformed bytes stand for themselves so nothing is lost.
inline char32_t Next(const unsigned char*& p) {
    // Each multi-byte form needs its lead-byte marker and 10xxxxxx continuation bytes. Otherwise
    // one byte is consumed as its own value, so a lone 0xC3 yields U+00C3.
    const unsigned char c = *p;
    if (c < 0x80) {
        ++p;
        return c;
    }
    if ((c & 0xE0) == 0xC0 && (p[1] & 0xC0) == 0x80) {
        const char32_t v = (char32_t(c & 0x1F) << 6) | (p[1] & 0x3F);
        p += 2;
        return v;
    }
    if ((c & 0xF0) == 0xE0 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
        const char32_t v =
            (char32_t(c & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        p += 3;
        return v;
    }
    if ((c & 0xF8) == 0xF0 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80 &&
        (p[3] & 0xC0) == 0x80) {
        const char32_t v = (char32_t(c & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) |
                           (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        p += 4;
        return v;
    }
    ++p;
    return c;
}

// Picks the shortest form for the value's range, so U+0434 (below 0x800) becomes the two bytes
// 0xD0 0xB4.
inline void Put(std::string& out, char32_t v) {
    if (v < 0x80) {
        out.push_back(char(v));
    } else if (v < 0x800) {
        out.push_back(char(0xC0 | (v >> 6)));
        out.push_back(char(0x80 | (v & 0x3F)));
    } else if (v < 0x10000) {
        out.push_back(char(0xE0 | (v >> 12)));
        out.push_back(char(0x80 | ((v >> 6) & 0x3F)));
        out.push_back(char(0x80 | (v & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (v >> 18)));
        out.push_back(char(0x80 | ((v >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((v >> 6) & 0x3F)));
        out.push_back(char(0x80 | (v & 0x3F)));
    }
}

// The common letters first (ASCII, Russian), then the full Unicode table.
inline char32_t Lower(char32_t c) {
    // Capitals U+0410..U+042F move up 0x20 (U+0414 becomes U+0434) and U+0400..U+040F move up
    // 0x50. U+0430..U+045F are already lower case and skip the table lookup.
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    if (c >= 0x430 && c <= 0x45F)
        return c;
    return QChar::toLower(c);
}

// Mirror of Lower over the same Cyrillic ranges: small letters move down by 0x20 or 0x50, and
// capitals are returned as they are.
inline char32_t Upper(char32_t c) {
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? c - 32 : c;
    if (c >= 0x430 && c <= 0x44F)
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    if (c >= 0x400 && c <= 0x42F)
        return c;
    return QChar::toUpper(c);
}

template <char32_t (*Map)(char32_t)>
void MapCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A NULL argument gives NULL; a number arrives as the engine's text form of it.
    const unsigned char* p = sqlite3_value_text(argv[0]);
    if (!p) {
        sqlite3_result_null(ctx);
        return;
    }
    const int n = sqlite3_value_bytes(argv[0]);
    std::string out;
    out.reserve(size_t(n));
    const unsigned char* end = p + n;
    while (p < end)
        Put(out, Map(Next(p)));
    // SQLITE_TRANSIENT makes the engine copy the bytes, since out is destroyed on return.
    sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

// Stops at the first zero byte, so any text after an embedded zero is not seen.
void Decode(const char* text, std::vector<char32_t>& out) {
    out.clear();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p)
        out.push_back(Next(p));
}

// Wildcard match with backtracking to the last "%": linear for the usual patterns.
bool Match(const std::vector<char32_t>& pat, const std::vector<char32_t>& str, char32_t escape) {
    // starP is the pattern position just after the last %, and starS is the text position that %
    // has absorbed up to. For 'a%c' against 'abbc': % sets starP=2 and starS=1. c fails against
    // each b, and each time matching restarts at p=2 with s one further. At s=3 c matches, the
    // text ends with p at the pattern's end, and the match succeeds.
    size_t p = 0, s = 0;
    size_t starP = std::string::npos, starS = 0;
    while (s < str.size()) {
        if (p < pat.size()) {
            const char32_t pc = pat[p];
            // An escaped character matches literally, still without regard to case. An escape as
            // the pattern's last character is compared as an ordinary one.
            if (escape && pc == escape && p + 1 < pat.size()) {
                if (Lower(pat[p + 1]) == Lower(str[s])) {
                    p += 2;
                    ++s;
                    continue;
                }
            } else if (pc == U'%') {
                starP = ++p;
                starS = s;
                continue;
            } else if (pc == U'_' || Lower(pc) == Lower(str[s])) {
                ++p;
                ++s;
                continue;
            }
        }
        if (starP == std::string::npos)
            return false;
        p = starP;
        s = ++starS;
    }
    // Once the text is used up, only trailing % may remain in the pattern; a leftover _ or letter
    // fails.
    while (p < pat.size() && pat[p] == U'%')
        ++p;
    return p == pat.size();
}

// The engine passes the pattern first and the text second, as it does for its own like.
void LikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const unsigned char* pattern = sqlite3_value_text(argv[0]);
    const unsigned char* text = sqlite3_value_text(argv[1]);
    if (!pattern || !text) {
        sqlite3_result_null(ctx);
        return;
    }
    char32_t escape = 0;
    if (argc == 3) {
        const unsigned char* e = sqlite3_value_text(argv[2]);
        if (!e) {
            sqlite3_result_null(ctx);
            return;
        }
        std::vector<char32_t> esc;
        Decode(reinterpret_cast<const char*>(e), esc);
        if (esc.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = esc[0];
    }
    // These buffers keep their capacity between rows on the same thread, so matching a row does
    // not allocate each time.
    thread_local std::vector<char32_t> pat, str;
    Decode(reinterpret_cast<const char*>(pattern), pat);
    Decode(reinterpret_cast<const char*>(text), str);
    sqlite3_result_int(ctx, Match(pat, str, escape) ? 1 : 0);
}

}  // namespace

bool LikeMatch(const char* pattern, const char* text, char32_t escape) {
    std::vector<char32_t> pat, str;
    Decode(pattern, pat);
    Decode(text, str);
    return Match(pat, str, escape);
}

// SQLITE_INNOCUOUS keeps the functions usable in places where the connection's untrusted-schema
// setting admits only innocuous ones. The && chain stops at the first refusal and leaves any
// earlier registrations in place.
bool RegisterTextFunctions(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    return sqlite3_create_function_v2(db, "lower", 1, flags, nullptr, &MapCase<Lower>, nullptr,
                                      nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "upper", 1, flags, nullptr, &MapCase<Upper>, nullptr,
                                      nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "like", 2, flags, nullptr, &LikeFunction, nullptr,
                                      nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "like", 3, flags, nullptr, &LikeFunction, nullptr,
                                      nullptr, nullptr) == SQLITE_OK;
}

}  // namespace orvel
