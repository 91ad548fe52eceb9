#pragma once

// The diagnostic report as the Support tab starts it: the confirmation, the
// report on a worker thread (never the message thread), then "Done" with the
// zip's path or "Error". Its owner outlives the settings (the window, or the
// process-wide job below), so closing the tab never drops a confirmed report;
// the destructor stops a report in progress (a running journal tool is
// killed) and waits for the worker, and a result that arrives after that is
// dropped.
//
// Message thread only, except the report itself.

#include "ui/settings/support/DiagnosticReport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

/** The dialogs the report asks and tells through; both return at once. */
class DiagnosticReportDialogs
{
public:
    virtual ~DiagnosticReportDialogs() = default;
    virtual void confirm (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                          const juce::String& cancelText, std::function<void (bool)> onResult) = 0;
    virtual void tell (const juce::String& title, const juce::String& message) = 0;
};

/** The program's message and confirmation dialogs over a component (or the
    desktop once the component has gone). */
class ComponentDiagnosticReportDialogs final : public DiagnosticReportDialogs
{
public:
    explicit ComponentDiagnosticReportDialogs (juce::Component* parent);
    void setParent (juce::Component* newParent) { parent = newParent; }
    void confirm (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                  const juce::String& cancelText, std::function<void (bool)> onResult) override;
    void tell (const juce::String& title, const juce::String& message) override;

private:
    juce::Component::SafePointer<juce::Component> parent;
};

class DiagnosticReportJob final
{
public:
    /** Told on the message thread when a report starts and when it ends
        (before its result is told). */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void diagnosticReportRunningChanged (bool running) = 0;
    };

    /** makeRequest runs on the message thread once the user confirmed. */
    DiagnosticReportJob (DiagnosticReportDialogs& dialogs, std::function<DiagnosticReportRequest()> makeRequest);
    ~DiagnosticReportJob();

    DiagnosticReportJob (const DiagnosticReportJob&) = delete;
    DiagnosticReportJob& operator= (const DiagnosticReportJob&) = delete;

    /** Asks first; a cancel does nothing. Ignored while a report runs. */
    void confirmDiagnosticReport();

    /** Starts the report without asking; false while one runs. onFinished
        (may be empty) runs on the message thread after the result message. */
    bool start (std::function<void (const DiagnosticReportResult&)> onFinished = {});

    bool isRunning() const noexcept { return running; }

    /** The next report's request; a running one keeps its own. */
    void setRequestMaker (std::function<DiagnosticReportRequest()> maker) { makeRequest = std::move (maker); }

    void addListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (Listener* listener) { listeners.removeAllInstancesOf (listener); }

private:
    void finishOnMessageThread (const DiagnosticReportResult& result,
                                const std::function<void (const DiagnosticReportResult&)>& onFinished);
    void joinWorker();

    DiagnosticReportDialogs& dialogs;
    std::function<DiagnosticReportRequest()> makeRequest;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>> (false);
    std::thread worker;
    bool running = false;
    void tellListeners();

    juce::Array<Listener*> listeners;
    juce::WeakReference<DiagnosticReportJob>::Master masterReference;
    friend class juce::WeakReference<DiagnosticReportJob>;
};

/** The process's own job, for a tab whose owner hands none in: it lives until
    JUCE shuts down, so a report confirmed in a tab that has since closed
    still finishes and tells its result. Its dialogs go over dialogParent
    (the window the tab sits in; the desktop when that has gone). */
DiagnosticReportJob& getSharedDiagnosticReportJob();
DiagnosticReportJob& useSharedDiagnosticReportJob (juce::Component* dialogParent,
                                                   std::function<DiagnosticReportRequest()> makeRequest);
