/*
 * Builds the help text anew on each call, pairing each passage's translation key with its English
 * wording.
 */
#include "ui/analysis/tab/panel/AnalysisHelpPage.h"

#include "ui/browser/look/UiLanguage.h"

// Nothing is kept between calls, so a caller that wants current text asks again instead of holding
// an old page.
HelpPage buildAnalysisHelpPage()
{
    HelpPage page;
    page.title = translateOr ("help.analysis.title", "Analysis Help");
    page.intro = translateOr ("help.analysis.intro",
                              "Analysis describes the file selected in the browser: its key, tempo, harmony, "
                              "playing style and groove, and which files of your library are copies of it or "
                              "sound alike. The file itself never changes.");
    // The paragraphs follow the tab's own order: the picture first, then the three sub-tabs by
    // their index.
    page.paragraphs.add (translateOr ("help.analysis.thumbnail",
                                      "The picture shows the whole file. Chords lays the detected chords over it, "
                                      "Tracks colours the notes by track and Out of scale marks the notes outside "
                                      "the detected scale. Mark a range to loop it while auditioning."));
    page.paragraphs.add (translateOr ("help.analysis.overview",
                                      "Overview: key, tempo, type and chord progression, the pitch classes the file "
                                      "uses and its findings. Copy data puts them on the clipboard; Alt-click saves "
                                      "them as a text file in your downloads folder."));
    // The strip itself appears only when the report has a groove; this text is there regardless.
    page.paragraphs.add (translateOr ("help.analysis.groove",
                                      "Groove: the timing feel measured on a 1/16 grid: swing, tightness and whether "
                                      "the file loops. Apply it to other files in the main Groove tab."));
    // The count of ten and the matching criteria are plain words here, not values taken from the
    // query, so a change to the query's rules must be repeated in this text and its translations.
    page.paragraphs.add (translateOr ("help.analysis.similar",
                                      "Similar files: duplicates (same size, notes and length; the Library settings "
                                      "choose how strict) and the ten most similar files by melody, rhythm, chords "
                                      "or arpeggios. Play a row to listen; Show in browser selects it. Nothing is "
                                      "ever deleted."));
    return page;
}
