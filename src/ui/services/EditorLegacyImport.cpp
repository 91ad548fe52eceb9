/*
 * Starts an import on the runner, shows its progress in the overlay and ends in a message dialog
 * that passes control on to the caller's onDone. The callbacks handed out here can outlive the
 * object, so each holds a copy of the shared alive flag and loads it before it touches a member.
 * attached is true from an accepted start until the outcome arrives, and it decides whether the
 * destructor has to detach the runner.
 */
#include "ui/services/EditorLegacyImport.h"

#include "services/LegacyImportReport.h"

#include <juce_events/juce_events.h>

#include <utility>

EditorLegacyImport::EditorLegacyImport (LegacyImportRunner& r, LegacyImportHandleBarrier& b, LegacyImportOverlayHost& o,
                                        EditorDialogs& d, std::shared_ptr<std::atomic<bool>> destroyed)
    : runner (r), barrier (b), overlay (o), dialogs (d), editorDestroyed (std::move (destroyed))
{
}

EditorLegacyImport::~EditorLegacyImport()
{
    // Cleared before the detach, so a callback that arrives during or after it finds false and
    // leaves this object alone.
    alive->store (false);
    // The import goes on without the window: the processor finishes its
    // library half, so closing never waits for the job.
    if (attached)
        runner.detachWindow();
}

bool EditorLegacyImport::editorExists() const
{
    return alive->load() && ! (editorDestroyed != nullptr && editorDestroyed->load());
}

// The returned function captures the two shared flags and not this, so it may be called after the
// object is gone. An empty fn gives a callable that does nothing, so dialogs can be handed the
// result without a test.
std::function<void()> EditorLegacyImport::guarded (std::function<void()> fn) const
{
    return [fn = std::move (fn), self = alive, destroyed = editorDestroyed]
    {
        if (fn && self->load() && ! (destroyed != nullptr && destroyed->load()))
            fn();
    };
}

void EditorLegacyImport::startLegacyImport (bool overwrite, std::function<void()> onDone)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto self = alive;
    const bool started = runner.start (
        overwrite, &barrier,
        [this, self] (juce::int64 done, juce::int64 total, int phase)
        {
            if (self->load())
                overlay.setImportProgress (done, total, phase);
        },
        [this, self, onDone] (const LegacyImportOutcome& outcome)
        {
            if (self->load())
                onLegacyImportFinished (outcome, onDone);
        });

    // A refused start shows no overlay and leaves attached false, yet onDone still follows the
    // dialog, so a caller that waits for it can go on.
    if (! started)
    {
        dialogs.showMessage (TRANS ("Import Corvane data?"),
                             TRANS ("Import could not start because another Corvane instance is maintaining the library."),
                             guarded (onDone));
        return;
    }

    attached = true;
    overlay.showImportOverlay ([this, self]
    {
        if (self->load())
            runner.cancel();
    });
}

void EditorLegacyImport::onLegacyImportFinished (const LegacyImportOutcome& outcome, std::function<void()> onDone)
{
    // The runner has logged the outcome, resumed the barrier, reopened the
    // library and given maintenance back before it tells the window.
    attached = false;
    // The editor can be marked destroyed while this object still lives. The overlay and the
    // dialogs are then left untouched and onDone does not run.
    if (! editorExists())
        return;

    overlay.removeImportOverlay();
    const auto report = buildLegacyImportReport (outcome);
    dialogs.showMessage (report.title, report.text, guarded (std::move (onDone)));
}

void EditorLegacyImport::confirmLegacyReimport()
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::Logger::writeToLog ("legacy reimport: requested (Settings re-trigger)");
    const auto self = alive;
    const auto destroyed = editorDestroyed;
    dialogs.showConfirm (
        TRANS ("Import Corvane data?"),
        TRANS ("Importing replaces your current plugin data with the data from the old Corvane app, including the "
               "library database, settings, loop regions, MIDI mappings, and presets. Your current loop regions and "
               "MIDI mappings will be permanently replaced. Continue?"),
        TRANS ("Import"), TRANS ("Cancel"),
        [this, self, destroyed] (bool confirmed)
        {
            juce::Logger::writeToLog (juce::String ("legacy reimport: user ") + (confirmed ? "confirmed" : "cancelled"));
            // Both flags are tested when the answer comes, since the window may have closed while
            // the question was open.
            if (confirmed && self->load() && ! (destroyed != nullptr && destroyed->load()))
                startLegacyImport (true, {});
        });
}
