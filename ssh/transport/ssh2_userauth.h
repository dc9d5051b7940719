// SSH-2 user authentication (see do_ssh2_userauth in ssh.h): the agent's
// completion callback and the release of the layer's state.
#pragma once

struct SshConnection;

// The completion callback given with every agent request of the login
// layers (`context` is the connection): stores the reply (ownership passes
// to the connection) and resumes the login with an agent event.
void ssh_resume_authentication(void* context, unsigned char* reply, int reply_length);

// Frees the authentication state of the connection, wiping its secrets.
void ssh2_userauth_free_state(SshConnection* ssh);
