// The fixtures of the unit tests that work on real files: a folder of the test's own, made anew for each test and
// removed after it (the working folder too, where a test needs it), and its files written and read whole.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "unit/temporary_folder.h"

namespace unit {

class FolderTest : public testing::Test {
protected:
    explicit FolderTest(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override
    {
        dir_ = newTemporaryFolder(prefix_);
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // Writes the file, making the folders on its way.
    void put(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir_;

private:
    std::string prefix_;
};

// A FolderTest that works in its folder: the folder is the working folder for the length of each test, so that the
// tool's relative names lead there.
class WorkingFolderTest : public FolderTest {
protected:
    using FolderTest::FolderTest;

    void SetUp() override
    {
        FolderTest::SetUp();
        if (!HasFatalFailure()) {
            previous_ = std::filesystem::current_path();
            std::filesystem::current_path(dir_);
        }
    }
    void TearDown() override
    {
        if (!previous_.empty()) {
            std::filesystem::current_path(previous_);
        }
        FolderTest::TearDown();
    }

private:
    std::filesystem::path previous_;
};

} // namespace unit
