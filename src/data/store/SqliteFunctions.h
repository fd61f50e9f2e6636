#pragma once

struct sqlite3;

namespace orvel {

// Replaces the engine's LOWER, UPPER and LIKE (two and three arguments) on a connection with
// functions that fold the case of every letter (Cyrillic as well as Latin; the engine's own fold
// only ASCII). LIKE is case-insensitive with "%" and "_" and an optional escape character.
// Returns false when the engine refuses to register them.
bool RegisterTextFunctions(sqlite3* db);

// The matching of LIKE on UTF-8 texts, exposed for tests. escape is 0 for none.
bool LikeMatch(const char* pattern, const char* text, char32_t escape = 0);

}  // namespace orvel
