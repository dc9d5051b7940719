/*
 * Collects the server's identification line one byte at a time and compares version numbers. A
 * reader has to be initialised, then fed until it reports true, and its line released by the
 * caller. Feeding first hunts for "SSH-", then stores the line while also copying the text up to
 * the next dash into version.
 */
#include "transport/ssh_version.h"

#include "util/misc.h"

#include <cctype>
#include <cstring>

void version_reader_init(VersionLineReader* r) {
    std::memset(r, 0, sizeof *r);
}

void version_reader_free(VersionLineReader* r) {
    safe_free(r->vstring);
    r->vstring = nullptr;
}

bool version_reader_feed(VersionLineReader* r, unsigned char c) {
    if (!r->found) {
        // A small automaton for "SSH-": a repeated 'S' keeps the partial match.
        static const int on_s[4] = {1, 2, 2, 1};
        // States 1, 2 and 3 stand for "S", "SS" and "SSH" seen, so "SSSH-" runs through 1, 2, 2, 3
        // and -1 and is still found.
        static const int on_h[4] = {0, 0, 3, 0};
        static const int on_dash[4] = {0, 0, 0, -1};
        int pos = r->i;
        r->i = c == 'S' ? on_s[pos] : c == 'H' ? on_h[pos] : c == '-' ? on_dash[pos] : 0;
        if (r->i < 0) {
            r->found = true;
            r->vstrsize = 16;
            r->vstring = (char*)safe_realloc(r->vstring, (size_t)r->vstrsize);
            std::memcpy(r->vstring, "SSH-", 4);
            r->vslen = 4;
            r->i = 0;
        }
        return false;
    }
    if (r->vslen < SSH_VERSION_LINE_MAX) {
        // One byte is kept free at all times, so the terminator written at the end of the line
        // needs no growth.
        if (r->vslen >= r->vstrsize - 1) {
            r->vstrsize += 16;
            r->vstring = (char*)safe_realloc(r->vstring, (size_t)r->vstrsize);
        }
        r->vstring[r->vslen++] = (char)c;
    }
    // Until the dash, i indexes version and stops at 9, which leaves the last byte for the
    // terminator. A line feed ends the line only after that dash.
    if (r->i >= 0) {
        if (c == '-') {
            r->version[r->i] = '\0';
            r->i = -1;
        } else if (r->i < (int)sizeof r->version - 1) {
            r->version[r->i++] = (char)c;
        }
    } else if (c == '\n') {
        r->vstring[r->vslen] = '\0';
        r->vstring[std::strcspn(r->vstring, "\r\n")] = '\0';
        return true;
    }
    return false;
}

int ssh_version_compare(const char* a, const char* b) {
    auto number = [](const char*& p) {
        long v = 0;
        while (std::isdigit((unsigned char)*p)) {
            // The cap keeps the value below 1000000000, which fits a 32-bit long; further digits
            // are skipped without being counted.
            if (v < 100000000)
                v = v * 10 + (*p - '0');
            p++;
        }
        return v;
    };
    long da = number(a), db = number(b);
    if (da != db)
        return da < db ? -1 : 1;
    // A missing minor number reads as 0, so "2" equals "2.0".
    if (*a == '.')
        a++;
    if (*b == '.')
        b++;
    da = number(a);
    db = number(b);
    if (da != db)
        return da < db ? -1 : 1;
    return 0;
}
