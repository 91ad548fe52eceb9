/*
 * Assembles the Drum Map help card from keyed texts, with the English wording written beside each
 * key. The page is built anew at each call and nothing is kept, so a page already handed out does
 * not follow a later language change. The paragraphs describe what the panel's controls do, so a
 * change to those controls needs a change here too.
 */
#include "ui/harmony/drummap/DrumMapHelp.h"

#include "ui/browser/look/UiLanguage.h"

HelpPage buildDrumMapHelpPage()
{
    HelpPage page;
    page.title = translateOr ("help.drummap.title", "DrumMap Help");
    // Neighbouring literals join into one string without a separator, so a piece that is continued
    // on the next line has to end in a space.
    page.intro = translateOr ("help.drummap.intro",
                              "A drum mapping moves the drum notes of a file to other notes, so that a pattern written for "
                              "one drum instrument plays the right sounds on another.");
    // Paragraphs are kept in the order they are added: switching on, creating, editing rows,
    // hiding rows, high drum notes, and last the two previews.
    page.paragraphs.add (translateOr ("help.drummap.enable",
                                      "Enable DrumMap applies the chosen mapping to the audition, the previews and every "
                                      "file you drag out. Choosing a mapping switches it on."));
    page.paragraphs.add (translateOr ("help.drummap.create",
                                      "+ Create New Mapping starts a mapping from the notes of the selected MIDI file, from "
                                      "a source and a target drum preset, or empty."));
    page.paragraphs.add (translateOr ("help.drummap.rows",
                                      "Each row sends one source note to one target note. Click a note to pick it on the "
                                      "keyboard; several rows with the same source play several targets. The dot plays "
                                      "the source note, the orange button the target note; X deletes the row."));
    page.paragraphs.add (translateOr ("help.drummap.hideunused",
                                      "Hide unused notes shows only the rows whose source note the selected file plays."));
    page.paragraphs.add (translateOr ("help.drummap.gmrange",
                                      "Files that play their drums an octave or more above the General MIDI drum notes "
                                      "are shifted down before the mapping looks them up."));
    page.paragraphs.add (translateOr ("help.drummap.preview",
                                      "Original and Mapping show the selected file before and after the mapping: play "
                                      "either, open it in the piano roll, or drag it out. The step lanes show where each "
                                      "row plays."));
    return page;
}
