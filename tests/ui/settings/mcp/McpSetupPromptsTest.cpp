#include "ui/settings/mcp/McpSetupPrompts.h"

#include "platform/TimedCommand.h"

#include <gtest/gtest.h>

namespace McpSetupPromptsTest
{
using namespace McpSetupPrompts;

const juce::String program = "/opt/corvane/share/corvane/CorvaneMCP";
const juce::String bundle = "/opt/corvane/share/corvane/MCPB/Corvane.mcpb";

TEST (McpSetupPrompts, eachClientNamesItselfAndItsPathOnce)
{
    struct Case
    {
        int index;
        const char* clientName;
        juce::String pathAsWritten;   // how the prompt shows the path
        const char* command;          // a command the prompt asks for, or empty
    };
    const Case cases[] = {
        { claudeDesktop, "Claude Desktop", "`" + bundle + "`", "" },
        { claudeCode, "Claude Code", "`" + program + "`", "`claude mcp add --scope user`" },
        { codex, "Codex", "`codex mcp add corvane -- \"" + program + "\"`", "`codex mcp list`" },
        { cursor, "Cursor", "`" + program + "` and it has no arguments.", "" },
        { vsCode, "VS Code / Copilot", "`" + program + "` and it has no arguments.", "`code --add-mcp`" },
        { windsurf, "Windsurf", "`" + program + "` and it has no arguments.", "`mcp_config.json`" },
        { geminiCli, "Gemini CLI", "`" + program + "`, then verify", "`gemini mcp add -s user`" },
    };
    for (const auto& c : cases)
    {
        const auto prompt = buildSetupPrompt (c.index, program, bundle);
        EXPECT_TRUE (prompt.startsWith ("Set up the installed Corvane MCP server")) << c.index;
        EXPECT_TRUE (prompt.contains (c.clientName)) << c.index;
        EXPECT_TRUE (prompt.contains (c.pathAsWritten)) << c.index << "\n" << prompt;
        EXPECT_TRUE (prompt.contains (c.command)) << c.index;
        const auto& usedPath = c.index == claudeDesktop ? bundle : program;
        const auto& otherPath = c.index == claudeDesktop ? program : bundle;
        EXPECT_EQ (prompt.indexOf (usedPath), prompt.lastIndexOf (usedPath)) << c.index << " names its path twice";
        EXPECT_FALSE (prompt.contains (otherPath)) << c.index;
    }
}

TEST (McpSetupPrompts, promptIdeasAndUnknownIndicesHaveNoSetupPrompt)
{
    for (const int index : { (int) promptIdeas, -1, numChips, 99 })
        EXPECT_TRUE (buildSetupPrompt (index, program, bundle).isEmpty()) << index;
    EXPECT_EQ (chipLabel (codex), "Codex / ChatGPT");
    EXPECT_EQ (chipLabel (promptIdeas), "Prompt ideas");
    EXPECT_TRUE (chipLabel (numChips).isEmpty());
}

// The path of the Codex command, as the shell would hand it to codex.
juce::String shellWordOfCodexCommand (const juce::String& prompt)
{
    const auto start = prompt.indexOf ("-- \"") + 3;
    const auto end = prompt.indexOf (start, "\"`\n");
    const auto word = prompt.substring (start, end + 1);   // with both quotes
    const auto run = corvane::platform::runTimedCommand ({ "sh", "-c", "printf '%s' " + word }, 10000);
    EXPECT_EQ (run.outcome, corvane::platform::TimedCommandResult::Outcome::finished);
    return run.outputText();
}

TEST (McpSetupPrompts, theCodexCommandKeepsAPathWithShellCharactersOneLiteralWord)
{
    const juce::String paths[] = {
        "/home/ann/My \"Apps\"/CorvaneMCP",
        "/home/$USER/$(echo other)/CorvaneMCP",
        "/home/ann/back\\slash/`id`/CorvaneMCP",
        program,
    };
    for (const auto& path : paths)
    {
        const auto prompt = buildSetupPrompt (codex, path, bundle);
        EXPECT_EQ (shellWordOfCodexCommand (prompt), path);
    }
    EXPECT_TRUE (buildSetupPrompt (codex, "/a\"b$c", bundle).contains ("-- \"/a\\\"b\\$c\"`"));
    // The other prompts show the path as it is, in a code span.
    EXPECT_TRUE (buildSetupPrompt (cursor, "/a\"b$c", bundle).contains ("`/a\"b$c`"));
}
} // namespace McpSetupPromptsTest
