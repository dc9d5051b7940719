// Where an outgoing packet carries a secret (a password, the answers of a
// keyboard-interactive or SSH-1 challenge exchange), so that the packet log
// blanks those bytes. Found from the packet itself, whichever road it took
// out (sent at once, deferred, held over a key exchange).
#pragma once

#include "net/session_log.h"

// SSH-2: the payload after the message number. Fills at most max places
// (offsets into the payload) and returns how many.
int ssh2_packet_secrets(int type, const unsigned char* payload, int length, LogBlank* out, int max);
// SSH-1: the packet body after the type byte.
int ssh1_packet_secrets(int type, const unsigned char* body, int length, LogBlank* out, int max);
