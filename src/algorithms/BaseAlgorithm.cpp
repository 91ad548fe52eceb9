/*
 * Supplies what a variant needs before it can be written: a free output file name and a seed for
 * its random draws. runSeed passes on the caller's seed and turns to deriveVariationSeed when that
 * is 0, so 0 means "none given". A derived seed mixes in the clock and so changes between runs,
 * while a file name depends on what the folder holds at the moment of the call.
 */
#include "algorithms/BaseAlgorithm.h"

namespace
{
// The 32-bit string hash h = h x 31 + c over the code points; only its low
// byte is used, so a different hash would change every derived seed.
std::uint32_t textHash (const juce::String& text)
{
    std::uint32_t h = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        h = h * 31u + (std::uint32_t) p.getAndAdvance();
    return h;
}

bool isNameCharacter (juce::juce_wchar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}
} // namespace

juce::File BaseAlgorithm::makeVariationOutputPath (const juce::File& outputFolder, const juce::String& sourceFileName,
                                                   const juce::String& tag, const juce::String& firstSuffix,
                                                   const juce::String& secondSuffix) const
{
    // The last dot splits the name: "a.b.mid" has the raw stem "a.b", which the filter turns into
    // "ab". The name ".mid" leaves an empty stem and becomes "output".
    const int dot = sourceFileName.lastIndexOfChar ('.');
    const auto rawStem = dot >= 0 ? sourceFileName.substring (0, dot) : sourceFileName;
    const auto ext = dot >= 0 ? sourceFileName.substring (dot) : juce::String (".mid");

    // The cut comes before the filter: a long name with spaces keeps fewer
    // than 20 characters.
    juce::String stem;
    int taken = 0;
    for (auto p = rawStem.getCharPointer(); ! p.isEmpty() && taken < 20; ++taken)
    {
        const auto c = p.getAndAdvance();
        if (isNameCharacter (c))
            stem += juce::String::charToString (c);
    }
    if (stem.isEmpty())
        stem = "output";

    auto base = stem + "_" + tag;
    if (firstSuffix.isNotEmpty())
        base << "_" << firstSuffix;
    if (secondSuffix.isNotEmpty())
        base << "_" << secondSuffix;

    auto candidate = outputFolder.getChildFile (base + ext);
    for (int n = 2; candidate.exists() && n <= 99; ++n)
        candidate = outputFolder.getChildFile (base + "_" + juce::String (n) + ext);
    return candidate;
}

std::uint64_t BaseAlgorithm::runSeed (const juce::File& sourceFile, const AlgorithmParameters& params) const
{
    return params.seed != 0 ? params.seed : deriveVariationSeed (sourceFile.getFullPathName(), getShortTag(), 0);
}

std::uint64_t deriveVariationSeed (const juce::String& sourcePath, const juce::String& shortTag, int salt)
{
    // The clock part repeats after 65536 ms. The path's byte lands on bits 8 to 15, over the upper
    // half of the clock bits.
    auto s = (std::uint64_t) juce::Time::currentTimeMillis() & 0xffffu;
    if (sourcePath.isNotEmpty())
        s ^= (std::uint64_t) (textHash (sourcePath) & 0xffu) << 8;
    if (shortTag.isNotEmpty())
        s ^= (std::uint64_t) (textHash (shortTag) & 0xffu) << 16;
    constexpr std::uint64_t golden = 0x9E3779B9u;
    // The signed cast keeps a negative salt's sign while widening it; the product then wraps
    // modulo 2^64.
    return s ^ ((std::uint64_t) (std::int64_t) salt * golden);
}
