// The key, search and list functions on text that arrived as malformed UTF-8.
// Such bytes once reached them as they were and made them read past the end
// of the string; through the one way in they are Latin-1 text like any other,
// and what the functions return is valid UTF-8 again (the sanitizer run
// checks the reads themselves).

#include "analysis/harmony/KeyDetection.h"
#include "library/database/rules/KeyTextMatching.h"
#include "library/database/rules/SearchGrammar.h"
#include "library/database/rules/StoredLists.h"
#include "platform/ExternalText.h"

#include "support/MalformedUtf8.h"

#include <gtest/gtest.h>

#include <cstring>

namespace malformed_text_functions_test
{
bool isUtf8 (const juce::String& s)
{
    const auto* raw = s.toRawUTF8();
    return corvane::platform::ExternalText::isValidUtf8 (raw, std::strlen (raw));
}

TEST (MalformedTextFunctions, KeySearchAndListFunctionsTakeTheLatin1ReadingAndGiveUtf8)
{
    using corvane::platform::ExternalText;
    for (const auto& m : corvane::test::malformedUtf8)
    {
        SCOPED_TRACE (m.what);
        const auto latin1 = corvane::test::latin1Of (m.bytes);
        // Every case starts with, or is, bytes that are neither a key nor a
        // search word, and each one must reach the functions as Latin-1.
        for (const auto& text : { ExternalText::fromBytes (m.bytes.data(), m.bytes.size()),
                                  "C# min " + ExternalText::fromBytes (m.bytes.data(), m.bytes.size()) })
        {
            ASSERT_TRUE (isUtf8 (text));
            EXPECT_TRUE (text.endsWith (latin1));

            EXPECT_TRUE (isUtf8 (shortKeyName (text)));

            const auto quoted = ftsQuoteTerm (text, false);
            EXPECT_TRUE (isUtf8 (quoted));
            EXPECT_TRUE (quoted.contains (latin1));
            EXPECT_TRUE (isUtf8 (ftsQuoteTerm (text, true)));

            const auto mode = parseSearchKeyMode (text);
            EXPECT_TRUE (mode >= 0 && mode <= 2);

            const auto parts = splitSemicolonList (text + ";" + text);
            for (const auto& part : parts)
                EXPECT_TRUE (isUtf8 (part));
            EXPECT_TRUE (parts.joinIntoString (";").contains (latin1));

            const auto root = parseDetectedKeyText (text);
            if (root.valid)
            {
                EXPECT_TRUE (root.root >= 0 && root.root < 12);
            }
        }
    }

    // The prefix still reads as the key it names once malformed bytes follow.
    const auto cSharpMinor = parseDetectedKeyText ("C# min " + corvane::platform::ExternalText::fromBytes ("\xff", 1));
    EXPECT_TRUE (cSharpMinor.valid);
    EXPECT_EQ (cSharpMinor.root, 1);
    EXPECT_FALSE (cSharpMinor.major);
}
} // namespace malformed_text_functions_test
