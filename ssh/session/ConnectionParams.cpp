/*
 * Zeroes the whole connection record before writing the individual defaults, so text fields
 * without a default start as empty strings and the accept-all flags start cleared.
 */
#include "session/ConnectionParams.h"

#include <cstring>

ConnectionParams::ConnectionParams() {
    std::memset(this, 0, sizeof *this);
    std::strcpy(proxyHost, "proxy");
    std::strcpy(proxyTelnetCommand, "connect %host %port\n");
    std::strcpy(logFileName, "brisca.log");
    shellType = 0;
    port = 22;
    protocol = 3;
    const int order[5] = {3, 2, 1, 0, 4};
    std::memcpy(cipherOrder, order, sizeof cipherOrder);
    compression = 0;
    proxyType = 0;
    proxyPort = 80;
    proxyDNS = 2;
    logType = 0;
    logFileClash = -1;
}
