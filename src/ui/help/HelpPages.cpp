/*
 * Builds the help texts of the ten tools, one function for each, in the order in which the
 * overlay's tools call-out names them. The functions share no state and don't call one another:
 * each fills a new HelpPage with a title, an intro and a list of paragraphs, and returns it by
 * value. Each text comes from translateOr, which is given a dotted key and the English wording.
 * Nothing is cached here, so the lookups run again on each call and a page already handed out
 * keeps the texts it was built with.
 */
#include "ui/help/HelpPages.h"

#include "ui/browser/look/UiLanguage.h"

// Every text is looked up where it is used, with its key and English text
// spelled out, so that the check of the translation files sees each key.

namespace HelpPages
{
// The keys follow one pattern, "help.", the page's name and the name of the text, and no key is
// used twice in this file. Unlike the overlay's texts, which are looked up by the English sentence
// itself, these can be reworded without changing the key. The translations under that key then
// still carry the old meaning until they are updated too.
HelpPage buildMidiStackHelpPage()
{
    HelpPage page;
    page.title = translateOr ("help.midistack.title",
                              "MidiStack Help");
    // The compiler joins neighbouring literals into one string without adding anything between
    // them. Each piece that is continued therefore ends in a space; without it "a " and "scene"
    // would run together.
    page.intro = translateOr ("help.midistack.intro",
                              "MidiStack is a grid of MIDI clips you play live: every row is a track, every column a "
                              "scene. Fill the cells with files from your library and launch them by cell, by column, or "
                              "from a MIDI controller.");
    // Names of menu entries and buttons are plain words inside these sentences, not taken from the
    // controls. When a control gets a new name, the sentence has to be changed by hand, here and
    // in the translations.
    page.paragraphs.add (translateOr ("help.midistack.cells",
                                      "Drop a file on a cell, or use Load selection here from the cell menu; a cell menu also "
                                      "offers Replace, Remove and Next / Previous / Random file."));
    page.paragraphs.add (translateOr ("help.midistack.launch",
                                      "Click a cell to start it, click the column header to launch a whole scene, Grid Stop "
                                      "stops everything."));
    page.paragraphs.add (translateOr ("help.midistack.rows",
                                      "Per row: Play, Mute, Solo, Fill with matching files, and Generate variations for the "
                                      "whole row."));
    page.paragraphs.add (translateOr ("help.midistack.routing",
                                      "Each row sends either to the host or to a Receiver plugin; Auto-assign matches rows to "
                                      "Receivers by name."));
    // The promise about drums is made on three pages: here, in the Mirror paragraph of Variations
    // and at the end of Key Shift. A change in how drums are treated concerns all three.
    page.paragraphs.add (translateOr ("help.midistack.keyshift",
                                      "Key Shift transposes the cells into the target key; drum rows are never transposed."));
    page.paragraphs.add (translateOr ("help.midistack.chordfit",
                                      "Chord Fit maps non-anchor melodic rows onto the chords of the selected Anchor. Click a "
                                      "Bass, Harmony, or Melody role pill to choose it; click it again for automatic selection."));
    // Both shortcut names stand in the one text, so there is no branch by platform here and the
    // translations need only one key.
    page.paragraphs.add (translateOr ("help.midistack.sets",
                                      "The Set menu saves, loads and clears whole grids; Cmd/Ctrl+Z undoes clearing a cell, row "
                                      "or grid."));
    page.paragraphs.add (translateOr ("help.midistack.controller",
                                      "MIDI-Controller opens Learn mode: press a pad or key while a cell is selected to map it."));
    return page;
}

// The paragraphs go from the source over the methods and their settings to the results. They are
// added in this order, and the list keeps it, so a new paragraph belongs next to the step it
// explains rather than at the end.
HelpPage buildVariationsHelpPage()
{
    HelpPage page;
    page.title = translateOr ("help.variations.title",
                              "Variations Help");
    page.intro = translateOr ("help.variations.intro",
                              "Variations builds new versions of the selected file with a method you choose. Generate a "
                              "batch, listen through the results, then keep the ones you like.");
    page.paragraphs.add (translateOr ("help.variations.source",
                                      "Source shows the file the variations are built from, with its own preview and Play button."));
    page.paragraphs.add (translateOr ("help.variations.methods",
                                      "Pick a method in the list - from simple rhythm and length changes to AI melody, bass and "
                                      "drum generation."));
    page.paragraphs.add (translateOr ("help.variations.amount",
                                      "Amount sets how many variations one Generate run produces."));
    // An exception to the Amount paragraph before it: as worded here, the number of results
    // follows from the selected types, so two types give two files whatever Amount says. Keep the
    // two paragraphs together.
    page.paragraphs.add (translateOr ("help.variations.mirror",
                                      "Mirror flips pitches around an axis, plays the file backwards, or both. It never rolls "
                                      "dice, so the selected types are also the number of files; drum tracks keep their pitches."));
    page.paragraphs.add (translateOr ("help.variations.creativity",
                                      "Creativity applies to the AI methods: low values stay close to the original, high values "
                                      "take more liberties."));
    page.paragraphs.add (translateOr ("help.variations.results",
                                      "Each result can be played, opened in the large piano roll, dragged out, or saved to your "
                                      "library."));
    page.paragraphs.add (translateOr ("help.variations.batch",
                                      "Select several results and use Save Selected or Drag Selected to handle them in one go."));
    // List and Cards are about the display, while Reuse starts a new round by making a result the
    // source, which leads back to the page's first paragraph.
    page.paragraphs.add (translateOr ("help.variations.views",
                                      "List and Cards switch how the results are shown; Reuse feeds a result back in as the new "
                                      "source."));
    return page;
}

// The first three paragraphs describe the ways to split, one each, and the last two the sides of
// the view. A further way to split needs its own paragraph and key beside the first three.
HelpPage buildSplitHelpPage()
{
    HelpPage page;
    page.title = translateOr ("help.split.title",
                              "Split Help");
    page.intro = translateOr ("help.split.intro",
                              "Split takes one file apart into separate parts you can hear and export on their own. Pick "
                              "how to split it on the left, then work with the resulting parts on the right.");
    page.paragraphs.add (translateOr ("help.split.bychannels",
                                      "By Channels - split each MIDI channel into its own part."));
    page.paragraphs.add (translateOr ("help.split.bydrums",
                                      "By Drums - split a drum part into named drum lanes."));
    page.paragraphs.add (translateOr ("help.split.byvoice",
                                      "By Voice - split a part into pitch voices, each on its own channel."));
    page.paragraphs.add (translateOr ("help.split.loop",
                                      "Drag on a thumbnail to set a loop region for audition; double-click to reset."));
    // This text and the next open with "Left:" and "Right:" and are read as a pair. They describe
    // the layout, so swapping the sides means rewording both, and the intro as well, which also
    // names left and right.
    page.paragraphs.add (translateOr ("help.split.left",
                                      "Left: original preview - always the whole file, for comparison."));
    page.paragraphs.add (translateOr ("help.split.right",
                                      "Right: one card per part with Mute / Solo, instrument and output channel. Play all plays "
                                      "all audible parts together. Drag, or Select then Drag Selected to export."));
    return page;
}

// Several paragraphs here lean on the one before them through words such as "those" and "instead".
// Moving one on its own would leave such a word without its meaning, in the translations too.
HelpPage buildKeyShiftHelpPage()
{
    HelpPage page;
    page.title = translateOr ("help.keyshift.title",
                              "Key Shift Help");
    page.intro = translateOr ("help.keyshift.intro",
                              "Key Shift moves a file from its own key into a target key. It reads the source key from "
                              "the file and transposes everything by that distance.");
    page.paragraphs.add (translateOr ("help.keyshift.mode",
                                      "Transpose keeps the source-key shift; when it is off, only the selected scale is applied."));
    // Has to agree with the transpose_scale paragraph below: an unreadable source key stops the
    // shift but not the snapping to the scale. Neither text gives the whole rule alone.
    page.paragraphs.add (translateOr ("help.keyshift.sourcekey",
                                      "Source key is detected from the file; if it cannot be read, nothing is transposed."));
    page.paragraphs.add (translateOr ("help.keyshift.targetkey",
                                      "Target key is the key everything is shifted to - root note plus scale."));
    // The only key in this file with an underscore. Keys are exact strings, so it can't be brought
    // into line with the others here alone; the translation files use it as well.
    page.paragraphs.add (translateOr ("help.keyshift.transpose_scale",
                                      "Transpose can also force the result into the selected scale; an unreadable source key is "
                                      "not shifted but is still snapped."));
    page.paragraphs.add (translateOr ("help.keyshift.foreign",
                                      "The foreign-notes switch sits on the Scale page above the list and decides what happens "
                                      "to notes outside the scale."));
    page.paragraphs.add (translateOr ("help.keyshift.snap",
                                      "Snap moves those foreign notes to the nearest note of the scale."));
    // "Them" are the foreign notes of the two paragraphs above, so this one must stay directly
    // after Snap.
    page.paragraphs.add (translateOr ("help.keyshift.remove",
                                      "Remove drops them instead, which keeps the scale clean but can thin out the part."));
    // Limits the intro, which speaks of transposing everything. Without this paragraph the page
    // would promise a shift for percussion as well.
    page.paragraphs.add (translateOr ("help.keyshift.drums",
                                      "Drum parts are left alone - percussion notes are names, not pitches."));
    return page;
}

// Three of the paragraphs explain the mapping choices, from the gentlest to the strictest: Scale,
// Near, Root. The intro's words about how strictly notes are mapped refer to them, so keep them
// side by side and in that order.
HelpPage buildChordFitHelpPage()
{
    HelpPage page;
    page.title = translateOr ("help.chordfit.title",
                              "Chord Fit Help");
    page.intro = translateOr ("help.chordfit.intro",
                              "Chord Fit bends a melody onto the chords of a second file. Load a chord reference, pick "
                              "how strictly notes should be mapped, and compare the result with the original.");
    page.paragraphs.add (translateOr ("help.chordfit.reference",
                                      "The chord reference supplies the harmony: browse for a file, use the selected library "
                                      "file, or drop one on the thumbnail."));
    page.paragraphs.add (translateOr ("help.chordfit.recent",
                                      "Recent keeps the reference files you used before, one click away."));
    page.paragraphs.add (translateOr ("help.chordfit.scale",
                                      "Scale keeps notes that already fit the chord and only corrects the wrong ones - best for "
                                      "melodies."));
    // Example for a C major chord (C, E, G): F goes to E, one semitone away, and not to G, which
    // is two away. Different notes can land on the same tone, which is why the melodic shape can
    // change.
    page.paragraphs.add (translateOr ("help.chordfit.near",
                                      "Near maps every note to the closest chord tone: tighter harmony, but the melodic shape "
                                      "can change."));
    // With the same C major chord, E, F and G would all become C, so only the rhythm of the part
    // is left.
    page.paragraphs.add (translateOr ("help.chordfit.root",
                                      "Root maps everything to the chord root, which turns the part into a bassline."));
    page.paragraphs.add (translateOr ("help.chordfit.compare",
                                      "Original and Preview audition the two versions; Play Together runs reference and preview "
                                      "at the same time."));
    page.paragraphs.add (translateOr ("help.chordfit.export",
                                      "Drag the preview thumbnail to move the adapted file into your DAW or onto the desktop."));
    return page;
}

HelpPage buildDrumMapHelpPage()
{
    HelpPage page;
    page.title = translateOr ("help.drummap.title",
                              "DrumMap Help");
    page.intro = translateOr ("help.drummap.intro",
                              "DrumMap rewires drum notes so a pattern written for one kit plays correctly on another. "
                              "Build a mapping from source note to target note, then switch it on for audition, preview "
                              "and drag output.");
    // Audition, preview and drag output are named in the intro too. If the mapping reaches another
    // output or leaves one out, both texts need the change.
    page.paragraphs.add (translateOr ("help.drummap.enable",
                                      "Enable drum mapping applies the active mapping to audition, preview and everything you "
                                      "drag out."));
    page.paragraphs.add (translateOr ("help.drummap.create",
                                      "Create a mapping from the notes of the loaded MIDI file, or start from a drum plugin "
                                      "preset."));
    page.paragraphs.add (translateOr ("help.drummap.rows",
                                      "Each row maps one source note to one target note; the comment field is yours to label the "
                                      "sound."));
    page.paragraphs.add (translateOr ("help.drummap.hideunused",
                                      "Hide unused notes trims the list to the notes that actually occur in the inspected file."));
    // The General MIDI drum notes run from 35 to 81. They read B0-A4 when middle C (60) is written
    // C3; with middle C as C4 the same notes would read B1-A5. The names in this text are fixed,
    // so they have to follow the octave numbering that the note pickers show.
    page.paragraphs.add (translateOr ("help.drummap.gmrange",
                                      "The General MIDI limits keep the note pickers inside the standard drum range (B0-A4)."));
    page.paragraphs.add (translateOr ("help.drummap.preview",
                                      "The preview shows where each note ends up before you commit the mapping."));
    return page;
}

// The longest page, with ten paragraphs. Three of them, lanes, lanezero and lanenames, explain one
// list and build on one another, so they have to stay together.
HelpPage buildGrooveHelpPage()
{
    HelpPage page;
    page.title = translateOr ("help.groove.title",
                              "Groove Help");
    page.intro = translateOr ("help.groove.intro",
                              "Groove takes the timing and accents of one file and lays them over another. Load a groove "
                              "donor, dial in how much of it you want, and audition the result.");
    page.paragraphs.add (translateOr ("help.groove.donor",
                                      "The donor supplies the feel: drop a MIDI file or an Ableton .agr groove file, or browse "
                                      "for one."));
    // Read as a scale factor: at 50% a donor note that comes 10 ms late would pull its target by 5
    // ms, and at 0% by nothing.
    page.paragraphs.add (translateOr ("help.groove.timing",
                                      "Timing scales the donor's push and pull - 100% is exactly as recorded, less is subtler."));
    page.paragraphs.add (translateOr ("help.groove.velocity",
                                      "Velocity decides whether the donor's accents are applied as well as its timing."));
    page.paragraphs.add (translateOr ("help.groove.base",
                                      "Base is the grid the groove is anchored to; it has to match the note values of your part."));
    page.paragraphs.add (translateOr ("help.groove.humanize",
                                      "Humanize adds a little random timing on top; Re-roll draws a new random seed."));
    page.paragraphs.add (translateOr ("help.groove.library",
                                      "The groove library saves, renames and deletes your own presets next to the factory ones."));
    // The key says "lanes" where the text says "Moves". The lookup goes by the key alone, so the
    // two may differ, and renaming the key to match would cut the text off from its translations.
    page.paragraphs.add (translateOr ("help.groove.lanes",
                                      "Moves lists every note in the file: the bar sets how much of the groove that note gets."));
    // "All the way left" means the bar introduced in the paragraph above and makes no sense
    // without it.
    page.paragraphs.add (translateOr ("help.groove.lanezero",
                                      "All the way left leaves a note exactly as played - useful to swing the hats but keep the "
                                      "kick straight."));
    page.paragraphs.add (translateOr ("help.groove.lanenames",
                                      "The note number is what counts; the instrument name beside it is only a guess and can be "
                                      "wrong for your kit."));
    page.paragraphs.add (translateOr ("help.groove.export",
                                      "Preview auditions the grooved version; Drag to DAW exports it."));
    return page;
}

// The intro promises that nothing here changes the file, and the paragraph on duplicates that
// nothing is deleted. An action added to this tool that writes or deletes makes these promises
// wrong, so check both texts first.
HelpPage buildAnalysisHelpPage()
{
    HelpPage page;
    page.title = translateOr ("help.analysis.title",
                              "Analysis Help");
    page.intro = translateOr ("help.analysis.intro",
                              "Analysis reads everything Corvane knows about the selected file and shows it in one "
                              "place. Nothing here changes the file - it is there to help you decide whether it is the "
                              "one you want.");
    page.paragraphs.add (translateOr ("help.analysis.harmony",
                                      "Harmony lists the detected key, the chords and any progression that matches a known "
                                      "pattern."));
    page.paragraphs.add (translateOr ("help.analysis.pitch",
                                      "The pitch classes show which notes carry the file and which ones fall outside the key."));
    page.paragraphs.add (translateOr ("help.analysis.style",
                                      "Playing style covers melody, arpeggios, chords and expression - the how, not the what."));
    page.paragraphs.add (translateOr ("help.analysis.file",
                                      "File shows the technical side: format, length, bars, instruments, controllers, markers "
                                      "and copyright."));
    page.paragraphs.add (translateOr ("help.analysis.duplicates",
                                      "Duplicates and similar files find related material in your library; nothing is ever "
                                      "deleted for you."));
    // The clipboard is the plain click and the text file the modified one; both key names are
    // given in the one text, as with the undo shortcut of MidiStack.
    page.paragraphs.add (translateOr ("help.analysis.copy",
                                      "Copy puts the whole analysis on the clipboard; Alt/Option-click saves it as a text file "
                                      "instead."));
    return page;
}

HelpPage buildHooksHelpPage()
{
    HelpPage page;
    page.title = translateOr ("help.hooks.title",
                              "Hooks Help");
    page.intro = translateOr ("help.hooks.intro",
                              "Hooks looks for phrases that come back in the file and rates how catchy each one is. Use "
                              "it to find the part that carries the idea, then drag it out or set it as a loop.");
    page.paragraphs.add (translateOr ("help.hooks.detect",
                                      "Hooks finds repeating phrases (motifs) in the top voice (skyline) of the file."));
    // The range, the 7 criteria and the limit of 80 are typed into the text and not read from the
    // scoring. As worded, a score of 80 gets the accent and 79 doesn't. Changing one of these
    // numbers in the tool means changing it here and in each translation.
    page.paragraphs.add (translateOr ("help.hooks.score",
                                      "Hook Score 0-100 rates how catchy a phrase is (7 criteria); 80+ gets an accent."));
    page.paragraphs.add (translateOr ("help.hooks.minlen",
                                      "Min. length - minimum motif length in notes."));
    page.paragraphs.add (translateOr ("help.hooks.maxlen",
                                      "Max. length - maximum motif length in notes."));
    page.paragraphs.add (translateOr ("help.hooks.tolerance",
                                      "Tolerance - rounds rhythms to a grid (up to 1/8) so humanized repeats still match."));
    // Goes with the Hidden Gem paragraph further down: a motif has to repeat, while a gem appears
    // just once, so the two terms never mean the same phrase.
    page.paragraphs.add (translateOr ("help.hooks.minfreq",
                                      "Min. frequency - how often a pattern must repeat to count as a motif."));
    page.paragraphs.add (translateOr ("help.hooks.motifs",
                                      "Motifs A-D are the strongest repeating phrases; hovering a card highlights it in the "
                                      "thumbnail."));
    page.paragraphs.add (translateOr ("help.hooks.gem",
                                      "Hidden Gem - a catchy phrase that appears only once."));
    page.paragraphs.add (translateOr ("help.hooks.loop",
                                      "Loop suggestion - the file starts with a repeating block; the button sets it as the "
                                      "audition loop."));
    return page;
}

// The tool has two kinds of rows, styles and reworks, and the paragraphs follow that split before
// they turn to the channel, the preview and the accompaniment.
HelpPage buildRhythmTransformHelpPage()
{
    HelpPage page;
    page.title = translateOr ("help.rhythmtransform.title",
                              "Rhythm Transform Help");
    page.intro = translateOr ("help.rhythmtransform.intro",
                              "Rhythm Transform replays a 4/4 drum file in another rhythmic style: it keeps your kit and "
                              "your dynamics but lays the hits out on a new pattern. Pick a style row, listen, then drag "
                              "it out.");
    page.paragraphs.add (translateOr ("help.rhythmtransform.input",
                                      "Works best with a 4/4 drum file. Other files run too; rows that cannot use them are "
                                      "greyed out and say why."));
    // Names the style families of the present version, so adding a family makes this sentence out
    // of date. It also explains both positions of Keep my beat, which the Kept and colour
    // paragraphs below build on.
    page.paragraphs.add (translateOr ("help.rhythmtransform.styles",
                                      "Style rows lay a named groove over your beat (Arabic and Latin families in this version). "
                                      "With Keep my beat on, only kick and snare change and everything else stays. Turned off, "
                                      "the row shows the pure pattern."));
    // "Instead" sets these rows against the style rows just above. The six names are a fixed list
    // in the text, so a new rework row has to be added to it by hand.
    page.paragraphs.add (translateOr ("help.rhythmtransform.reworks",
                                      "Rework rows change the existing beat instead: Half Time, Double Time, Simplify, More "
                                      "Hits, Syncopate, Polymeter."));
    // Channels are counted from 1 here, so the drum channel 10 of General MIDI is 9 in the status
    // byte of a raw MIDI message. The text gives the Auto rule in order of precedence: files that
    // are melodic by type or name keep their channel, and the rest go to channel 10.
    page.paragraphs.add (translateOr ("help.rhythmtransform.channel",
                                      "Channel sets the MIDI channel of the drum results. Auto keeps a file whose type or name "
                                      "is melodic on its own channel, so the instrument on your track still answers; drum files, "
                                      "files that already use channel 10 and everything else go to channel 10. A fixed channel "
                                      "also applies to the Original button."));
    page.paragraphs.add (translateOr ("help.rhythmtransform.kept",
                                      "Kept shows how much of your original beat survived the transform."));
    // The colours are given as words, with no link to the values the preview paints with. A change
    // of its palette has to be carried over to this sentence, or the legend no longer fits the
    // picture.
    page.paragraphs.add (translateOr ("help.rhythmtransform.colours",
                                      "Note colours in the preview: blue was kept from your beat, orange was added by the style, "
                                      "green is a soft extra hit, pink is the bass and guitar line."));
    // Closes the page with the one case in which a result has more than the drum part. It tells
    // the reader that the drum row and the accompaniment row go to MidiStack separately, so
    // sending the first alone brings no bass or guitar along.
    page.paragraphs.add (translateOr ("help.rhythmtransform.companions",
                                      "A style with the accompaniment chip plays a bass line on its own MIDI channel, Arabic Pop "
                                      "a guitar line as well. They are a timing template for your own instruments. Sending the "
                                      "drum row to MidiStack leaves them out; the accompaniment row sends each line into its own "
                                      "MidiStack row."));
    return page;
}

} // namespace HelpPages
