/*
 * Builds the help page of the Rhythm Transform tab as a title, an intro and a list of paragraphs.
 * Each text is looked up by its key with the English wording as fallback, and the paragraphs
 * appear in the order they are added. The page holds no state and is built anew on each call.
 */
#include "ui/rhythm/panel/RhythmHelpPage.h"

#include "ui/browser/look/UiLanguage.h"

HelpPage buildRhythmTransformHelpPage()
{
    HelpPage page;
    page.title = translateOr ("help.rhythmtransform.title", "Rhythm Transform Help");
    page.intro = translateOr ("help.rhythmtransform.intro", "Rhythm Transform reworks the drum loop selected in your library: every row is the same loop played another way, ready to hear, save or send on.");
    page.paragraphs.add (translateOr ("help.rhythmtransform.rework", "Rework rows change the groove itself: Half-Time, Double-Time, Simplify, More Hits, Syncopate and Polymeter. Drag a row's slider to set how far it goes."));
    page.paragraphs.add (translateOr ("help.rhythmtransform.styles", "Style rows put the loop into the rhythms of a family such as Arabic Pop, Cuban Pop or Brazilian Pop. With the companion pill of a group, each pattern also comes with its bass and guitar lines."));
    page.paragraphs.add (translateOr ("help.rhythmtransform.options", "Keep my beat keeps your loop and replaces only its kick and snare; Ghost notes fills empty steps with quiet notes from the original; Accents keeps the new pattern's accents at full strength."));
    // Has to agree with the Auto entry of the panel's channel menu, which promises the same
    // channel 10 for drums.
    page.paragraphs.add (translateOr ("help.rhythmtransform.channel", "Channel sets the MIDI channel of the drum results. Auto puts drums on channel 10 and leaves a melodic file on its own channel."));
    page.paragraphs.add (translateOr ("help.rhythmtransform.listen", "Play a row to hear it in a loop, click into its picture to start or jump there, and switch between Result and Original while it plays to compare."));
    // Describes what sendRowToStack does: a plain row goes to stack row 0, companion parts to the
    // rows their family names.
    page.paragraphs.add (translateOr ("help.rhythmtransform.handoff", "Save puts a row into your library, the stack button places it in the MidiStack's drum row (companion lines go to their own rows), and the grip drags the file into your DAW."));
    return page;
}
