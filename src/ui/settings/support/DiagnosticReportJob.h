#pragma once

// The diagnostic report as the Support tab starts it: the confirmation, the
// report on a worker thread (never the message thread), then "Done" with the
// zip's path or "Error". The tab owns one; its destructor stops a report in
// progress (a running journal tool is killed) and waits for the worker, and a
// result that arrives after that is dropped.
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
    void confirm (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                  const juce::String& cancelText, std::function<void (bool)> onResult) override;
    void tell (const juce::String& title, const juce::String& message) override;

private:
    juce::Component::SafePointer<juce::Component> parent;
};

class DiagnosticReportJob final
{
public:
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
    juce::WeakReference<DiagnosticReportJob>::Master masterReference;
    friend class juce::WeakReference<DiagnosticReportJob>;
};
