// Private key files: the SSH-1 RSA key file and the line-oriented
// "ZeZAD-User-Key-File-2" format (and its older "-1" variant) for SSH-2 keys,
// read only. Two further SSH-2 formats are recognised by key_file_type so
// that a wrong file can be reported by type.
//
// Error texts are constants (never freed). Every failure closes the file and
// frees and wipes what was read.
#pragma once

#include "crypto/pubkey.h"

// An SSH-2 key loaded from a file.
struct UserKey {
    const PublicKeyAlgorithm *algorithm;
    void *key;      // made by algorithm
    char *comment;  // from safe_malloc
};

// Releases the key (wiping its secrets), the comment and the record. Null
// and KEY_WRONG_PASSPHRASE are ignored.
void user_key_free(UserKey *key);

// The result of load_ssh2_key_file for a file that was read but whose
// passphrase does not fit: neither a key nor the failure value.
extern UserKey key_wrong_passphrase;
#define KEY_WRONG_PASSPHRASE (&key_wrong_passphrase)

enum {
    KEY_FILE_UNOPENABLE = 0,  // "unable to open file"
    KEY_FILE_NOT_A_KEY = 1,   // "not a private key"
    KEY_FILE_SSH1 = 2,        // "SSH1 private key"
    KEY_FILE_SSH2 = 3,        // "ZeZAD SSH2 private key"
    KEY_FILE_OPENSSH = 4,     // "OpenSSH SSH2 private key" (PEM-style)
    KEY_FILE_SSHCOM = 5,      // "ssh.com SSH2 private key"
};

int key_file_type(const char *filename);
const char *key_file_type_text(int type);

// SSH-1 RSA key file: 1 loaded, 0 failed, -1 wrong passphrase (error set
// for 0 and -1). On success the key holds every part and the comment.
int read_ssh1_key_file(const char *filename, RsaKey *key, const char *passphrase, const char **error);
// 1 if the file is an SSH-1 key file whose cipher byte is not 0, else 0.
// The comment (new text) is returned when the file is read that far.
int ssh1_key_file_header(const char *filename, char **comment);
// The public key in the form of rsa_public_blob_ssh1: 1, or 0 with an error.
int ssh1_key_file_public(const char *filename, unsigned char **blob, int *length, const char **error);

// SSH-2 key file: a new UserKey, KEY_WRONG_PASSPHRASE, or null (error set;
// cleared on success). `frontend` is the session handle, told when the
// file is in the old format.
UserKey *load_ssh2_key_file(void *frontend, const char *filename, const char *passphrase, const char **error);
// The public blob (new) and its length, and the algorithm's SSH name when
// asked for; null with an error when the file cannot be read.
unsigned char *read_ssh2_public_key(const char *filename, const char **algorithm_name, int *length,
                                    const char **error);
// 1 if the key is encrypted (or the comment line is missing), 0 if not or
// not readable; the comment (new text) is returned when present.
int ssh2_key_file_header(const char *filename, char **comment);

// The SSH-2 algorithm of a key file's first line ("ssh-rsa", "ssh-dss").
const PublicKeyAlgorithm *find_key_algorithm(const char *name);
