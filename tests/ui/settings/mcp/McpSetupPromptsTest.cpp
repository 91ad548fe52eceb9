/*
 * Checks the set-up prompt of each client, above all that a path survives the quoting it gets
 * there. The Codex prompt puts the path into a double-quoted shell word, the others put it into a
 * markdown code span. The tests undo that quoting instead of trusting its look: codeSpans finds
 * the spans as a markdown reader would, and shellWordOfCodexCommand lets a real shell evaluate the
 * word. The result has to equal the path that was passed in.
 */
#include "ui/settings/mcp/McpSetupPrompts.h"

#include "platform/TimedCommand.h"

#include <gtest/gtest.h>

namespace McpSetupPromptsTest
{
using namespace McpSetupPrompts;

// Neither of these two paths contains the other, so a search for one cannot be satisfied by the
// other.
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
        // Claude Desktop is set up from the bundle, the other clients from the program; the path a
        // client does not use must not appear at all.
        const auto& usedPath = c.index == claudeDesktop ? bundle : program;
        const auto& otherPath = c.index == claudeDesktop ? program : bundle;
        // The path was found above, so equal first and last positions mean it occurs exactly once.
        EXPECT_EQ (prompt.indexOf (usedPath), prompt.lastIndexOf (usedPath)) << c.index << " names its path twice";
        EXPECT_FALSE (prompt.contains (otherPath)) << c.index;
    }
}

TEST (McpSetupPrompts, promptIdeasAndUnknownIndicesHaveNoSetupPrompt)
{
    // promptIdeas has a chip and a label but no set-up prompt, while numChips lies past the last
    // chip and has neither. The cast gives the braced list one element type.
    for (const int index : { (int) promptIdeas, -1, numChips, 99 })
        EXPECT_TRUE (buildSetupPrompt (index, program, bundle).isEmpty()) << index;
    EXPECT_EQ (chipLabel (codex), "Codex / ChatGPT");
    EXPECT_EQ (chipLabel (promptIdeas), "Prompt ideas");
    EXPECT_TRUE (chipLabel (numChips).isEmpty());
}

// The code spans of a markdown text as a CommonMark reader sees them: a run
// of N backticks opens, the next run of exactly N closes (an opener without
// one is plain text), and one space is dropped from both ends when both are
// spaces and the content is not only spaces.
juce::StringArray codeSpans (const juce::String& text)
{
    juce::StringArray spans;
    // Length of the backtick run starting at i, or 0 when another character stands there.
    const auto runAt = [&text] (int i)
    {
        int n = 0;
        while (i + n < text.length() && text[i + n] == '`')
            ++n;
        return n;
    };
    // In "``a`b``" the run of two opens, the single backtick at index 3 is passed over, and the
    // run of two at index 5 closes, which gives the span "a`b".
    for (int i = 0; i < text.length();)
    {
        const int n = runAt (i);
        if (n == 0)
        {
            ++i;
            continue;
        }
        int close = -1;
        for (int j = i + n; j < text.length();)
        {
            const int m = runAt (j);
            if (m == n)
            {
                close = j;
                break;
            }
            // Steps over a whole run of another length, so part of a run of three is never taken
            // for a run of two. The minimum of 1 moves past ordinary characters, where m is 0.
            j += juce::jmax (1, m);
        }
        if (close < 0)
        {
            i += n;
            continue;
        }
        auto content = text.substring (i + n, close);
        // The padding space is what lets a path begin or end with a backtick without joining the
        // delimiter.
        if (content.length() >= 2 && content.startsWithChar (' ') && content.endsWithChar (' ')
            && content.trim().isNotEmpty())
            content = content.substring (1, content.length() - 1);
        spans.add (content);
        i = close + n;
    }
    return spans;
}

// The path of the Codex command, as the shell would hand it to codex.
juce::String shellWordOfCodexCommand (const juce::String& prompt)
{
    juce::String command;
    for (const auto& span : codeSpans (prompt))
        if (span.startsWith ("codex mcp add corvane -- "))
            command = span;
    const auto word = command.fromFirstOccurrenceOf ("-- ", false, false);   // with both quotes
    // printf prints its argument without a newline, so the output is the word after the shell has
    // removed quotes and backslashes. A path split at a space would come out joined without that
    // space and fail the comparison.
    const auto run = corvane::platform::runTimedCommand ({ "sh", "-c", "printf '%s' " + word }, 10000);
    EXPECT_EQ (run.outcome, corvane::platform::TimedCommandResult::Outcome::finished);
    return run.outputText();
}

TEST (McpSetupPrompts, theCodexCommandKeepsAPathWithShellCharactersOneLiteralWord)
{
    // The first three paths hold characters that keep a meaning inside double quotes: the quote,
    // the dollar sign, the backslash and the backtick. An unescaped $(echo other) would arrive as
    // "other".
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
    // The written form itself: /a"b$c gets a backslash before the quote and before the dollar
    // sign, and the code span closes right after the word.
    EXPECT_TRUE (buildSetupPrompt (codex, "/a\"b$c", bundle).contains ("-- \"/a\\\"b\\$c\"`"));
}

TEST (McpSetupPrompts, theOtherPromptsShowThePathAsItIsInOneCodeSpanEvenWithBackticksInIt)
{
    const juce::String paths[] = { "/a\"b$c/CorvaneMCP", "/opt/it`s/CorvaneMCP", "/opt/``/x`/CorvaneMCP", "`/lead/and/trail`" };
    // Codex is left out, since its span holds the whole command with the escaped path and not the
    // path as it is.
    for (const auto& path : paths)
        for (const int index : { (int) claudeDesktop, (int) claudeCode, (int) cursor, (int) vsCode, (int) windsurf, (int) geminiCli })
        {
            // The path under test goes in as the bundle for Claude Desktop and as the program for
            // the others, because that is the one each prompt shows.
            const auto prompt = index == claudeDesktop ? buildSetupPrompt (index, program, path)
                                                       : buildSetupPrompt (index, path, bundle);
            EXPECT_TRUE (codeSpans (prompt).contains (path)) << index << " " << path << "\n" << prompt;
        }
}
} // namespace McpSetupPromptsTest
