// The session base: connection parameters, prompts, host keys, listener
// lists, the error path and the per-connection lock.
#include "session/SSHSession.h"

#include "settings/registry.h"
#include "transport/ssh.h"
#include "util/frontend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// A concrete session for these tests. The two network hooks are stubs, and CloseAfterError steers
// the error path: returning true lets FatalError throw at once, returning false makes it keep the
// error in pendingError and return.
class TestSession : public CSSHSession {
public:
    bool throwOnError = true;
    int closes = 0;
    // Runs inside CloseAfterError, so a test can raise a second error while the first is still
    // being handled. closes is raised before the hook runs, so the hook already sees 1 on the
    // first close.
    std::function<void()> onClose;
    int OnServerData(int, const char*, int) override { return 0; }
    const char* SelectSocketEvents(WinSocket, int) override { return nullptr; }
    bool CloseAfterError() override {
        closes++;
        if (onClose)
            onClose();
        return throwOnError;
    }
};

// Runs f and hands back the message of the CSSHException it throws. The exception travels as a
// pointer, so it is caught as one and must be released here; the text is copied into a string
// first so that it outlives the Release. If nothing is thrown, the marker text makes a failed
// comparison readable.
std::string thrown_text(const std::function<void()>& f) {
    try {
        f();
    } catch (CSSHException* e) {
        std::string s = e->GetMessage();
        e->Release();
        return s;
    }
    return "(nothing thrown)";
}

TEST(ConnectionParams, Defaults) {
    ConnectionParams p;
    EXPECT_STREQ("", p.userName);
    EXPECT_STREQ("", p.password);
    EXPECT_STREQ("", p.hostName);
    EXPECT_EQ(0, p.shellType);
    EXPECT_EQ(22, p.port);
    EXPECT_EQ(3, p.protocol);
    int order[5] = {3, 2, 1, 0, 4};
    EXPECT_EQ(0, std::memcmp(order, p.cipherOrder, sizeof order));
    EXPECT_EQ(0, p.compression);
    EXPECT_EQ(0, p.proxyType);
    EXPECT_EQ(80, p.proxyPort);
    EXPECT_EQ(2, p.proxyDNS);
    EXPECT_STREQ("proxy", p.proxyHost);
    EXPECT_STREQ("connect %host %port\n", p.proxyTelnetCommand);
    EXPECT_STREQ("brisca.log", p.logFileName);
    EXPECT_EQ(0, p.logType);
    EXPECT_EQ(-1, p.logFileClash);
    // The four flags are added so that one check covers them, which holds as long as none is
    // negative.
    EXPECT_EQ(0, p.localPortsAcceptAll + p.remotePortsAcceptAll + p.telnetRFCEnviron + p.passiveTelnet);
    // A plain record: copies are whole.
    ConnectionParams q = p;
    // Compares raw bytes, so a member that owns memory or points into itself, such as a
    // std::string, could break it. Strings in this record have to stay fixed arrays.
    EXPECT_EQ(0, std::memcmp(&p, &q, sizeof p));
}

TEST(SessionPrepare, ParametersReachTheSettings) {
    TestSession s;
    ConnectionParams p;
    std::strcpy(p.hostName, "calc.example");
    std::strcpy(p.userName, "ana");
    std::strcpy(p.password, "secret");
    p.port = 2222;
    std::strcpy(p.keyFile, "C:\\keys\\ana.key");
    // Differs from the default order 3, 2, 1, 0, 4, so a match in the settings shows that the
    // caller's order was taken over.
    int order[5] = {1, 3, 0, 2, 4};
    std::memcpy(p.cipherOrder, order, sizeof order);
    p.compression = 1;
    p.proxyType = 3;
    p.proxyPort = 3128;
    std::strcpy(p.proxyHost, "gate");
    std::strcpy(p.portForwardings, "L8080\tlocalhost:80");
    p.logType = 2;
    p.logFileClash = 1;
    ASSERT_TRUE(s.PrepareConnection(p));
    EXPECT_STREQ("calc.example", s.settings.HostName);
    EXPECT_STREQ("ana", s.settings.UserName);
    EXPECT_EQ(2222, s.settings.PortNumber);
    EXPECT_EQ(3, s.settings.Protocol);
    EXPECT_STREQ("C:\\keys\\ana.key", filename_text(&s.settings.PublicKeyFile));
    EXPECT_EQ(0, std::memcmp(order, s.settings.Cipher, sizeof order));
    EXPECT_EQ(1, s.settings.Compression);
    EXPECT_EQ(3, s.settings.ProxyMethod);
    EXPECT_EQ(3128, s.settings.ProxyPort);
    EXPECT_EQ(1, s.settings.ProxyLocalhost);
    EXPECT_STREQ("gate", s.settings.ProxyHost);
    EXPECT_STREQ("L8080\tlocalhost:80", s.settings.PortForwardings);
    // The test leaves logFileName alone, so this is the default name arriving in the settings.
    EXPECT_STREQ("brisca.log", filename_text(&s.settings.LogFileName));
    EXPECT_EQ(2, s.settings.LogType);
    EXPECT_EQ(1, s.settings.LogFileClash);
    EXPECT_EQ(1, no_username_prompt.load());
    // The password stays in the parameters only.
    EXPECT_EQ(nullptr, std::strstr((const char*)&s.settings, "secret") ? (void*)1 : nullptr);

    // A connected session is left alone.
    s.connected = true;
    // The refused call must have no side effects: it returns false before any field is copied, and
    // the earlier host name stays in the settings.
    ConnectionParams other;
    std::strcpy(other.hostName, "elsewhere");
    EXPECT_FALSE(s.PrepareConnection(other));
    EXPECT_STREQ("calc.example", s.settings.HostName);
}

TEST(SessionPrompts, StoredAnswersServeTheirPromptOnce) {
    TestSession s;
    ConnectionParams p;
    std::strcpy(p.password, "pw1");
    std::strcpy(p.passphrase, "phrase");
    s.PrepareConnection(p);
    char buf[100];
    EXPECT_EQ(1, s.AnswerPrompt("ana@calc's password: ", buf, sizeof buf, 1));
    EXPECT_STREQ("pw1", buf);
    // A second password prompt means the first was refused: the list has
    // the say, and an empty list gives up.
    EXPECT_EQ(0, s.AnswerPrompt("ana@calc's password: ", buf, sizeof buf, 1));

    // A new session is needed because the stored answers are used up per session, not per
    // parameter record.
    TestSession t;
    t.PrepareConnection(p);
    // A size of 4 leaves room for three characters and the closing zero, so "phrase" arrives as
    // "phr". The cut is not reported: the call still returns 1.
    EXPECT_EQ(1, t.AnswerPrompt("Passphrase for key \"k\": ", buf, 4, 1));
    EXPECT_STREQ("phr", buf);  // cut to the buffer
    // A key the server refused: the password still answers its own prompt.
    EXPECT_EQ(1, t.AnswerPrompt("ana@calc's password: ", buf, sizeof buf, 1));
    EXPECT_STREQ("pw1", buf);
    // The passphrase was spent by the first prompt, although only part of it fitted the buffer.
    EXPECT_EQ(0, t.AnswerPrompt("Passphrase for key \"k\": ", buf, sizeof buf, 1));
    // Not hidden: not answered from the parameters.
    TestSession u;
    u.PrepareConnection(p);
    EXPECT_EQ(0, u.AnswerPrompt("ana@calc's password: ", buf, sizeof buf, 0));
}

// A keyboard-interactive request whose one question is hidden (PAM's
// "Password: ") gets the stored password when no listener answers it; the
// password is still given once per connect, whichever prompt took it.
TEST(SessionPrompts, TheSoleHiddenQuestionGetsThePasswordOnce) {
    ConnectionParams p;
    std::strcpy(p.password, "pw1");
    char buf[100];
    // One row is one connection: the prompts are asked in order on the same session, each with its
    // visibility kind, and answers[i] is what prompt i should get.
    struct Case {
        const char* what;
        bool listener;
        std::vector<std::pair<const char*, int>> prompts;
        std::vector<std::string> answers;  // "-" for none
    } cases[] = {
        {"PAM asks", false, {{"Password: ", PROMPT_SOLE_HIDDEN}}, {"pw1"}},
        {"PAM asks again after a wrong answer", false,
         {{"Password: ", PROMPT_SOLE_HIDDEN}, {"Password: ", PROMPT_SOLE_HIDDEN}}, {"pw1", "-"}},
        {"then the password method", false,
         {{"Password: ", PROMPT_SOLE_HIDDEN}, {"ana@calc's password: ", PROMPT_HIDDEN}}, {"pw1", "-"}},
        {"one of several hidden questions", false, {{"Password: ", PROMPT_HIDDEN}}, {"-"}},
        {"an echoed question", false, {{"Password: ", PROMPT_SHOWN}}, {"-"}},
        {"a listener answers first", true, {{"Password: ", PROMPT_SOLE_HIDDEN}}, {"listener"}},
    };
    // Each row gets its own session, so the once-only rule for the password starts afresh.
    for (const Case& c : cases) {
        TestSession s;
        s.PrepareConnection(p);
        // Only the address matters: it identifies the listener's owner, and the value is never
        // read.
        int owner;
        if (c.listener)
            s.AddPromptCallback(new PromptCallback(&owner, [](const char*, char* b, int size) {
                std::snprintf(b, (size_t)size, "listener");
                return 1;
            }));
        for (size_t i = 0; i < c.prompts.size(); i++) {
            // Cleared before each prompt so that the answer to an earlier one can't pass for this
            // one's.
            buf[0] = '\0';
            int r = s.AnswerPrompt(c.prompts[i].first, buf, sizeof buf, c.prompts[i].second);
            // "-" stands for a return of 0, and then the buffer is not compared at all.
            EXPECT_EQ(c.answers[i] == "-" ? 0 : 1, r) << c.what << " " << i;
            if (r)
                EXPECT_EQ(c.answers[i], buf) << c.what << " " << i;
        }
    }
    // Without a stored password there is nothing to give.
    TestSession e;
    e.PrepareConnection(ConnectionParams());
    EXPECT_EQ(0, e.AnswerPrompt("Password: ", buf, sizeof buf, PROMPT_SOLE_HIDDEN));
}

TEST(SessionPrompts, ListenersAnswerAndTheSixthPromptIsRefused) {
    TestSession s;
    s.PrepareConnection(ConnectionParams());
    std::vector<std::string> asked;
    int owner1, owner2;
    s.AddPromptCallback(new PromptCallback(&owner1, [&](const char* prompt, char* buf, int size) {
        asked.push_back(std::string("1:") + prompt);
        std::snprintf(buf, (size_t)size, "one");
        return 1;
    }));
    // Returning 0 means "not answered", which passes the prompt on to the next older listener.
    s.AddPromptCallback(new PromptCallback(&owner2, [&](const char* prompt, char*, int) {
        asked.push_back(std::string("2:") + prompt);
        return 0;
    }));
    char buf[32];
    // Five prompts use up the allowance. Each asks both listeners, the newer one declining and the
    // older one answering, which makes 5 * 2 = 10 entries in asked.
    for (int i = 1; i <= 5; i++)
        EXPECT_EQ(1, s.AnswerPrompt("Code: ", buf, sizeof buf, 1)) << i;
    EXPECT_STREQ("one", buf);
    ASSERT_EQ(10u, asked.size());
    EXPECT_EQ("2:Code: ", asked[0]);  // the newest listener first
    EXPECT_EQ("1:Code: ", asked[1]);
    // The sixth prompt is turned down before any listener is called, so asked still holds 10
    // entries.
    EXPECT_EQ(0, s.AnswerPrompt("Code: ", buf, sizeof buf, 1));
    EXPECT_EQ(10u, asked.size());
}

TEST(SessionListeners, RemovalKeepsTheOrderOfTheRest) {
    TestSession s;
    std::string calls;
    int a, b;
    s.AddLogEventCallback(new EventLogCallback(&a, [&](const char*) { calls += "a1 "; }));
    s.AddLogEventCallback(new EventLogCallback(&b, [&](const char*) { calls += "b "; }));
    s.AddLogEventCallback(new EventLogCallback(&a, [&](const char*) { calls += "a2 "; }));
    // New listeners go to the front of the list, so calls run from newest to oldest: a2, b, a1.
    s.LogEvent("x");
    EXPECT_EQ("a2 b a1 ", calls);
    // Owner a holds both the first and the last node, so removal has to unlink at both ends and
    // keep the middle one reachable.
    s.RemoveLogEventCallbacks(&a);
    calls.clear();
    s.LogEvent("x");
    EXPECT_EQ("b ", calls);
    s.RemoveLogEventCallbacks(&b);
    // The list is now empty: logging is allowed and calls nobody, so the text stays as it was.
    s.LogEvent("x");
    EXPECT_EQ("b ", calls);
}

// Other has the same signature as Warn, so Equals can tell them apart only by comparing the method
// as well as the object.
struct Target {
    int hits = 0;
    void Warn() { hits++; }
    void Other() {}
};

TEST(SessionListeners, MemberTargetsAndEquals) {
    TestSession s;
    Target t;
    OldKeyFileCallback* node = new OldKeyFileCallback(&t, &Target::Warn);
    EXPECT_TRUE(node->Equals(&t, &Target::Warn));
    EXPECT_FALSE(node->Equals(&t, &Target::Other));
    EXPECT_TRUE(node->IsTarget(&t));
    s.AddOldKeyFileCallback(node);
    s.WarnOldKeyFile();
    // A listener stays registered after it has been called, so the second warning reaches it too.
    s.WarnOldKeyFile();
    EXPECT_EQ(2, t.hits);

    int o;
    s.AddLogFileCallback(new LogFileCallback(&o, [](const char*) { return 0; }));
    s.AddLogFileCallback(new LogFileCallback(&o, [](const char* name) { return std::string(name) == "x.log" ? 2 : 0; }));
    // One listener returning 0 does not hide the other's 2. For "y.log" both return 0, and that is
    // the result.
    EXPECT_EQ(2, s.AskLogFileAction("x.log"));
    EXPECT_EQ(0, s.AskLogFileAction("y.log"));
}

TEST(SessionErrors, FirstErrorWinsAndIsThrownOnce) {
    TestSession s;
    // With throwOnError true, FatalError closes the session once and throws; nothing may be left
    // in pendingError, or a later ThrowError would raise the old error again.
    EXPECT_EQ("first", thrown_text([&] { s.FatalError("first"); }));
    EXPECT_EQ(1, s.closes);
    EXPECT_EQ(nullptr, s.pendingError);

    // A second error raised while closing after the first.
    TestSession t;
    // The hook raises the second error only on the first close, so it can't recurse without end
    // should a nested error close again. The nested error neither replaces the first text nor
    // closes the session a second time.
    t.onClose = [&] {
        if (t.closes == 1)
            session_fatal_printf(&t, "second %d", 2);
    };
    EXPECT_EQ("first", thrown_text([&] { t.FatalError("first"); }));
    EXPECT_EQ(1, t.closes);

    // On the receive thread the subclass does not throw: the error waits.
    TestSession u;
    u.throwOnError = false;
    EXPECT_FALSE(u.FatalError("later"));
    ASSERT_NE(nullptr, u.pendingError);
    EXPECT_STREQ("later", u.pendingError->GetMessage());
    // ThrowError prefers a waiting error to its own text and clears it on the way out. That is why
    // the first call gives "later" and the next one gives "other".
    EXPECT_EQ("later", thrown_text([&] { u.ThrowError("other"); }));
    EXPECT_EQ("other", thrown_text([&] { u.ThrowError("other"); }));
}

TEST(SessionErrors, MessagesAreCutAndReleaseIsSafeTwice) {
    std::string longtext(500, 'm');
    // 500 characters go in and 200 are kept; a longer message is shortened, not rejected.
    CSSHException* e = new CSSHException(longtext.c_str(), 0, nullptr);
    EXPECT_EQ(std::string(200, 'm'), e->GetMessage());
    e->Release();
    e->Release();  // nothing happens
    TestSession s;
    // This call takes no session, yet it still ends in a CSSHException like the session's own
    // errors.
    EXPECT_EQ("Out of memory!", thrown_text([] { fatal_error_printf("Out of memory!"); }));
}

TEST(SessionHostKeys, DecisionsAndTheStore) {
    // Stored keys outlive the test process, so a key left by an earlier run would turn the
    // "unknown" case below into a known one. The tree is removed again at the end.
    registry_delete_tree("Software\\Brisca\\Brisca\\SshHostKeys");
    TestSession s;
    // Unknown, nobody asked: stored.
    s.CheckHostKey("h1", 22, "rsa2", "0x23,0xabc", "fp");
    EXPECT_EQ(0, host_key_cache_check("h1", 22, "rsa2", "0x23,0xabc"));
    // Changed, nobody asked: refused, the stored key kept.
    EXPECT_NE(std::string::npos,
              thrown_text([&] { s.CheckHostKey("h1", 22, "rsa2", "0x23,0xdef", "fp"); }).find("differs"));
    EXPECT_EQ(0, host_key_cache_check("h1", 22, "rsa2", "0x23,0xabc"));

    TestSession t;
    int o;
    std::vector<int> results;
    // The listener's verdict: 0 lets the key through and stores it, 1 accepts it without storing,
    // 2 aborts the connection.
    int answer = 1;
    t.AddHostKeyCallback(new HostKeyCallback(&o, [&](int r, const char*, const char*, const char*) {
        results.push_back(r);
        return answer;
    }));
    // Accepted for this connection only: not stored.
    t.CheckHostKey("h1", 22, "rsa2", "0x23,0xdef", "fp");
    EXPECT_EQ(0, host_key_cache_check("h1", 22, "rsa2", "0x23,0xabc"));
    answer = 0;  // the listener lets it through: stored
    // The key still counts as changed here, because the acceptance before it left 0xabc in the
    // store. This time 0xdef replaces it.
    t.CheckHostKey("h1", 22, "rsa2", "0x23,0xdef", "fp");
    EXPECT_EQ(0, host_key_cache_check("h1", 22, "rsa2", "0x23,0xdef"));
    answer = 2;
    EXPECT_EQ("Connection aborted by user", thrown_text([&] { t.CheckHostKey("h2", 22, "dss", "0x1", "fp"); }));
    // What the listener was told: 2 for the changed key of h1, twice, then 1 for h2, which has no
    // stored key.
    EXPECT_EQ((std::vector<int>{2, 2, 1}), results);
    // Aborting stores nothing, so h2 is still unknown.
    EXPECT_EQ(1, host_key_cache_check("h2", 22, "dss", "0x1"));
    registry_delete_tree("Software\\Brisca\\Brisca\\SshHostKeys");
}

TEST(SessionCiphers, AListenerCanRefuse) {
    TestSession s;
    s.ConfirmCipher("des-cbc", 1);  // nobody asked: accepted
    int o;
    // A nonzero return refuses the cipher, so this listener turns down des-cbc alone and lets
    // aes128-cbc pass.
    s.AddCipherCallback(new CipherCallback(&o, [](const char* name, int) { return std::string(name) == "des-cbc"; }));
    s.ConfirmCipher("aes128-cbc", 1);
    EXPECT_EQ("Connection aborted by user", thrown_text([&] { s.ConfirmCipher("des-cbc", 2); }));
}

TEST(SessionNetwork, LoadedOnceWhileSessionsLive) {
    // The count is running and other tests in the process may have raised it, so only the
    // difference is checked.
    int before = CSSHSession::NetworkLoads();
    TestSession* a = nullptr;
    TestSession* b = nullptr;
    // Both sessions are created and prepared on their own threads, so the two may reach the
    // network loading together; still only one load may be counted.
    std::thread t1([&] {
        a = new TestSession;
        a->PrepareConnection(ConnectionParams());
    });
    std::thread t2([&] {
        b = new TestSession;
        b->PrepareConnection(ConnectionParams());
    });
    // The joins also make the pointers written by the threads safe to read here.
    t1.join();
    t2.join();
    EXPECT_EQ(before + 1, CSSHSession::NetworkLoads());
    EXPECT_TRUE(CSSHSession::NetworkLoaded());
    // The network stays loaded while one session is left, and goes with the last.
    delete a;
    EXPECT_TRUE(CSSHSession::NetworkLoaded());
    delete b;
    EXPECT_FALSE(CSSHSession::NetworkLoaded());
    // This also requires that sessions from earlier tests have been destroyed.
    EXPECT_EQ(0, CSSHSession::LiveSessions());
}

// A backend that notices when two threads are inside it at once.
std::atomic<int> g_inside{0};
std::atomic<int> g_overlaps{0};
std::atomic<int> g_calls{0};

// The increment returns the new count, so a value above 1 means another thread is inside. The
// counters are atomic so that they stay right even when the session's lock fails to keep threads
// apart.
void enter() {
    if (++g_inside > 1)
        g_overlaps++;
    g_calls++;
    // Staying inside for a while gives the other threads time to run into this one; without it an
    // overlap could slip by unseen.
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    g_inside--;
}

TEST(SessionLock, OneThreadAtATimeDrivesTheConnection) {
    // Declared before the session, which holds a pointer to it, so the table outlives the session.
    // Entries not set below are null.
    BackendOps ops{};
    ops.send = [](void*, const char*, int) {
        enter();
        return 0;
    };
    ops.special = [](void*, int) { enter(); };
    ops.backlog = [](void*) {
        enter();
        return 0;
    };
    TestSession s;
    int handle;
    s.backend = &ops;
    s.backendHandle = &handle;
    // Starting a thread takes time, so the workers spin on this flag until all three exist and
    // then begin together.
    std::atomic<bool> go{false};
    auto worker = [&](int kind) {
        while (!go) {
        }
        for (int i = 0; i < 200; i++) {
            if (kind == 0)
                s.BackendSend("x", 1);
            else if (kind == 1)
                s.BackendSpecial(6);
            else
                s.BackendBacklog();
        }
    };
    std::thread t1(worker, 0), t2(worker, 1), t3(worker, 2);
    go = true;
    t1.join();
    t2.join();
    t3.join();
    // Three workers with 200 calls each make 600: the lock delays a call but never drops one.
    EXPECT_EQ(600, g_calls.load());
    EXPECT_EQ(0, g_overlaps.load());
    // Detached before the session is destroyed, so that its destructor finds no backend; handle,
    // declared after s, is gone by then.
    s.backend = nullptr;
}

}  // namespace
