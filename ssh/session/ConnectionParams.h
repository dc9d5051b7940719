// The record of one connection as the run manager fills it from the run
// sheet. A plain fixed-size record, copied whole by value; the session copies
// every field into its settings at each connect.
#pragma once

struct ConnectionParams {
    char userName[50];
    char password[50];
    char hostName[50];
    int shellType;  // 0, 1 or 2: order of the prompt-setting commands
    int port;
    int protocol;  // 0 raw, 1 telnet, 2 rlogin, 3 SSH
    char keyFile[260];
    char passphrase[50];
    int cipherOrder[5];  // cipher ids: 0 WARN, 1 3DES, 2 Blowfish, 3 AES, 4 DES
    unsigned char compression;
    int proxyType;
    int proxyPort;
    int proxyDNS;
    char proxyHost[50];
    char proxyUserName[50];
    char proxyPassword[50];
    char proxyTelnetCommand[50];
    unsigned char localPortsAcceptAll;
    unsigned char remotePortsAcceptAll;
    char portForwardings[1024];
    char localUserName[50];
    unsigned char telnetRFCEnviron;
    unsigned char passiveTelnet;
    char logFileName[260];
    int logType;
    int logFileClash;  // -1 ask, 0 append, 1 overwrite

    ConnectionParams();
};
