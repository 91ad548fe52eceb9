#include "ui/variations/split/cards/SplitPartRender.h"

#include "analysis/read/NoteOverview.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <juce_cryptography/juce_cryptography.h>

namespace split_part_render_test
{
/** A folder of its own with one part file: two bars of 3/4 with a C3 on
    every beat, named "bass.mid". */
struct PartFolder
{
    PartFolder()
    {
        folder.createDirectory();
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (3, 4));
        for (int beat = 0; beat < 6; ++beat)
        {
            track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), beat * 480.0);
            track.addEvent (juce::MidiMessage::noteOff (1, 60), beat * 480.0 + 240.0);
        }
        track.updateMatchedPairs();
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        midi.addTrack (track);
        juce::FileOutputStream out (part);
        EXPECT_TRUE (out.openedOk() && midi.writeTo (out));
    }
    ~PartFolder() { folder.deleteRecursively(); }

    /** A regular file where the render folder should be: nothing can be rendered. */
    juce::File blockedRenderFolder() const
    {
        const auto blocked = folder.getChildFile ("blocked");
        blocked.replaceWithText ("not a folder");
        return blocked;
    }

    juce::File folder = juce::File::createTempFile ("split-render");
    juce::File part = folder.getChildFile ("bass.mid");
    juce::File renders = folder.getChildFile ("renders");
};

TransformChain shiftedBy (int semitones)
{
    TransformChain chain;
    chain.semitones = semitones;
    return chain;
}

std::vector<int> pitchesOf (const juce::String& path)
{
    std::vector<int> pitches;
    for (const auto& note : loadNoteOverview (juce::File (path)).notes)
        pitches.push_back (note.noteNumber);
    return pitches;
}
} // namespace split_part_render_test

using namespace split_part_render_test;

TEST (SplitPartRender, TimeSignatureTextsGiveBothNumbersOrNothing)
{
    const struct { const char* text; int numerator, denominator; } valid[] { { "6/8", 6, 8 }, { " 7 / 8 ", 7, 8 }, { "12/16", 12, 16 } };
    for (const auto& c : valid)
    {
        const auto parsed = parseSplitTimeSignature (c.text);
        ASSERT_TRUE (parsed.has_value()) << c.text;
        EXPECT_EQ (parsed->numerator, c.numerator) << c.text;
        EXPECT_EQ (parsed->denominator, c.denominator) << c.text;
    }
    for (const char* text : { "", "4", "0/4", "3/0", "-3/4", "a/4", "3/", "/4", "3.5/4" })
        EXPECT_FALSE (parseSplitTimeSignature (text).has_value()) << "'" << text << "'";
}

TEST (SplitPartRender, ARenderTakesTheSourcesTempoAndMetreElseThoseOfThePartFile)
{
    PartFolder files;
    AuditionInstrumentQuery drums;
    drums.contextType = "drums";
    const struct
    {
        const char* what;
        SplitRenderContext context;
        double tempo;
        int numerator, denominator;
    } cases[] {
        { "nothing known", {}, 120.0, 3, 4 },
        { "the source's own", { 97, "6/8", "dorian", drums }, 97.0, 6, 8 },
        { "a zero numerator", { 90, "0/4", {}, {} }, 90.0, 3, 4 },
        { "no slash", { 90, "4", {}, {} }, 90.0, 3, 4 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto render = makeSplitPartRenderSpec (files.part, shiftedBy (12), c.context);
        EXPECT_EQ (render.sourcePath, files.part.getFullPathName());
        EXPECT_EQ (render.dbId, -1);
        EXPECT_DOUBLE_EQ (render.tempoBpm, c.tempo);
        EXPECT_EQ (render.timeSigNumerator, c.numerator);
        EXPECT_EQ (render.timeSigDenominator, c.denominator);
        EXPECT_EQ (render.drumRequest.has_value(), c.context.drumRequest.has_value());
    }

    const auto shifted = makeSplitPartRenderSpec (files.part, shiftedBy (12), {});
    EXPECT_TRUE (shifted.transformsActive);
    EXPECT_EQ (shifted.transforms.semitones, 12);
    EXPECT_EQ (shifted.outputName, "bass +1 octave");
    const auto plain = makeSplitPartRenderSpec (files.part, {}, {});
    EXPECT_FALSE (plain.transformsActive);
    EXPECT_EQ (plain.outputName, "bass");
}

TEST (SplitPartRender, ADragGetsThePartItselfOrItsRenderAndNeverTheRawPartInPlaceOfAFailedRender)
{
    PartFolder files;
    const auto garbage = files.folder.getChildFile ("garbage.mid");
    garbage.replaceWithText ("no MIDI here");
    const struct
    {
        const char* what;
        juce::File part;
        int semitones;
        bool blocked;
        std::optional<std::vector<int>> pitches; // of the file handed out; nothing: refused
    } cases[] {
        { "no change", files.part, 0, false, std::vector<int> (6, 60) },
        { "no change needs no render folder", files.part, 0, true, std::vector<int> (6, 60) },
        { "an octave up", files.part, 12, false, std::vector<int> (6, 72) },
        { "no room for the render", files.part, 12, true, std::nullopt },
        { "an unreadable part", garbage, 12, false, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto render = makeSplitPartRenderSpec (c.part, shiftedBy (c.semitones), {});
        const auto file = renderSplitPartForDrag (render, c.blocked ? files.blockedRenderFolder() : files.renders);
        ASSERT_EQ (file.has_value(), c.pitches.has_value());
        if (! file.has_value())
            continue;
        EXPECT_EQ (pitchesOf (*file), *c.pitches);
        if (c.semitones == 0)
        {
            EXPECT_EQ (*file, c.part.getFullPathName());
        }
        else
        {
            EXPECT_TRUE (juce::File (*file).isAChildOf (files.renders)) << *file;
        }
    }
}

TEST (SplitPartRender, BakesAreNamedByTheirContentBesideThePartAndAnEqualBakeIsNotWrittenAgain)
{
    PartFolder files;
    const auto octave = makeSplitPartRenderSpec (files.part, shiftedBy (12), {});
    const auto first = bakePartTransforms (octave, files.renders);
    ASSERT_TRUE (first.isNotEmpty());
    const juce::File baked (first);
    EXPECT_EQ (baked.getParentDirectory(), files.folder);
    const auto name = baked.getFileName();
    ASSERT_TRUE (name.startsWith ("bass_fx_") && name.endsWith (".mid")) << name;
    const auto digest = name.fromFirstOccurrenceOf ("_fx_", false, false).upToLastOccurrenceOf (".mid", false, false);
    EXPECT_EQ (digest, juce::MD5 (baked).toHexString().substring (0, 12));
    EXPECT_TRUE (digest.containsOnly ("0123456789abcdef"));
    EXPECT_EQ (pitchesOf (first), std::vector<int> (6, 72));

    const auto old = juce::Time (2001, 0, 1, 0, 0);
    ASSERT_TRUE (baked.setLastModificationTime (old));
    EXPECT_EQ (bakePartTransforms (octave, files.renders), first);
    EXPECT_EQ (baked.getLastModificationTime(), old);

    const auto fifth = bakePartTransforms (makeSplitPartRenderSpec (files.part, shiftedBy (7), {}), files.renders);
    EXPECT_TRUE (fifth.isNotEmpty());
    EXPECT_NE (fifth, first);
    EXPECT_EQ (pitchesOf (fifth), std::vector<int> (6, 67));
    EXPECT_EQ (files.folder.getNumberOfChildFiles (juce::File::findFiles, "*_fx_*"), 2);

    // Transforms that touch none of the part's notes bake nothing: the part
    // goes as it is, with no "_fx_" name claiming a change.
    auto untouched = shiftedBy (0);
    untouched.drumMap.enabled = true;
    untouched.drumMap.lookup = { { 100, { 101 } } };
    const auto idle = makeSplitPartRenderSpec (files.part, untouched, {});
    ASSERT_TRUE (idle.transformsActive);
    EXPECT_EQ (bakePartTransforms (idle, files.renders), files.part.getFullPathName());
    EXPECT_EQ (files.folder.getNumberOfChildFiles (juce::File::findFiles, "*_fx_*"), 2);
}

TEST (SplitPartRender, ABakeWhoseRenderFailsGivesNothingAndSaysWhichPart)
{
    PartFolder files;
    corvane::test::ScopedLogCapture log;
    const auto render = makeSplitPartRenderSpec (files.part, shiftedBy (12), {});
    EXPECT_TRUE (bakePartTransforms (render, files.blockedRenderFolder()).isEmpty());
    EXPECT_EQ (log.count ("SplitStack: render failed for '" + files.part.getFullPathName() + "'"), 1);
    EXPECT_EQ (files.folder.getNumberOfChildFiles (juce::File::findFiles, "*_fx_*"), 0);
}
