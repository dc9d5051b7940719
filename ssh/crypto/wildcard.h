// Shell-style pattern matching on bytes, case-sensitive; the pattern must
// match the whole text. "?" matches one byte, "*" any run, "[...]" a class
// (with "^" negation and "a-z" ranges in either order), "\" a literal.
#pragma once

enum {
    WILDCARD_ERR_TRAILING_BACKSLASH = -1,
    WILDCARD_ERR_UNCLOSED_CLASS = -2,
    WILDCARD_ERR_RANGE_TO_BRACKET = -3
};

// 1 match, 0 no match, a negative WILDCARD_ERR_* for a malformed pattern.
int wildcard_match(const char* pattern, const char* text);
// Matches one fragment (the pattern up to its next unescaped "*" or its end)
// at the start of the text; on success advances both cursors past it.
int wildcard_match_fragment(const char** pattern, const char** text);
