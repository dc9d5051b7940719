// An SFTP transport over pipes to OpenSSH's sftp-server, started in a given
// directory: the real server without SSH underneath (POSIX tests only).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "sftp/sftp.h"

extern char** environ;

inline const char* sftp_server_program()
{
    return "/usr/lib/openssh/sftp-server";
}

template <class Base = SftpTransport>
class SftpServerPipe : public Base {
public:
    // Starts the server with `dir` as its working directory.
    bool Start(const std::string& dir)
    {
        // Without this, writing to a server that has exited would end the whole test program by
        // signal; ignored, write fails with EPIPE and SendData returns false.
        signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return false;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        // A child that kept its own copy of in[1] would never see end of input on descriptor 0,
        // even after the destructor closes m_to.
        posix_spawn_file_actions_addclose(&fa, in[1]);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
        char* argv[] = {const_cast<char*>(sftp_server_program()), nullptr};
        int rc = posix_spawn(&m_pid, sftp_server_program(), &fa, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&fa);
        // With the parent's copy of out[1] closed, a read on m_from reports end of file once the
        // server is gone instead of blocking.
        close(in[0]);
        close(out[1]);
        m_to = in[1];
        m_from = out[0];
        fcntl(m_to, F_SETFD, FD_CLOEXEC);
        fcntl(m_from, F_SETFD, FD_CLOEXEC);
        if (rc != 0) {
            m_pid = -1;
            return false;
        }
        return true;
    }

    // Ends the server as if the connection were lost.
    void Kill()
    {
        // The pipe ends stay open here, so replies already in the pipe can still be read before
        // ReceiveData meets end of file. Resetting m_pid keeps the destructor from waiting for the
        // same process twice.
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

    ~SftpServerPipe() override
    {
        // The order matters: closing m_to gives the server its end of input, on which it exits;
        // waiting first would block forever.
        if (m_to >= 0)
            close(m_to);
        if (m_from >= 0)
            close(m_from);
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
    }

    bool SendData(const char* data, int length) override
    {
        bytesSent += length;
        while (length > 0) {
            ssize_t n = write(m_to, data, size_t(length));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            length -= int(n);
        }
        return true;
    }

    bool ReceiveData(char* buffer, int length) override
    {
        while (length > 0) {
            ssize_t n = read(m_from, buffer, size_t(length));
            if (n < 0 && errno == EINTR)
                continue;
            // Zero is end of file: a stream that ends partway through the requested length counts
            // as a failure, though buffer may be partly filled.
            if (n <= 0)
                return false;
            buffer += n;
            length -= int(n);
        }
        return true;
    }

    long long bytesSent = 0;

private:
    pid_t m_pid = -1;
    int m_to = -1;
    int m_from = -1;
};
