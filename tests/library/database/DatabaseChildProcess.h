#pragma once

// Child processes for the cross-process tests of this suite: this executable
// run again as the disabled test "DatabaseChild.DISABLED_Main", which performs
// the role it is given (see DatabaseChildTest.cpp).

#include "support/TestChildProcess.h"

namespace corvane::test
{
class DatabaseChildProcess : public TestChildProcess
{
public:
    DatabaseChildProcess (const juce::String& role, const juce::StringArray& arguments)
        : TestChildProcess ("DatabaseChild.DISABLED_Main", role, arguments)
    {
    }
};
} // namespace corvane::test
