// Fuzz target for the search box's grammar: the bytes as the text a user
// typed or pasted (made text as every outside byte is), parsed, and each
// term quoted for the full-text index. Besides crashes, sanitizer reports
// (numbers such as "rating:1e300" become bounds) and hangs, these are
// reported as crashes: a quoted term a quote could end early, a term that is
// no valid UTF-8.

#include "FuzzSupport.h"

#include "library/database/rules/SearchGrammar.h"
#include "platform/ExternalText.h"

#include <cstdint>

namespace
{
using namespace corvane::fuzz;

void checkQuoted (const juce::String& term, bool phrase)
{
    const auto quoted = ftsQuoteTerm (term, phrase);
    const auto inner = quoted.substring (1, quoted.length() - (phrase ? 1 : 2));
    if (! quoted.startsWithChar ('"') || ! quoted.endsWith (phrase ? "\"" : "\"*")
        || inner.replace ("\"\"", "").containsChar ('"'))
        mismatch ("a quoted term a quote can end early", quoted.substring (0, 60));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    privateHome();
    const auto text = corvane::platform::ExternalText::fromBytes (data, size);
    const auto query = parseSearchQuery (text);

    for (const auto* terms : { &query.freeTerms, &query.fileNameTerms, &query.descriptionTerms })
        for (const auto& term : *terms)
        {
            if (! isUtf8 (term.text))
                mismatch ("a term is not UTF-8", {});
            checkQuoted (term.text, term.phrase);
        }
    for (const auto& term : query.terms)
        if (! isUtf8 (term.text))
            mismatch ("a typed term is not UTF-8", {});
    if (! isUtf8 (query.keyRoot))
        mismatch ("the key root is not UTF-8", {});

    // The number and key readers the grammar uses, on the raw text.
    auto value = text;
    juce::ignoreUnused (parseSearchComparator (value));
    double number = 0.0;
    juce::ignoreUnused (parseSearchNumber (value, number), parseSearchKeyRoot (text), parseSearchKeyMode (text));
    return 0;
}
