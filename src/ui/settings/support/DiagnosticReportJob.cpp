/*
 * Runs one diagnostic report at a time on a worker thread and brings its result back to the
 * message thread. A confirmed question leads to start, which has the request made on the message
 * thread, lets the worker build the report and receives the result through a posted call that ends
 * in finishOnMessageThread. The running flag and the listeners are used on the message thread only
 * and need no lock; the two atomic flags sit behind shared pointers, so the worker and a posted
 * call can still read them after the job has gone.
 */
#include "ui/settings/support/DiagnosticReportJob.h"

#include "ui/widgets/overlays/CorvaneMessageDialog.h"

ComponentDiagnosticReportDialogs::ComponentDiagnosticReportDialogs (juce::Component* parentToUse)
    : parent (parentToUse)
{
}

void ComponentDiagnosticReportDialogs::confirm (const juce::String& title, const juce::String& message,
                                                const juce::String& confirmText, const juce::String& cancelText,
                                                std::function<void (bool)> onResult)
{
    showConfirmDialog (parent.getComponent(), title, message, confirmText, cancelText, std::move (onResult));
}

void ComponentDiagnosticReportDialogs::tell (const juce::String& title, const juce::String& message)
{
    showMessageDialog (parent.getComponent(), title, message);
}

DiagnosticReportJob::DiagnosticReportJob (DiagnosticReportDialogs& dialogsToUse,
                                          std::function<DiagnosticReportRequest()> requestMaker)
    : dialogs (dialogsToUse), makeRequest (std::move (requestMaker))
{
}

DiagnosticReportJob::~DiagnosticReportJob()
{
    JUCE_ASSERT_MESSAGE_THREAD
    alive->store (false);
    // Raised before the join, which would otherwise wait for the whole report.
    cancel->store (true);
    joinWorker();
    masterReference.clear();
}

void DiagnosticReportJob::joinWorker()
{
    // join throws on a thread that was never started or is already joined, so repeated calls do
    // nothing.
    if (worker.joinable())
        worker.join();
}

void DiagnosticReportJob::confirmDiagnosticReport()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (running)
        return;
    const juce::WeakReference<DiagnosticReportJob> self (this);
    dialogs.confirm (juce::translate ("Generate diagnostic report"),
                     // One literal: the check of the translation files reads the first literal only.
                     juce::translate ("This creates a zip file containing:\n- Corvane logs and settings\n- System info\n- DAW logs (if found)\n- Crash logs (if found)\n\nCrash logs may include system-level details (program paths, host process info). Feel free to check the zip before sending it.\n\nSaved to your Downloads folder. Continue?"),
                     juce::translate ("Continue"), juce::translate ("Cancel"),
                     [self] (bool confirmed)
                     {
                         // The answer may come after the job has gone, and start refuses by itself
                         // if another report began meanwhile.
                         if (confirmed && self != nullptr)
                             self->start();
                     });
}

bool DiagnosticReportJob::start (std::function<void (const DiagnosticReportResult&)> onFinished)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (running || ! makeRequest)
        return false;
    joinWorker();   // a worker that has posted its result but not yet ended
    // Set before makeRequest and the listeners run, so a start called from within them is refused.
    running = true;
    cancel->store (false);

    auto request = makeRequest();
    tellListeners();
    const juce::WeakReference<DiagnosticReportJob> self (this);
    worker = std::thread ([request = std::move (request), flag = alive, stop = cancel, self,
                           onFinished = std::move (onFinished)]
    {
        // The captured shared pointer keeps the flag behind stop.get() alive for the whole build.
        auto result = buildDiagnosticReport (request, stop.get());
        juce::MessageManager::callAsync ([result = std::move (result), flag, self, onFinished]
        {
            // The destructor and this call share the message thread, so the job cannot go between
            // the check and the call.
            if (flag->load() && self != nullptr)
                self->finishOnMessageThread (result, onFinished);
        });
    });
    return true;
}

void DiagnosticReportJob::tellListeners()
{
    // A copy: a listener may remove itself; one removed by another is skipped.
    const auto toTell = listeners;
    for (auto* listener : toTell)
        if (listeners.contains (listener))
            listener->diagnosticReportRunningChanged (running);
}

void DiagnosticReportJob::finishOnMessageThread (const DiagnosticReportResult& result,
                                                 const std::function<void (const DiagnosticReportResult&)>& onFinished)
{
    running = false;
    // Brief, since the worker has only to return after posting; done before the listeners hear of
    // it, as one of them may start the next report.
    joinWorker();
    const juce::WeakReference<DiagnosticReportJob> self (this);
    tellListeners();
    if (self == nullptr)
        return;
    if (result.ok)
        dialogs.tell (juce::translate ("Done"), juce::translate ("Saved to:") + "\n" + result.zip.getFullPathName());
    else
        dialogs.tell (juce::translate ("Error"), juce::translate ("Failed to create diagnostic report."));
    if (onFinished)
        onFinished (result);
}

namespace
{
struct SharedDiagnosticReportJob final : juce::DeletedAtShutdown
{
    ComponentDiagnosticReportDialogs dialogs { nullptr };
    // Declared after dialogs, which it refers to, so it is destroyed first. With an empty request
    // maker, start returns false until useSharedDiagnosticReportJob supplies one.
    DiagnosticReportJob job { dialogs, {} };

    ~SharedDiagnosticReportJob() override { clearSingletonInstance(); }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (SharedDiagnosticReportJob)
};

JUCE_IMPLEMENT_SINGLETON (SharedDiagnosticReportJob)
} // namespace

DiagnosticReportJob& getSharedDiagnosticReportJob()
{
    JUCE_ASSERT_MESSAGE_THREAD
    return SharedDiagnosticReportJob::getInstance()->job;
}

DiagnosticReportJob& useSharedDiagnosticReportJob (juce::Component* dialogParent,
                                                   std::function<DiagnosticReportRequest()> makeRequest)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto* shared = SharedDiagnosticReportJob::getInstance();
    // The last caller wins: a report already running tells its result over this new parent.
    shared->dialogs.setParent (dialogParent);
    shared->job.setRequestMaker (std::move (makeRequest));
    return shared->job;
}
