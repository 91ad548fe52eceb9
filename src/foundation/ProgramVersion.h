#pragma once

// The program's version, written once: the About box, the update check, the
// editor's header, the log, the feedback form and the MCP server all name it
// from here, so a release bumps one line.

/** As logs and reports name it: "v" and the numbers. */
inline constexpr const char* programVersionTag = "v2.2.6";

/** The numbers alone, "2.2.6". */
inline constexpr const char* programVersionText = programVersionTag + 1;

namespace programVersionDetail
{
/** The index-th "."-separated number of a version text. */
constexpr int component (const char* text, int index)
{
    int value = 0;
    for (; *text != '\0'; ++text)
    {
        if (*text == '.')
        {
            if (index == 0)
                return value;
            --index;
            value = 0;
        }
        else
        {
            value = value * 10 + (*text - '0');
        }
    }
    return index == 0 ? value : 0;
}
} // namespace programVersionDetail

inline constexpr int programVersionMajor = programVersionDetail::component (programVersionText, 0);
inline constexpr int programVersionMinor = programVersionDetail::component (programVersionText, 1);
inline constexpr int programVersionPatch = programVersionDetail::component (programVersionText, 2);
