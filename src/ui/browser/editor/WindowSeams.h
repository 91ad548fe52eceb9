#pragma once

// What tests and the program's set-up put in place of the real clock, disk,
// processor calls and pop-ups of the browser window. Every member may be
// empty; the window then uses the real thing. A host builds editors itself,
// so the seams are installed for the editors built from then on
// (CorvaneBrowseEditor::setSeamsForNewEditors) and each window copies them
// into its context at construction.

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <memory>
#include <utility>

class ChildFolderLister;
class SetupPagerHost;
class SimilarFilesRanker;
struct DawSetupState;

struct WindowSeams
{
    /** The high-resolution millisecond clock of the timer. */
    std::function<double()> clockMs;
    /** Runs the standalone build's window paths in a test program. */
    bool forceStandalone = false;
    /** How long the destructor waits for the jobs of each of the parts'
        worker pools (galaxy scope, folder recount, galaxy load) before it
        gives them up. Tests lengthen it past anything they could wait out,
        so that a job which ends when asked is waited for however slow the
        machine. */
    int poolJoinTimeoutMs = 2000;
    /** The disk reads of the folder tree, of a window drop and of the
        empty-folder check; empty means the real disk. */
    std::shared_ptr<ChildFolderLister> folderLister;
    /** The host's description (or its program's path) as the plug-in
        sees it; empty means ask JUCE. */
    std::function<juce::String()> hostText;
    /** The find-similar ranking the file list runs on its worker; empty
        means the library's. */
    std::shared_ptr<SimilarFilesRanker> similarFilesRanker;

    /** The sidebar's. */
    struct Sidebar
    {
        /** Adds a watched folder instead of the processor: the status (0..5
            as the processor gives it) and the new folder's id. */
        std::function<std::pair<int, juce::int64> (const juce::File&)> addWatchedFolder;
    } sidebar;

    /** The header's. */
    struct Header
    {
        /** Receives the DAW setup call-out's state when the "DAW setup"
            button is clicked, in place of the call-out; empty means the
            call-out opens. */
        std::function<void (const DawSetupState&)> dawSetupPanel;
    } header;

    /** The prompts': the settings, the start-up pages and the import. */
    struct Prompts
    {
        /** Replaces the settings overlay for Ctrl+,: when set, the key calls
            it instead of opening the overlay (the gear always opens it). */
        std::function<void()> openSettings;
        /** The setup pager of the start-up pages (not owned; it must outlive
            the editors built with it). Without one the window shows the
            pages in its own pager. */
        SetupPagerHost* setupPager = nullptr;
        /** The low-disk-space check that ends the start-up chain. */
        std::function<void()> checkLowDiskSpace;
        /** The previous generation's connector plug-in and data. */
        std::function<bool()> legacyConnectorInstalled;
        std::function<bool()> legacyImportCandidate;
        /** The standalone program's audio device manager for the settings'
            Audio tab; empty (the plug-in) means none. */
        std::function<juce::AudioDeviceManager*()> standaloneDeviceManager;
    } prompts;
};
