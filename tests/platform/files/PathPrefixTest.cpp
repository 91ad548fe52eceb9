/*
 * Checks the comparison of a path with one folder or a list of folders as text: case counts, a
 * trailing slash on the folder changes nothing, and a match has to end at a separator.
 */
#include "platform/files/PathPrefix.h"

#include <gtest/gtest.h>

using corvane::platform::isPathInsideAny;
using corvane::platform::isSameOrUnderPath;

TEST (PathPrefix, ThePathIsTheFolderOrBelowItWithTheSeparatorAndTheExactCase)
{
    struct Case { const char* path; const char* folder; bool inside; };
    // "/data/LoopsX/a.mid" begins with "/data/Loops" but goes on with "X", so it is outside. "/"
    // already ends in its separator and holds "/any/thing", while an empty folder holds nothing.
    for (const auto& c : { Case { "/data/Loops", "/data/Loops", true },
                           Case { "/data/Loops/Drums/a.mid", "/data/Loops", true },
                           Case { "/data/Loops/a.mid", "/data/Loops/", true },
                           Case { "/data/Loops", "/data/Loops/", true },
                           Case { "/data/LoopsX/a.mid", "/data/Loops", false },
                           Case { "/data/Loop", "/data/Loops", false },
                           Case { "/data/loops/a.mid", "/data/Loops", false },
                           Case { "/DATA/Loops", "/data/Loops", false },
                           Case { "/data", "/data/Loops", false },
                           Case { "/any/thing", "/", true },
                           Case { "relative/a.mid", "/", false },
                           Case { "/data/Loops", "", false },
                           Case { "", "/data", false } })
        EXPECT_EQ (isSameOrUnderPath (c.path, c.folder), c.inside) << c.path << " in " << c.folder;

    EXPECT_TRUE (isPathInsideAny ("/home/me/MIDI/b.mid", { "/data/Loops", "/home/me/MIDI" }));
    // Differs from the second folder in case alone.
    EXPECT_FALSE (isPathInsideAny ("/home/me/midi/b.mid", { "/data/Loops", "/home/me/MIDI" }));
    EXPECT_FALSE (isPathInsideAny ("/data/Loops/a.mid", {}));
}
