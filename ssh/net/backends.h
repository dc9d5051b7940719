// The plain TCP backends beside SSH: raw (bytes both ways, untouched),
// telnet (option negotiation, escaping, subnegotiation answers) and rlogin
// (start-up string, window-size reports). Each is a BackendOps table that
// the session drives exactly like the SSH backend; all three connect
// through the proxy layer.
#pragma once

#include "transport/ssh.h"

extern const BackendOps raw_backend;
extern const BackendOps telnet_backend;
extern const BackendOps rlogin_backend;

// The backend of a protocol number (PROT_RAW, PROT_TELNET, PROT_RLOGIN),
// null for any other.
const BackendOps* plain_backend_for_protocol(int protocol);

// The name of a telnet option code as it appears in the event log
// ("<unknown>" for codes without one).
const char* telnet_option_name(int option);

// Telnet command bytes.
enum : unsigned char {
    TELNET_IAC = 255,
    TELNET_DONT = 254,
    TELNET_DO = 253,
    TELNET_WONT = 252,
    TELNET_WILL = 251,
    TELNET_SB = 250,
    TELNET_GA = 249,
    TELNET_EL = 248,
    TELNET_EC = 247,
    TELNET_AYT = 246,
    TELNET_AO = 245,
    TELNET_IP = 244,
    TELNET_BRK = 243,
    TELNET_DM = 242,
    TELNET_NOP = 241,
    TELNET_SE = 240,
    TELNET_EOR = 239,
    TELNET_ABORT = 238,
    TELNET_SUSP = 237,
    TELNET_EOF = 236,
};

// Telnet options that the client negotiates.
enum : unsigned char {
    TELOPT_BINARY = 0,
    TELOPT_ECHO = 1,
    TELOPT_SGA = 3,
    TELOPT_STATUS = 5,
    TELOPT_TTYPE = 24,
    TELOPT_NAWS = 31,
    TELOPT_TSPEED = 32,
    TELOPT_OLD_ENVIRON = 36,
    TELOPT_NEW_ENVIRON = 39,
};

// Special command codes of the telnet backend beyond those listed by its
// specials table (0-12).
enum {
    TELNET_SPECIAL_ECHO_OFF = 13,  // ask the server to stop echoing
    TELNET_SPECIAL_ECHO_ON = 14,   // ask the server to echo
    TELNET_SPECIAL_KEEPALIVE = 15,
    TELNET_SPECIAL_NEWLINE = 16,
};
