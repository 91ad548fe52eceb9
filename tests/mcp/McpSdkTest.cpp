// CorvaneMCP as an AI client sees it: the built program driven by the
// official MCP TypeScript SDK under node. The SDK is installed by npm from
// the committed lock file into a cache folder outside the build tree (in the
// real user's ~/.cache, as the test's own home is temporary).

#include "DrumLoopFile.h"

#include "foundation/AppDataFolders.h"
#include "library/database/CorvaneDatabase.h"
#include "support/TestEnvironment.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <pwd.h>
#include <unistd.h>

namespace mcp_sdk_test
{
juce::File realUserCache()
{
    if (const auto* entry = ::getpwuid (::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return juce::File (juce::String (entry->pw_dir)).getChildFile (".cache/corvane/npm");
    return {};
}

bool run (const juce::StringArray& command, const juce::File& workingFolder, juce::String& output, int timeoutMs)
{
    // juce::ChildProcess has no working-folder option: go through the shell.
    juce::StringArray quoted;
    for (const auto& part : command)
        quoted.add (part.quoted ('\''));
    juce::ChildProcess child;
    if (! child.start (juce::StringArray { "/bin/sh", "-c",
                                           "cd " + workingFolder.getFullPathName().quoted ('\'') + " && "
                                               + quoted.joinIntoString (" ") + " </dev/null 2>&1" }))
        return false;
    output = child.readAllProcessOutput();
    return child.waitForProcessToFinish (timeoutMs) && child.getExitCode() == 0;
}

TEST (McpSdkClient, connectsListsAndCallsToolsWithoutAnyProtocolError)
{
    juce::String output;
    if (! run ({ "node", "--version" }, juce::File::getCurrentWorkingDirectory(), output, 10000))
        GTEST_SKIP() << "node is not installed: the MCP SDK client test needs Debian's nodejs package";

    const juce::File source (CORVANE_MCP_SDK_DIR);
    const auto lock = source.getChildFile ("package-lock.json");
    ASSERT_TRUE (lock.existsAsFile());
    const auto cache = realUserCache().getChildFile ("mcp-sdk-" + juce::String::toHexString (lock.loadFileAsString().hashCode64()));
    ASSERT_TRUE (cache.createDirectory());

    for (const auto* name : { "package.json", "package-lock.json", "client.mjs" })
        ASSERT_TRUE (source.getChildFile (name).copyFileTo (cache.getChildFile (name)));

    if (! cache.getChildFile ("node_modules/@modelcontextprotocol/sdk/package.json").existsAsFile())
    {
        ASSERT_TRUE (run ({ "npm", "ci", "--ignore-scripts", "--no-audit", "--no-fund" }, cache, output, 300000))
            << output;
    }

    // A library of one drum loop and two rows without files, for the
    // library and export tools.
    corvane::test::ScopedTestHome home;
    const auto seed = home.home().getChildFile ("Groove.mid");
    ASSERT_TRUE (corvane::test::writeDrumLoop (seed));
    {
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (getLibraryDatabaseFile (getAppDataRoot()).getFullPathName()));
        ASSERT_TRUE (db.execSqlLogged ("INSERT INTO midi_files (file_name, file_path, date_added) VALUES ('Groove.mid', '"
                                       + seed.getFullPathName().replace ("'", "''") + "', 1)"));
        // Two more keyed rows after it in name order, for the key's mode.
        for (const auto* key : { "A maj", "A min" })
            ASSERT_TRUE (db.execSqlLogged ("INSERT INTO midi_files (file_name, file_path, date_added, key) VALUES ('Loop "
                                           + juce::String (key) + ".mid', '/lib/Loop " + key + ".mid', 1, '" + key + "')"));
    }

    const bool passed = run ({ "node", "client.mjs", CORVANE_MCP_PATH, seed.getFullPathName(),
                               home.home().getChildFile ("export").getFullPathName() },
                             cache, output, 90000);
    EXPECT_TRUE (passed) << output;
    EXPECT_TRUE (output.contains ("sdk-ok")) << output;
}
} // namespace mcp_sdk_test
