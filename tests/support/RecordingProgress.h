// A progress sink that records every report of a run as one line, "progress <message>" or
// "timing <message>", so that a test compares the whole sequence at once.
#pragma once

#include "parser/platform/Text.h"
#include "vantrel/parser/FileParserProgress.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace VantrelTest
{

class RecordingProgress : public Vantrel::Parser::IFileParserProgress
{
public:
    void OnProgress(const std::u16string& message) override
    {
        calls.push_back("progress " + Platform::Utf16ToUtf8(message));
    }
    void OnTiming(const std::u16string& message, double seconds) override
    {
        calls.push_back("timing " + Platform::Utf16ToUtf8(message));
        EXPECT_GE(seconds, 0.0);
    }

    std::vector<std::string> calls;
};

} // namespace VantrelTest
