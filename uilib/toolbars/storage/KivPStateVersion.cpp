/*
 * Holds the process-wide state version in function-local statics, handed out by reference.
 */
#include "KivPStateVersion.h"

BOOL& KivPStateVersion::HasWorkspace() {
    static BOOL b = FALSE;
    return b;
}

int& KivPStateVersion::Major() {
    static int n = -1;
    return n;
}

int& KivPStateVersion::Minor() {
    static int n = -1;
    return n;
}
