/*
 * Turns a chip index into its label or into the text a user pastes into an AI client, and holds a
 * fixed list of example requests. buildSetupPrompt picks one of three shapes: a shell command for
 * codex, a bundle install for claudeDesktop, and a shared frame that framedStep fills for the
 * other clients. Every path enters a prompt through markdownCodeSpan, the codex path after
 * escapeForDoubleQuotes. The code only builds strings and runs none of the commands they mention.
 */
#include "ui/settings/mcp/McpSetupPrompts.h"

namespace McpSetupPrompts
{
// The index is a plain int, so a new client needs its case added here by hand, and also a case in
// framedStep or a branch in buildSetupPrompt. Without them its label or prompt comes back empty
// with no other sign.
juce::String chipLabel (int clientIndex)
{
    switch (clientIndex)
    {
        case claudeDesktop: return "Claude Desktop";
        case claudeCode: return "Claude Code";
        case codex: return "Codex / ChatGPT";
        case cursor: return "Cursor";
        case vsCode: return "VS Code / Copilot";
        case windsurf: return "Windsurf";
        case geminiCli: return "Gemini CLI";
        // Looked up on every call, so a label fetched before a language change keeps its old
        // wording until it is fetched again.
        case promptIdeas: return juce::translate ("Prompt ideas");
        default: return {};
    }
}

// Adds no surrounding quotes; the caller supplies them. Apply it exactly once, since a second pass
// would escape the backslashes of the first: `/opt/a$b` becomes `/opt/a\$b`.
juce::String escapeForDoubleQuotes (const juce::String& text)
{
    juce::String escaped;
    for (const auto c : text)
    {
        // The backslash must be in this set too: a path ending in one would otherwise escape the
        // caller's closing quote.
        if (c == '"' || c == '\\' || c == '$' || c == '`')
            escaped << '\\';
        escaped << c;
    }
    return escaped;
}

juce::String markdownCodeSpan (const juce::String& text)
{
    int longestRun = 0, run = 0;
    for (const auto c : text)
    {
        // Any other character ends the run. For a``b`c the run goes 0, 1, 2, 0, 1, 0, so the
        // longest is 2 and the fence gets three backticks.
        run = c == '`' ? run + 1 : 0;
        longestRun = juce::jmax (longestRun, run);
    }
    if (longestRun == 0)
        return "`" + text + "`";
    // A fence longer than any backtick run inside cannot be closed early; the
    // spaces keep a backtick at either end off the fence and are dropped by
    // the reader.
    const auto fence = juce::String::repeatedString ("`", longestRun + 1);
    // For example, a`b has a longest run of 1 and becomes `` a`b ``.
    return fence + " " + text + " " + fence;
}

namespace
{
// The pointers own nothing; framedStep sets them to string literals, which live as long as the
// program.
struct StepText
{
    // Goes into the prompt's opening sentence. It is separate from the text in chipLabel, so a
    // renamed client has to be changed in both places.
    const char* clientName;
    // Ends in a space, while the text after the path brings its own leading space or punctuation,
    // because the path is inserted between them with nothing added.
    const char* before;
    const char* after;
};

// The clients that share one frame; their step wraps the program path.
bool framedStep (int clientIndex, StepText& text)
{
    // On false the output is left untouched. The clients with a prompt shape of their own land in
    // the default as well.
    switch (clientIndex)
    {
        case claudeCode:
            text = { "Claude Code", "Use `claude mcp add --scope user` with server name `corvane` and executable ",
                       ". Then verify it with the client's MCP get/list commands." };
            return true;
        case cursor:
            text = { "Cursor", "Add a stdio server named `corvane` to Cursor's global MCP configuration. Its command is ",
                       " and it has no arguments." };
            return true;
        case vsCode:
            text = { "VS Code / Copilot",
                       "Add a stdio server named `corvane` to the VS Code user profile, preferably with `code --add-mcp`. "
                       "Its command is ",
                       " and it has no arguments. Do not create or edit `.vscode/mcp.json`." };
            return true;
        case windsurf:
            text = { "Windsurf",
                       "Safely merge a stdio server named `corvane` into Windsurf's global `mcp_config.json`. Its command is ",
                       " and it has no arguments." };
            return true;
        case geminiCli:
            text = { "Gemini CLI", "Use `gemini mcp add -s user` with server name `corvane` and executable ",
                       ", then verify it with the client's MCP list command." };
            return true;
        default:
            return false;
    }
}
} // namespace

// Neither path is checked here: an empty or outdated one is put into the prompt as it stands.
juce::String buildSetupPrompt (int clientIndex, const juce::String& programPath, const juce::String& bundlePath)
{
    // Escaping comes before the code span, because the span wraps the whole command. Markdown
    // keeps backslashes inside a span literal, so the escapes reach the shell, and an escaped
    // backtick still counts towards the fence length.
    if (clientIndex == codex)
    {
        // The only prompt that spells out a shell command: the path sits in
        // double quotes there, so a quote, backslash, '$' or '`' in it must
        // not end the word or start an expansion.
        return juce::String ("Set up the installed Corvane MCP server in the global user-level Codex config. Do not modify "
                             "the repository or replace existing MCP entries.\n\nFirst verify read-only that the executable "
                             "exists and inspect `codex mcp list`. Before writing outside the workspace, show me the exact "
                             "command and ask for approval.\n\nAfter approval, run:\n\n")
               + markdownCodeSpan ("codex mcp add corvane -- \"" + escapeForDoubleQuotes (programPath) + "\"")
               + "\n\nThen verify with `codex mcp list`, a direct MCP `tools/list` handshake, and a fresh Codex "
                 "conversation. Confirm the corvane tools are available without executing mutating actions.\n\nReport "
                 "whether existing servers were preserved and whether a new conversation or app restart is required.";
    }

    // With no command line client to ask, this prompt checks the result through log files instead
    // of a list command.
    if (clientIndex == claudeDesktop)
    {
        // Starting from a juce::String makes each following + append; two bare literals cannot be
        // added.
        return juce::String ("Set up the installed Corvane MCP server for ") + "Claude Desktop"
               + " on this computer.\n\nClaude Desktop has no MCP CLI; use its Extensions UI only. Do not modify files "
                 "inside Corvane. Before writing configuration outside the current workspace, ask for my approval.\n\n"
               + "Install the MCPB bundle at " + markdownCodeSpan (bundlePath)
               + " using Claude Desktop's supported extension flow. If you cannot interact with local files or Claude "
                 "Desktop settings, give me the shortest exact manual steps instead.\n\nAfter installing, verify by "
                 "checking the `mcp-server-corvane.log` (and `mcp.log`) in Claude Desktop's log directory for a "
                 "successful `initialize` handshake and a non-empty `tools/list` response."
               + "\n\nTell me clearly if Claude Desktop must be fully quit (tray icon, not just the window closed) and a "
                 "new conversation opened before the corvane tools appear.";
    }

    StepText step {};
    // Must come before any use of step, whose pointers are still null when no case matched.
    if (! framedStep (clientIndex, step))
        return {};
    // For cursor and the path /opt/x, the middle part reads: Its command is `/opt/x` and it has no
    // arguments.
    return juce::String ("Set up the installed Corvane MCP server for ") + step.clientName
           + " on this computer.\n\nUse user/global scope, not project configuration. Preserve every existing MCP server: "
             "prefer the client's official CLI; otherwise parse and merge its configuration safely. Never replace or "
             "delete unrelated entries. Do not modify files inside Corvane. Before writing configuration outside the "
             "current workspace, ask for my approval.\n\n"
           + step.before + markdownCodeSpan (programPath) + step.after
           + "\n\nAfter setup, verify that server `corvane` is registered and that a new conversation can see the corvane "
             "tools. Tell me clearly if the client must be restarted or a new conversation opened.";
}

const std::array<PromptIdea, 9>& promptIdeaList()
{
    // Built once, on the first call, and the language makes that safe when threads race. The size
    // must match the entries: one too many does not compile, one too few leaves an idea with null
    // pointers.
    static const std::array<PromptIdea, 9> ideas { {
        { "Show a Radude's state",
          "List the running Corvane Masters, then for the one I choose show the output route, selected receiver, audition "
          "state, MidiStack grid, BPM, and groove and key-shift settings. Change nothing." },
        { "Find drum loops by tempo",
          "Find up to 10 drum loops in my Corvane library between 118 and 124 BPM, sorted by rating. Show each file's key, "
          "tempo and note count. Do not start playback." },
        { "Scan a folder into the library",
          "Scan the folder I give you into my Corvane library, then tell me how many files were added, updated, skipped or "
          "found corrupted. Ask me for the folder path first." },
        { "Find similar loops",
          "Take a file I name and find the 10 most similar loops in my library by rhythm. List each with its similarity "
          "score, key and tempo. Do not start playback and change nothing." },
        { "Load two loops and play them",
          "Find two loops around 120 BPM that would fit together, show me the MidiStack grid, and after I confirm, load "
          "them into the first column and launch that column so I hear them together." },
        { "Export 5 AI drum variations",
          "Pick a drum loop from my library and export five distinct AI drum variations of it into a folder I name. Leave "
          "the original file untouched. (Needs a running Radude.)" },
        { "Generate a melody into the grid",
          "Generate an AI melody variation from a seed file in my library, load it into an empty MidiStack cell on my "
          "Radude, then play that cell. Ask me before you change the grid." },
        { "Remap drums for Superior Drummer",
          "Look at the drum notes in a file I name and build a Corvane drum-map that remaps them for Superior Drummer, "
          "then save it. I will activate it myself in the DrumMap tab." },
        { "Transpose and export progressions",
          "Find my chord-progression files (name contains 'Progression'), transpose them up 5 semitones, and export the "
          "copies into a folder I choose. Leave the originals untouched." },
    } };
    return ideas;
}
} // namespace McpSetupPrompts
