/*
 * Assembles the help card's text as a HelpPage value: a title, an intro and then the paragraphs,
 * in the order in which they are added. Each text is looked up through translateOr by its own key,
 * with the English wording as the fallback. Nothing is cached, so each call looks the texts up
 * again.
 */
#include "ui/groove/GrooveHelpPage.h"

#include "ui/browser/look/UiLanguage.h"

HelpPage buildGrooveHelpPage()
{
    HelpPage page;
    page.title = translateOr ("help.groove.title", "Groove Help");
    page.intro = translateOr ("help.groove.intro",
                              "Groove moves the notes of what you audition, preview, drag out and play in the MidiStack: "
                              "swing, a little randomness, quantize, and the timing and accents of a groove taken from "
                              "another file.");
    page.paragraphs.add (translateOr ("help.groove.knobs",
                                      "Swing delays the off-beats of the base grid, Humanize adds random timing (Re-roll "
                                      "draws new randomness), Quantize snaps notes to the base grid first."));
    // The file types named here have to agree with the panel's file chooser filter and with
    // importDonor, which reads .agr through its own reader and takes any other extension as MIDI.
    page.paragraphs.add (translateOr ("help.groove.donor",
                                      "Drop a MIDI file or an Ableton .agr groove file on the donor box, or use Browse...: "
                                      "its timing and accents become the groove. Timing and Velocity set how much of them "
                                      "is applied."));
    page.paragraphs.add (translateOr ("help.groove.lanes",
                                      "Moves lists every note of the selected file: 100 % applies the groove to that note, "
                                      "0 % leaves it where it was. Double-click a value to switch between 100 %, 0 % and "
                                      "your own value."));
    // Donors end up here too: importDonor stores an imported groove as a user preset before it
    // applies it.
    page.paragraphs.add (translateOr ("help.groove.library",
                                      "The Groove Library holds the factory grooves and your own presets. Presets saves "
                                      "the current settings, saves them under a new name or starts afresh."));
    page.paragraphs.add (translateOr ("help.groove.preview",
                                      "Preview shows the selected file as it plays with the groove. Drag it into your DAW, "
                                      "open the large piano roll, or show the donor's steps behind the notes."));
    return page;
}
