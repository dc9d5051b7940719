/*
 * Matches byte strings against shell-style patterns by cutting the pattern at its stars. The
 * fragment matcher compares one star-free piece at a fixed position, and the whole-text matcher
 * slides the pieces after a star along the text until they fit. Negative results pass straight up,
 * so a malformed piece is reported only when matching gets as far as the bad part.
 */
#include "crypto/wildcard.h"

#include <cstring>

int wildcard_match_fragment(const char** pattern, const char** text)
{
    // Unsigned bytes make the range comparisons below work above 127; with a signed char, 0xe9
    // would be negative.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(*pattern);
    const unsigned char* t = reinterpret_cast<const unsigned char*>(*text);
    while (*p && *p != '*') {
        if (!*t)
            return 0;
        unsigned char c = *p;
        if (c == '?') {
            p++;
        } else if (c == '\\') {
            if (!p[1])
                return WILDCARD_ERR_TRAILING_BACKSLASH;
            if (p[1] != *t)
                return 0;
            p += 2;
        } else if (c == '[') {
            // An empty class is allowed: for [] the loop below ends at once with in still false,
            // so [] matches no byte and [^] matches any one byte.
            p++;
            bool invert = false;
            if (*p == '^') {
                invert = true;
                p++;
            }
            bool in = false;
            while (*p != ']') {
                if (!*p)
                    return WILDCARD_ERR_UNCLOSED_CLASS;
                // An escape makes the next byte a plain member, so \] does not end the class and
                // \- does not begin a range.
                if (*p == '\\' && !*++p)
                    return WILDCARD_ERR_UNCLOSED_CLASS;
                unsigned char lo = *p++;
                if (*p == '-') {
                    p++;
                    if (*p == ']')
                        return WILDCARD_ERR_RANGE_TO_BRACKET;
                    if (!*p)
                        return WILDCARD_ERR_UNCLOSED_CLASS;
                    if (*p == '\\' && !*++p)
                        return WILDCARD_ERR_UNCLOSED_CLASS;
                    unsigned char hi = *p++;
                    // Swapping the ends lets [z-a] accept the same bytes as [a-z].
                    if (lo > hi) {
                        unsigned char tmp = lo;
                        lo = hi;
                        hi = tmp;
                    }
                    if (*t >= lo && *t <= hi)
                        in = true;
                } else if (*t == lo) {
                    in = true;
                }
            }
            p++;  // the closing bracket
            // Equal flags mean a mismatch: not listed in a plain class, or listed in a negated
            // one.
            if (in == invert)
                return 0;
        } else {
            if (c != *t)
                return 0;
            p++;
        }
        t++;
    }
    *pattern = reinterpret_cast<const char*>(p);
    *text = reinterpret_cast<const char*>(t);
    return 1;
}

int wildcard_match(const char* pattern, const char* text)
{
    const char* p = pattern;
    const char* t = text;
    const char* text_end = text + std::strlen(text);

    if (*p != '*') {
        int r = wildcard_match_fragment(&p, &t);
        if (r <= 0)
            return r;
    }
    // Taking the earliest place where a fragment fits is enough, since it leaves the longest rest
    // of the text for the fragments that follow.
    while (*p) {
        while (*p == '*')
            p++;
        if (!*p)
            return 1;  // a final star matches any rest
        if (!*t)
            return 0;
        for (;;) {
            const char* pp = p;
            const char* tt = t;
            int r = wildcard_match_fragment(&pp, &tt);
            if (r < 0)
                return r;
            if (r == 1) {
                if (!*pp && *tt) {
                    // The last fragment must sit at the very end of the text:
                    // it matches a fixed number of bytes, so try it there.
                    const char* tail = text_end - (tt - t);
                    // Example: " VShell" in "2.0 VShell VShell" first fits at offset 3 and leaves
                    // text over. It took 7 of the 17 bytes, so the deciding attempt is made at
                    // offset 10.
                    pp = p;
                    return wildcard_match_fragment(&pp, &tail);
                }
                p = pp;
                t = tt;
                break;
            }
            if (!*t)
                return 0;
            t++;
        }
    }
    // Reached when the pattern is used up; text left over, as with pattern abc on abcX, means no
    // match.
    return *t == '\0';
}
