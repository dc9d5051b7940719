// The platform's own noise sources and the seed file (natively, and under
// Wine as a Windows program).
#include <gtest/gtest.h>

#include <cstdio>
#ifndef _WIN32
#include <unistd.h>
#endif
#include <cstdlib>
#include <string>
#include <vector>

#include "crypto/random_pool.h"
#include "settings/registry.h"
#include "settings/settings.h"
#include "util/noise.h"

namespace {

std::vector<int> fed;
void count_sink(const void*, int length)
{
    fed.push_back(length);
}

std::string temp_seed_path()
{
#ifdef _WIN32
    const char* dir = std::getenv("TEMP");
    return std::string(dir ? dir : ".") + "\\brisca-noise-test.rnd";
#else
    return "/tmp/brisca-noise-test-" + std::to_string(::getpid()) + ".rnd";
#endif
}

long file_size(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return -1;
    std::fseek(f, 0, SEEK_END);
    long n = std::ftell(f);
    std::fclose(f);
    return n;
}

TEST(Noise, SeedFileIsCreatedReadAndRewritten)
{
    // The seed path is found once per process: point it at a scratch file
    // before anything asks for it.
    std::string path = temp_seed_path();
    std::remove(path.c_str());
    RegistryKey* k = registry_create_key(nullptr, "Software\\Brisca\\Brisca");
    ASSERT_NE(k, nullptr);
    ASSERT_TRUE(registry_set_string(k, "RandSeedFile", path.c_str()));
    registry_close_key(k);
    EXPECT_EQ(std::string(find_seed_file()), path);

    // No seed file: nothing read, no error.
    fed.clear();
    read_seed_file(count_sink);
    EXPECT_TRUE(fed.empty());

    // Without a seed file the heavy gathering still feeds the listing and
    // the system's randomness, and starting the pool writes a new seed file.
    fed.clear();
    collect_heavy_noise(count_sink);
    EXPECT_GE(fed.size(), 2u);
    pool_start();
    EXPECT_EQ(file_size(path), 600);

    fed.clear();
    read_seed_file(count_sink);
    ASSERT_EQ(fed.size(), 1u);
    EXPECT_EQ(fed[0], 600);

    // Saving overwrites, never appends.
    pool_save_seed();
    EXPECT_EQ(file_size(path), 600);
    std::remove(path.c_str());

    k = registry_open_key(nullptr, "Software\\Brisca\\Brisca");
    ASSERT_NE(k, nullptr);
    registry_delete_value(k, "RandSeedFile");
    registry_close_key(k);
}

TEST(Noise, LightAndEventNoise)
{
    fed.clear();
    collect_periodic_noise(count_sink);
    int total = 0;
    for (int n : fed)
        total += n;
    EXPECT_EQ(total, 24);

    pool_start();
    RandomPoolSnapshot a, b;
    pool_snapshot(&a);
    collect_event_noise(42);
    pool_snapshot(&b);
    // 4 bytes of value plus the tick count and counter.
    EXPECT_EQ(b.input_fill, (a.input_fill + 16) % 64);
}

TEST(Noise, OperatingSystemRandomness)
{
    unsigned char a[32] = {0}, b[32] = {0};
    ASSERT_EQ(platform_os_random(a, 32), 32);
    ASSERT_EQ(platform_os_random(b, 32), 32);
    EXPECT_NE(std::string((char*)a, 32), std::string((char*)b, 32));
}

}  // namespace
