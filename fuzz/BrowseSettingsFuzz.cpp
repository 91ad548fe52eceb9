// Fuzz target for "settings.json" as the browser and its window read it: the
// bytes are the file, read through every getter of the settings store, the
// browser's saved state and the window's values. Besides crashes, sanitizer
// reports (numbers such as 1e300 converted to integers) and hangs, a value
// outside the range its getter promises is reported as a crash.

#include "FuzzSupport.h"

#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"

#include <cstdint>
#include <limits>

namespace
{
using namespace corvane::fuzz;

// Both ends are allowed, and the whole numbers passed here lose nothing as double, since a double
// holds every 32-bit int exactly. The first value out of range ends the process through mismatch,
// so later checks don't run for that input.
void checkRange (const char* what, double value, double low, double high)
{
    // Negating the in-range test also catches NaN, which fails both comparisons; value < low ||
    // value > high would let it through.
    if (! (value >= low && value <= high))
        mismatch (what, juce::String (value));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto folder = privateHome().getChildFile ("settings");
    folder.createDirectory();
    const CorvaneSettings settings (folder);
    // The settings object comes first because it names the file to write; the getters below run
    // after the write. For an empty input JUCE's replaceWithData deletes the file, so that case
    // reads settings with no file at all.
    settings.getSettingsFile().replaceWithData (data, size);

    using namespace BrowseSettings;
    for (const auto& tab : loadBrowseTabs (settings))
        juce::ignoreUnused (tab.kind, tab.folderScope);
    ActiveCollection collection;
    // These results have no range to compare, so the calls themselves are the test. C++ leaves the
    // order of argument evaluation open, so no getter here may depend on another having run.
    juce::ignoreUnused (getLastBrowseCollection (settings, collection), getBrowsePinnedItems (settings),
                        getBrowseFolderExpandedPaths (settings), getBrowseFolderSelectedPaths (settings),
                        getBrowseChordFitRecentRefs (settings), getRecentSearchTerms (settings),
                        getTooltipsEnabled (settings), getLastSmartCollectionId (settings),
                        getLegacyImportCompleted (settings));

    // The limits are written out here, so a getter whose range widens needs its line changed too:
    // a width of 119 would abort the run.
    checkRange ("left panel width", getLeftPanelWidth (settings), 120, 2000);
    checkRange ("collections split", getCollectionsSplitPermille (settings), 100, 900);
    checkRange ("inspector width", getInspectorWidth (settings), 330, 1200);
    checkRange ("window width", getWindowWidth (settings), 720, 10000);
    checkRange ("window height", getWindowHeight (settings), 460, 10000);
    checkRange ("ui scale", getUiScaleFactor (settings), 0.5, 2.0);
    checkRange ("drawer tab", getDrawerActiveTab (settings), 0, 9);
    checkRange ("temperature", getBrowseVariationsTemperature (settings), 0.5, 1.5);
    checkRange ("split voices", getBrowseSplitVoiceCount (settings), 2, 5);
    // Checks entries one by one; an empty list or a repeated tab passes.
    for (const auto tab : getDrawerTabOrder (settings))
        checkRange ("drawer tab order", tab, 0, 9);
    // -1 is accepted beside the MIDI programs 0 to 127.
    for (const auto program : getBrowseSplitInstruments (settings))
        checkRange ("split instrument", program, -1, 127);
    juce::ignoreUnused (getWindowX (settings), getWindowY (settings), getUiLanguage (settings),
                        getBrowseCenterTab (settings), getGalaxyViewMode (settings), getTableHeaderState (settings),
                        getBrowseColumnFilters (settings), getBatchRenameSettings (settings),
                        getBrowseSplitVoiceDirection (settings), getBrowseSplitDrumMap (settings),
                        getActiveBrowseTab (settings), getLastBrowseFileId (settings));

    checkRange ("scan cursor", settings.getBackgroundScanFolderCursor(), 0, std::numeric_limits<int>::max());
    checkRange ("output mode", settings.getUnifiedOutputMode(), 0, 2);
    checkRange ("synth volume", settings.getSynthMasterVolume(), 0.0, 1.0);
    juce::ignoreUnused (settings.getBackgroundScanCycleCompleteMs(), settings.getLastSetName(),
                        settings.getRemoteControlEnabled());
    return 0;
}
