#pragma once

// The smart-collection editor's "Test": how many library files the rules in
// the form would select, counted off the message thread on a connection of
// its own, exactly as the collections list counts a stored collection (the
// drum folders include the drum subfolders, so "drums" and exclude-drums
// rules give the list's number).

#include "library/database/rules/FlexibleCollection.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

struct SmartCollectionTestCount
{
    int matching = 0;
    int total = 0;                          // 0 also when the library could not be opened
};

/** The drum folders a stored collection carries when the list counts it:
    the watched folders marked as drum folders and every drum subfolder, without
    trailing separators. */
class CorvaneDatabase;
juce::StringArray collectionDrumFoldersOf (CorvaneDatabase& db);

/** Counts on a read-only connection to the library file. A raised `cancel`
    interrupts the statements; interrupted or failed statements count 0. Any
    thread. */
SmartCollectionTestCount countSmartCollectionTest (const juce::String& libraryPath, const FlexibleCollection& rules,
                                                   const std::shared_ptr<std::atomic<bool>>& cancel);

/** Runs one count at a time on its own thread and hands the result to the
    message thread. Destroying it raises the cancel flag, drops queued counts,
    waits up to 3 s for a running one and never delivers a result afterwards. */
class SmartCollectionTestRunner
{
public:
    SmartCollectionTestRunner();
    ~SmartCollectionTestRunner();

    using Done = std::function<void (SmartCollectionTestCount, const FlexibleCollection& counted)>;
    /** `done` runs on the message thread, unless this runner is gone by then. */
    void start (const juce::String& libraryPath, const FlexibleCollection& rules, Done done);

private:
    std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>> (false);
    juce::ThreadPool pool { 1 };

    JUCE_DECLARE_NON_COPYABLE (SmartCollectionTestRunner)
};
