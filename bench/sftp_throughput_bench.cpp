// Times the SFTP client's uploads and downloads of one file over a
// connection to the OpenSSH server that sftp_throughput.sh starts (Windows
// program, run under wine by the script). Only the transfers are timed: the
// connection and login come first, untimed, as the script does for
// OpenSSH's own client.
//
//   sftp_throughput_bench LOCALDIR REMOTEDIR FILENAME RUNS
//
// The connection comes from BRISCA_SSHD_HOST, _PORT, _USER and _PASSWORD.
// Each run uploads FILENAME to REMOTEDIR and downloads it back as
// FILENAME.down; one line per transfer: "upload <seconds>" or
// "download <seconds>". Exit code 3 when it cannot connect or log in, 1 when
// a transfer fails (the reason on standard error).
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

// The client's own log lines, kept so that a failed transfer can say why.
class Client : public CSFTPClient {
public:
    std::string last;

protected:
    void LogLine(const char* text) override
    {
        last = text;
        CSFTPClient::LogLine(text);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s LOCALDIR REMOTEDIR FILENAME RUNS\n", argv[0]);
        return 2;
    }
    ConnectionParams p;
    std::snprintf(p.hostName, sizeof p.hostName, "%s", env("BRISCA_SSHD_HOST").c_str());
    std::snprintf(p.userName, sizeof p.userName, "%s", env("BRISCA_SSHD_USER").c_str());
    std::snprintf(p.password, sizeof p.password, "%s", env("BRISCA_SSHD_PASSWORD").c_str());
    p.port = std::atoi(env("BRISCA_SSHD_PORT").c_str());
    int runs = std::atoi(argv[4]);

    Client c;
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
        std::fprintf(stderr, "no such directory: %s", c.last.c_str());
        return 1;
    }

    std::string down = std::string(argv[3]) + ".down";
    using Clock = std::chrono::steady_clock;
    for (int run = 0; run < runs; run++) {
        for (bool upload : {true, false}) {
            auto t0 = Clock::now();
            bool ok = false;
            std::string why;
            try {
                ok = upload ? c.StartPut(argv[3], nullptr, false) : c.StartGet(argv[3], down.c_str(), false);
                if (!ok)
                    why = c.last;
            } catch (CSSHException* e) {
                // The connection itself failed under the transfer.
                why = e->GetMessage();
                e->Release();
            }
            double s = std::chrono::duration<double>(Clock::now() - t0).count();
            if (!ok) {
                std::fprintf(stderr, "%s failed in run %d: %s\n", upload ? "upload" : "download", run + 1,
                             why.c_str());
                return 1;
            }
            std::printf("%s %.4f\n", upload ? "upload" : "download", s);
            std::fflush(stdout);
        }
    }
    c.Disconnect();
    return 0;
}
