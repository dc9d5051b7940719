// Prints the upload and download throughput of the SFTP client for one file
// over a connection to the OpenSSH server that sftp_throughput.sh starts
// (Windows program, run under wine by the script).
//
//   sftp_throughput_bench LOCALDIR REMOTEDIR FILENAME
//
// The connection comes from BRISCA_SSHD_HOST, _PORT, _USER and _PASSWORD.
// Output lines: "upload <seconds> <MiB/s>" and "download <seconds> <MiB/s>".
// Exit code 3 when it cannot connect or log in (the script then reports the
// figures of OpenSSH's client alone), 1 when a transfer fails.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "session/SFTPClient.h"

namespace {

std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

struct AcceptHostKeys {
    int Answer(int, const char*, const char*, const char*) { return 1; }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s LOCALDIR REMOTEDIR FILENAME\n", argv[0]);
        return 2;
    }
    ConnectionParams p;
    std::snprintf(p.hostName, sizeof p.hostName, "%s", env("BRISCA_SSHD_HOST").c_str());
    std::snprintf(p.userName, sizeof p.userName, "%s", env("BRISCA_SSHD_USER").c_str());
    std::snprintf(p.password, sizeof p.password, "%s", env("BRISCA_SSHD_PASSWORD").c_str());
    p.port = std::atoi(env("BRISCA_SSHD_PORT").c_str());

    CSFTPClient c;
    AcceptHostKeys keys;
    c.AddHostKeyCallback(new HostKeyCallback(&keys, &AcceptHostKeys::Answer));
    try {
        if (!c.Connect(p)) {
            std::fprintf(stderr, "connect failed\n");
            return 3;
        }
    } catch (CSSHException* e) {
        std::fprintf(stderr, "connect failed: %s\n", e->GetMessage());
        e->Release();
        return 3;
    }
    if (!c.LocalChangeDir(argv[1]) || !c.ChangeDir(argv[2])) {
        std::fprintf(stderr, "no such directory\n");
        return 1;
    }

    std::string down = std::string(argv[3]) + ".down";
    double mib = 0;
    {
        FILE* f = std::fopen((std::string(argv[1]) + "\\" + argv[3]).c_str(), "rb");
        if (f) {
            std::fseek(f, 0, SEEK_END);
            mib = double(std::ftell(f)) / (1024.0 * 1024.0);
            std::fclose(f);
        }
    }
    using Clock = std::chrono::steady_clock;
    auto t0 = Clock::now();
    bool up = c.StartPut(argv[3], nullptr, false);
    auto t1 = Clock::now();
    bool get = up && c.StartGet(argv[3], down.c_str(), false);
    auto t2 = Clock::now();
    if (!up || !get) {
        std::fprintf(stderr, "transfer failed\n");
        return 1;
    }
    double su = std::chrono::duration<double>(t1 - t0).count();
    double sd = std::chrono::duration<double>(t2 - t1).count();
    std::printf("upload %.3f %.2f\n", su, mib / su);
    std::printf("download %.3f %.2f\n", sd, mib / sd);
    c.Disconnect();
    return 0;
}
