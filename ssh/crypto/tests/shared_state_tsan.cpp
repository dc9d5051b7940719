// Several connections on several threads use the process-wide state at once:
// the random pool, the seed file and the settings store (host keys). Built
// with ThreadSanitizer, which fails the run on any data race.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "crypto/random_pool.h"
#include "settings/registry.h"
#include "settings/settings.h"
#include "util/noise.h"

TEST(SharedState, ConnectionsOnSeveralThreads)
{
    std::string seed = "/tmp/brisca-tsan-" + std::to_string(getpid()) + ".rnd";
    RegistryKey* k = registry_create_key(nullptr, "Software\\Brisca\\Brisca");
    registry_set_string(k, "RandSeedFile", seed.c_str());
    registry_close_key(k);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) {
        threads.emplace_back([t] {
            for (int round = 0; round < 3; round++) {
                pool_start();  // every connection starts the pool again
                unsigned char noise[50];
                for (int i = 0; i < 3000; i++) {
                    pool_next_byte();
                    if (i % 11 == t) {
                        for (auto& b : noise)
                            b = (unsigned char)(i + t);
                        pool_add_noise(noise, sizeof noise);
                        collect_event_noise((uint32_t)i);
                    }
                }
                pool_save_seed();
                std::string host = "host" + std::to_string(t);
                host_key_cache_store(host.c_str(), 22, "ssh-rsa", "0x23,0x99");
                EXPECT_EQ(host_key_cache_check(host.c_str(), 22, "ssh-rsa", "0x23,0x99"), 0);
                SessionConfig* cfg = new SessionConfig;
                load_default_settings(nullptr, cfg);
                EXPECT_EQ(cfg->TermWidth, 80);
                delete cfg;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    std::remove(seed.c_str());
}
