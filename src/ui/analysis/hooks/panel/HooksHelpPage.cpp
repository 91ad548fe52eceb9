/*
 * Builds the help texts afresh on each call and keeps no state. Each text is a key paired with an
 * English fallback, and the paragraphs are added from the search itself over the score and the
 * four knobs to the cards. Several sentences quote behaviour that is set elsewhere, so a change
 * there has to be carried over to these fallbacks and to the translations under the same keys.
 */
#include "ui/analysis/hooks/panel/HooksHelpPage.h"

#include "ui/browser/look/UiLanguage.h"

HelpPage buildHooksHelpPage()
{
    HelpPage page;
    page.title = translateOr ("help.hooks.title", "Hooks Help");
    page.intro = translateOr ("help.hooks.intro",
                              "Hooks finds the catchy parts of the selected file: patterns that repeat, a phrase that "
                              "plays only once and a section the file loops. The file itself never changes.");
    page.paragraphs.add (translateOr ("help.hooks.detect",
                                      "The search runs in the background when you select a file or turn a knob. It "
                                      "follows the top note of every onset, one channel at a time."));
    page.paragraphs.add (translateOr ("help.hooks.score",
                                      "Hook Score (0-100) rates a phrase by the variety of its pitches and rhythm, its "
                                      "leaps and steps, how often it repeats and whether it starts and ends on strong "
                                      "notes of the key. Scores of 80 and above are marked in orange."));
    // The stored range for this knob is 2 to 6 notes and for the next one 6 to 12, both set in
    // HooksSettings.cpp.
    page.paragraphs.add (translateOr ("help.hooks.minlen",
                                      "Min. length: the fewest notes a motif has. Higher values find fewer, longer "
                                      "motifs."));
    page.paragraphs.add (translateOr ("help.hooks.maxlen", "Max. length: the most notes a motif has."));
    // Exact and the three grids make four choices, as many as the stored values 0 to 3 of the
    // tolerance setting.
    page.paragraphs.add (translateOr ("help.hooks.tolerance",
                                      "Tolerance: rounds rhythms to a 1/32, 1/16 or 1/8 grid, so that slightly "
                                      "humanized repeats still count as the same motif. Exact compares every tick."));
    page.paragraphs.add (translateOr ("help.hooks.minfreq",
                                      "Min. frequency: how often a pattern must repeat to count as a motif."));
    page.paragraphs.add (translateOr ("help.hooks.motifs",
                                      "Motifs A to D: the patterns whose repeats cover most of their channel. Hover a "
                                      "card to see its notes in the file, play it in a loop, open it in the piano roll "
                                      "or drag it into your DAW."));
    // The last sentence describes setLoopToHiddenGem, which passes the phrase's start and end on
    // as fractions of the file.
    page.paragraphs.add (translateOr ("help.hooks.gem",
                                      "Hidden Gem: the best phrase of four to eight notes that plays only once and "
                                      "belongs to no motif. Loop this section sets the file's audition loop to it."));
    page.paragraphs.add (translateOr ("help.hooks.loop",
                                      "Loop suggestion: when the file's four or two equal sections repeat its opening "
                                      "bars, those bars are offered as a loop, with how alike the sections are."));
    return page;
}
