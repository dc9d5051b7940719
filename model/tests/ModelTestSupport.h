// Shared by the model's tests: a private folder as the base path, and the
// message boxes and main-frame messages the model produced.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ModelServices.h"

namespace zortest {

struct Recorded {
    std::vector<std::string> boxes;
    std::vector<UINT> boxTypes;
    struct Message {
        UINT id;
        WPARAM w;
        LPARAM l;
    };
    std::vector<Message> messages;
};

inline Recorded& recorded() {
    static Recorded r;
    return r;
}

inline int RecordBox(const CString& text, UINT type) {
    recorded().boxes.push_back(text.str());
    recorded().boxTypes.push_back(type);
    return 1;
}

inline LRESULT RecordMessage(UINT id, WPARAM w, LPARAM l) {
    recorded().messages.push_back({id, w, l});
    return 0;
}

// Whether a message box text is message 415 about this file.
inline bool IsFileError(const std::string& box, const CString& path) {
    return box.rfind("Ha ocurrido un error al acceder al fichero " + path.str() + ". ", 0) == 0;
}

inline std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A private base folder with "sims" and "data", hooks recording what the
// model shows; everything is removed afterwards.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              (std::string("zormodel-") + info->test_suite_name() + "-" + info->name() + "-" +
               std::to_string(reinterpret_cast<std::uintptr_t>(this) & 0xFFFFF));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "sims");
        std::filesystem::create_directories(dir / "data");
        ZorSetBasePath(dir.string().c_str());
        recorded() = Recorded();
        ZorSetMessageBoxHook(RecordBox);
        ZorSetSendMessageHook(RecordMessage);
    }
    void TearDown() override {
        ZorSetMessageBoxHook(nullptr);
        ZorSetSendMessageHook(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    std::filesystem::path dir;
};

}  // namespace zortest
