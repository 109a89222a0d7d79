// A directory of its own for one test: made empty under the system's temporary directory when the
// object is made, removed with everything in it when the object goes. Files are written and read by
// paths relative to it; Path() gives the library's form of a path (UTF-16).
#pragma once

#include "parser/platform/Files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace VantrelTest
{

class TemporaryDirectory
{
public:
    // `prefix` names the directory for a person looking at a leftover (a test that crashed).
    explicit TemporaryDirectory(const std::string& prefix = "vantrel-test")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
        {
            throw std::runtime_error("cannot create a temporary directory");
        }
        mRoot = pattern;
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    ~TemporaryDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }

    const std::filesystem::path& Root() const { return mRoot; }
    // The host path of `relative` inside the directory (the directory itself for an empty one).
    std::filesystem::path HostPath(const std::string& relative = {}) const
    {
        return relative.empty() ? mRoot : mRoot / relative;
    }
    // The same path as the library takes it.
    std::u16string Path(const std::string& relative = {}) const
    {
        return Platform::FromHostPath(HostPath(relative).string());
    }

    // Writes `bytes` to `relative`, making the folders on the way; gives the library's path of it.
    std::u16string Write(const std::string& relative, const std::string& bytes) const
    {
        const std::filesystem::path path = HostPath(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return Path(relative);
    }
    // The bytes of `relative`; empty when it cannot be read.
    std::string Read(const std::string& relative) const
    {
        std::ifstream in(HostPath(relative), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path mRoot;
};

} // namespace VantrelTest
