/*
 * Tests files and folders and derives hashes and name stems for the MIDI file tools. The two
 * validators report a failure as false with a message, file hashing as an empty string. File and
 * text hashing share one byte fold and one formatter, so equal bytes give equal digits whichever
 * way they come in. Output folders are created first, then resolved, then probed, since links can
 * be followed only on a path that exists.
 */
#include "mcp/files/FileChecks.h"

#include "analysis/read/RobustMidiLoader.h"
#include "mcp/server/McpJson.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace corvane::mcp
{
namespace
{
constexpr std::uint64_t fnvOffsetBasis = 0xcbf29ce484222325ULL;
constexpr std::uint64_t fnvPrime = 0x100000001b3ULL;
constexpr int bufferBytes = 65'536;

std::uint64_t foldBytes (std::uint64_t hash, const unsigned char* bytes, size_t count)
{
    // XOR before multiply makes this FNV-1a; the other order gives different hashes. The running
    // value goes in and out, so a file can be folded in blocks of any size with the same result.
    for (size_t i = 0; i < count; ++i)
    {
        hash ^= bytes[i];
        hash *= fnvPrime;
    }
    return hash;
}

juce::String formatHash (std::uint64_t hash)
{
    // toHexString drops leading zeros; the padding turns 1f into 000000000000001f and keeps the
    // length fixed.
    return juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 16);
}

/** The folder's final path with every link followed; unchanged when the
    system cannot say. */
juce::File resolvedFolder (const juce::File& folder)
{
    char* resolved = ::realpath (folder.getFullPathName().toRawUTF8(), nullptr);
    if (resolved == nullptr)
        return folder;
    const juce::File result (juce::String::fromUTF8 (resolved));
    std::free (resolved);
    return result;
}
} // namespace

bool validateSeedFile (const juce::File& file, juce::String& reason)
{
    if (! file.existsAsFile())
    {
        reason = "file does not exist";
        return false;
    }
    const auto extension = file.getFileExtension().toLowerCase();
    if (extension != ".mid" && extension != ".midi" && extension != ".kar")
    {
        reason = "not a .mid/.midi/.kar file";
        return false;
    }
    const auto size = file.getSize();
    if (size <= 0)
    {
        reason = "file is empty";
        return false;
    }
    // The limit is inclusive: 5242880 bytes pass, 5242881 do not. Testing it before the parse
    // keeps larger files from being loaded.
    if (size > maxMidiInputBytes)
    {
        reason = "file exceeds 5 MiB";
        return false;
    }
    juce::MidiFile scratch;
    const auto loaded = loadMidiFileWithRecovery (file, scratch, false);
    if (! loaded.ok)
    {
        reason = loaded.opened ? "not parseable as MIDI" : "file unreadable";
        return false;
    }
    return true;
}

bool prepareOutDir (const juce::String& outDir, juce::File& dir, juce::String& error)
{
    // The text must begin with '/', so "~/out" and " /out" are both refused.
    if (outDir.trim().isEmpty() || ! outDir.startsWithChar ('/'))
    {
        error = "out_dir must be a non-empty absolute path";
        return false;
    }
    const juce::File requested (outDir);
    if (requested.existsAsFile())
    {
        error = "out_dir is an existing file, not a directory: " + echoedText (outDir);
        return false;
    }
    if (! requested.createDirectory())
    {
        error = "could not create out_dir: " + echoedText (outDir);
        return false;
    }
    const auto resolved = resolvedFolder (requested);
    if (! resolved.isDirectory())
    {
        error = "out_dir is not a directory: " + echoedText (outDir);
        return false;
    }
    // A random name keeps the probe from meeting a client's file. dir is set only once the probe
    // has succeeded.
    const auto probe = resolved.getChildFile ("." + juce::Uuid().toDashedString() + ".cvwprobe");
    if (! probe.create())
    {
        error = "out_dir not writable: " + echoedText (outDir);
        return false;
    }
    probe.deleteFile();
    dir = resolved;
    return true;
}

juce::String hashFileContents (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};
    std::vector<unsigned char> buffer (bufferBytes);
    auto hash = fnvOffsetBasis;
    for (;;)
    {
        const auto got = in.read (buffer.data(), bufferBytes);
        // JUCE can report a failed read as 0 bytes with a failed status; without the status test
        // that would pass for the end of the file and yield the hash of a part.
        if (got < 0 || in.getStatus().failed())
            return {};
        if (got == 0)
            break;
        hash = foldBytes (hash, buffer.data(), (size_t) got);
    }
    return formatHash (hash);
}

juce::String hashText (const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    return formatHash (foldBytes (fnvOffsetBasis, reinterpret_cast<const unsigned char*> (utf8), std::strlen (utf8)));
}

bool filesIdentical (const juce::File& a, const juce::File& b)
{
    if (a.getSize() != b.getSize())
        return false;
    juce::FileInputStream inA (a), inB (b);
    // Two missing files both have size 0 and get past the size test; the open test stops them from
    // counting as identical.
    if (! inA.openedOk() || ! inB.openedOk())
        return false;
    std::vector<char> bufferA (bufferBytes), bufferB (bufferBytes);
    for (;;)
    {
        const auto gotA = inA.read (bufferA.data(), bufferBytes);
        const auto gotB = inB.read (bufferB.data(), bufferBytes);
        if (gotA < 0 || gotB < 0 || gotA != gotB)
            return false;
        if (gotA == 0)
            return true;
        if (std::memcmp (bufferA.data(), bufferB.data(), (size_t) gotA) != 0)
            return false;
    }
}

juce::String sanitiseNameStem (const juce::String& text)
{
    juce::String stem;
    // The limit counts kept characters, not those read. "My Song (v2)" gives "MySongv2"; different
    // texts can share a stem.
    for (auto p = text.getCharPointer(); ! p.isEmpty() && stem.length() < 24; ++p)
    {
        const auto c = *p;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
            stem += juce::String::charToString (c);
    }
    return stem.isEmpty() ? juce::String ("seed") : stem;
}
} // namespace corvane::mcp
