// Folder settings in the form of the place of the run.
#include <gtest/gtest.h>

#include "ModelServices.h"
#include "PathNormalize.h"

namespace {

struct Case {
    const char* in;
    bool keep;
    bool windows;
    const char* out;
};

TEST(NormalizePath, LocalAndRemoteForms) {
    ZorSetBasePath("C:\\base");
    const Case cases[] = {
        // Remote: Unix separators, relative to the login folder, one trailing "/".
        {"/zor/", false, false, "zor/"},
        {"\\zor\\Tables", false, false, "zor/Tables/"},
        {"//a//b///", false, false, "a/b/"},
        {"runs/my sim", false, false, "runs/my sim/"},
        // Local: Windows separators; drive and root paths stay, others go under "sims\\".
        {"/zor/", true, true, "\\zor\\"},
        {"C:/data//runs", true, true, "C:\\data\\runs\\"},
        {"runs/B Si/", true, true, "C:\\base\\sims\\runs\\B Si\\"},
        {"", true, true, "\\"},
        // A network folder keeps its leading pair.
        {"\\\\server\\share\\\\x", true, true, "\\\\server\\share\\x\\"},
    };
    for (const Case& c : cases) {
        CString p = c.in;
        NormalizePath(p, c.keep, c.windows);
        EXPECT_EQ(p, c.out) << "from [" << c.in << "]";
    }
}

}  // namespace
