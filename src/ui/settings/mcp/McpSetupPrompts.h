#pragma once

// The setup prompts that register CorvaneMCP with an AI client under the
// server name `corvane`, and the example requests of "Prompt ideas".
//
// A setup prompt is a ready-made instruction the user pastes into a new
// conversation of that client; the client's assistant then does the
// registration. The prompts are English on purpose (the assistants read
// them, not the user) and name the exact installed path. Pure functions, any
// thread.

#include <juce_core/juce_core.h>

#include <array>

namespace McpSetupPrompts
{
/** The chips of the General tab, in this order; index 7 shows the ideas. */
enum ClientIndex
{
    claudeDesktop = 0,
    claudeCode = 1,
    codex = 2,
    cursor = 3,
    vsCode = 4,
    windsurf = 5,
    geminiCli = 6,
    promptIdeas = 7
};

constexpr int numChips = 8;

/** The chip's label: the client's own name, untranslated; "Prompt ideas"
    through the interface translation. Empty outside 0 to 7. */
juce::String chipLabel (int clientIndex);

/** The prompt for a client: around the bundle path for Claude Desktop, the
    program path for the others; empty for index 7 and any unknown index. */
juce::String buildSetupPrompt (int clientIndex, const juce::String& programPath, const juce::String& bundlePath);

/** The text inside double quotes of a POSIX shell word: '"', '\\', '$' and
    '`' escaped with a backslash, so the path stays one literal argument. */
juce::String escapeForDoubleQuotes (const juce::String& text);

/** The text as one markdown code span: in single backticks, or when it
    holds backticks itself, between fences one backtick longer than its
    longest run, with a space inside each fence. */
juce::String markdownCodeSpan (const juce::String& text);

struct PromptIdea
{
    const char* title;
    const char* prompt;
};

/** The nine example requests, in the order the list shows them. */
const std::array<PromptIdea, 9>& promptIdeaList();
} // namespace McpSetupPrompts
