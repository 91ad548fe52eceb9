#pragma once

// The window's half of importing the previous generation's data: the start
// with its refusal notice, the progress overlay with Cancel, the result
// dialog, and the re-import that Settings asks for.
//
// The processor's LegacyImportRunner does the work and the library half
// (claim, close, job, reopen, maintenance, the "done" flag); this class only
// attaches the window to it. The editor owns one and reaches it through the
// small interfaces below, so the glue runs without a browser window in tests.
// When the window goes, the destructor detaches it: the import is cancelled
// and finishes on the processor's side, and nothing here waits for it.
//
// Message thread only. Every dialog callback checks the editor's destroyed
// flag and this object's own lifetime before it acts.

#include "services/LegacyImportRunner.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

/** The editor's progress overlay over the whole window. */
class LegacyImportOverlayHost
{
public:
    virtual ~LegacyImportOverlayHost() = default;
    /** Replaces any previous overlay; Cancel calls onCancel. */
    virtual void showImportOverlay (std::function<void()> onCancel) = 0;
    virtual void setImportProgress (juce::int64 done, juce::int64 total, int phase) = 0;
    /** Clears the overlay's onCancel and deletes it; nothing when none. */
    virtual void removeImportOverlay() = 0;
};

/** The editor's message and confirmation dialogs (they return at once). */
class EditorDialogs
{
public:
    virtual ~EditorDialogs() = default;
    virtual void showMessage (const juce::String& title, const juce::String& text, std::function<void()> onClosed) = 0;
    virtual void showConfirm (const juce::String& title, const juce::String& text, const juce::String& confirmText,
                              const juce::String& cancelText, std::function<void (bool)> onResult) = 0;
};

class EditorLegacyImport final
{
public:
    EditorLegacyImport (LegacyImportRunner& runner, LegacyImportHandleBarrier& barrier, LegacyImportOverlayHost& overlay,
                        EditorDialogs& dialogs, std::shared_ptr<std::atomic<bool>> editorDestroyed);
    ~EditorLegacyImport();

    EditorLegacyImport (const EditorLegacyImport&) = delete;
    EditorLegacyImport& operator= (const EditorLegacyImport&) = delete;

    /** Starts an import; overwrite replaces the current files (the re-import).
        onDone (may be empty) runs once the result or refusal dialog closes,
        if the editor still exists. */
    void startLegacyImport (bool overwrite, std::function<void()> onDone);

    /** The re-import from Settings: asks first, then imports with overwrite. */
    void confirmLegacyReimport();

    bool isAttached() const noexcept { return attached; }

private:
    void onLegacyImportFinished (const LegacyImportOutcome& outcome, std::function<void()> onDone);
    bool editorExists() const;
    std::function<void()> guarded (std::function<void()> fn) const;

    LegacyImportRunner& runner;
    LegacyImportHandleBarrier& barrier;
    LegacyImportOverlayHost& overlay;
    EditorDialogs& dialogs;
    std::shared_ptr<std::atomic<bool>> editorDestroyed;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
    bool attached = false;
};
