#include "ui/settings/support/DiagnosticReport.h"

#include "foundation/BoundedJson.h"
#include "foundation/VarNumbers.h"
#include "platform/ExternalText.h"
#include "platform/FileManagerReveal.h"
#include "platform/TimedCommand.h"
#include "platform/files/FileStamps.h"
#include "platform/files/NoReplaceRename.h"
#include "platform/files/TreeRemoval.h"

#include <juce_events/juce_events.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

DiagnosticReportRequest makeSystemDiagnosticRequest (const juce::String& buildMode, const juce::String& hostName)
{
    DiagnosticReportRequest request;
    request.sources = DiagnosticSources::forThisSystem();
    request.facts = DiagnosticSystemFacts::gatherOnMessageThread (buildMode, hostName);
    request.revealZip = [] (const juce::File& zip) { corvane::platform::revealInFileManager (zip.getFullPathName()); };
    return request;
}

juce::String DiagnosticReportNames::zipName (juce::Time time)
{
    return "Corvane_Diagnostic_" + time.formatted ("%Y-%m-%d_%H-%M-%S") + ".zip";
}

namespace
{
using corvane::platform::fileModificationTimeMs;
using corvane::platform::fileSizeBytes;

bool isRecentEnough (const juce::File& file, juce::int64 cutoffMs)
{
    return fileModificationTimeMs (file.getFullPathName()) >= cutoffMs;
}

/** Writes the text as UTF-8 without a byte-order mark, every line ended by
    CR LF, through a temporary sibling; false when any write failed. */
bool writeCrlfText (const juce::File& target, const juce::String& text)
{
    const auto normalised = text.replace ("\r\n", "\n").replace ("\n", "\r\n");
    const auto temporary = target.getSiblingFile (target.getFileName() + ".tmp");
    {
        juce::FileOutputStream out (temporary);
        if (! out.openedOk() || ! out.setPosition (0) || ! out.truncate().wasOk())
            return false;
        const bool written = out.writeText (normalised, false, false, nullptr);
        out.flush();
        if (! written || out.getStatus().failed())
        {
            temporary.deleteFile();
            return false;
        }
    }
    return temporary.moveFileTo (target);
}

bool mentionsProgramBytes (const juce::MemoryBlock& bytes)
{
    static constexpr char word[] = "Corvane";
    const auto* data = static_cast<const char*> (bytes.getData());
    const auto* end = data + bytes.getSize();
    return std::search (data, end, word, word + sizeof (word) - 1) != end;
}

juce::File makeStagingFolder (const juce::File& parent, juce::int64 nowMs)
{
    // The temporary folder is shared: the folder must be made here and now,
    // owner-only (the logs and settings are the user's to hand on), never an
    // existing one or a link someone else put under the same name.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto folder = parent.getChildFile ("Corvane_Diag_" + juce::String (nowMs)
                                                 + (attempt == 0 ? juce::String() : "_" + juce::String (attempt)));
        if (::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0)
            return folder;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

void copyProgramFiles (const std::vector<DiagnosticSources::ProgramFile>& files, const juce::File& staging)
{
    for (const auto& f : files)
        if (f.file.existsAsFile())
            f.file.copyFileTo (staging.getChildFile (f.entryName));
}

/** The name the zip gets: the plain name, or with "_2", "_3", ... when a
    report of the same second is already there. */
juce::File zipTargetFor (const juce::File& folder, const juce::String& name, int attempt)
{
    if (attempt <= 1)
        return folder.getChildFile (name);
    return folder.getChildFile (name.upToLastOccurrenceOf (".zip", false, false) + "_" + juce::String (attempt) + ".zip");
}

/** The zip's bytes go straight to the descriptor of the file this report
    created, never to a file reopened by name. */
class ZipDescriptorStream final : public juce::OutputStream
{
public:
    explicit ZipDescriptorStream (int descriptor) : fd (descriptor) {}
    ~ZipDescriptorStream() override { close(); }

    /** Closes the file; false when any write or the close failed. */
    bool close()
    {
        if (fd >= 0 && ::close (fd) != 0)
            failed = true;
        fd = -1;
        return ! failed;
    }

    void flush() override {}
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64) override { return false; }

    bool write (const void* data, size_t size) override
    {
        const auto* bytes = static_cast<const char*> (data);
        while (size > 0 && ! failed)
        {
            const auto written = ::write (fd, bytes, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
            {
                failed = true;
                break;
            }
            bytes += written;
            size -= (size_t) written;
            position += written;
        }
        return ! failed;
    }

private:
    int fd = -1;
    bool failed = false;
    juce::int64 position = 0;
};

/** Creates a partial file no other writer has: its name holds the process id
    and a counter of this process, and it is made with O_EXCL, so an existing
    file or link of that name is never opened. -1 when none could be made. */
int createPartialZip (const juce::File& folder, const juce::String& name, juce::File& partial)
{
    static std::atomic<int> counter { 0 };
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        partial = folder.getChildFile ("." + name + "." + juce::String ((int) ::getpid()) + "-"
                                       + juce::String (++counter) + ".partial");
        const int fd = ::open (partial.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeZip (const juce::File& staging, const juce::File& folder, const juce::String& name, juce::File& zipOut,
               juce::StringArray& entries)
{
    juce::ZipFile::Builder builder;
    auto files = staging.findChildFiles (juce::File::findFiles, false, "*");
    files.sort();
    for (const auto& f : files)
    {
        builder.addFile (f, 9, f.getFileName());
        entries.add (f.getFileName());
    }

    // Written beside its final name and moved there only when complete, so a
    // failed write leaves no truncated zip behind.
    juce::File partial;
    const int fd = createPartialZip (folder, name, partial);
    if (fd < 0)
        return false;
    bool written = false;
    {
        ZipDescriptorStream out (fd);
        written = builder.writeToStream (out, nullptr);
        written = out.close() && written;
    }
    if (! written)
    {
        partial.deleteFile();
        return false;
    }
    for (int attempt = 1; attempt <= 100; ++attempt)
    {
        const auto target = zipTargetFor (folder, name, attempt);
        const auto outcome = corvane::platform::NoReplaceRename::rename (partial, target);
        if (outcome == corvane::platform::NoReplaceRename::Outcome::renamed)
        {
            zipOut = target;
            return true;
        }
        if (outcome == corvane::platform::NoReplaceRename::Outcome::failed)
            break;
    }
    partial.deleteFile();
    return false;
}
} // namespace

void copyRecentDawLogs (const DiagnosticSources::DawLogs& source, const juce::File& staging, juce::int64 cutoffMs)
{
    if (! source.folder.isDirectory())
        return;
    // Links are neither followed into other folders nor copied: only the
    // DAW's own regular files go into the report.
    for (const auto& entry : juce::RangedDirectoryIterator (source.folder, true, source.pattern, juce::File::findFiles,
                                                            juce::File::FollowSymlinks::no))
    {
        const auto file = entry.getFile();
        if (source.requiredPathPart.isNotEmpty() && ! file.getFullPathName().contains (source.requiredPathPart))
            continue;
        if (! isRecentEnough (file, cutoffMs) || fileSizeBytes (file.getFullPathName()) >= DiagnosticLimits::dawLogSizeBelow)
            continue;
        const auto bytes = DiagnosticSources::readAtMost (file, DiagnosticLimits::dawLogSizeBelow - 1);
        if (! bytes || (juce::int64) bytes->getSize() >= DiagnosticLimits::dawLogSizeBelow)
            continue;   // a link, not a regular file, or grown to the limit since the check
        staging.getChildFile (source.prefix + "_" + file.getFileName()).replaceWithData (bytes->getData(), bytes->getSize());
    }
}

void collectCrashFiles (const DiagnosticSources::CrashFolder& source, const juce::File& staging, juce::int64 cutoffMs,
                        const DiagnosticSources::BoundedReader& read, const std::atomic<bool>* cancel)
{
    if (! source.folder.isDirectory() || ! read)
        return;
    for (const auto& file : source.folder.findChildFiles (juce::File::findFiles, false, source.pattern))
    {
        if (cancel != nullptr && cancel->load())
            return;   // each file may take a while to read
        if (file.isSymbolicLink())
            continue;
        const auto size = fileSizeBytes (file.getFullPathName());
        if (size < 1 || size > DiagnosticLimits::crashFileMaxBytes || ! isRecentEnough (file, cutoffMs))
            continue;
        const auto bytes = read (file, DiagnosticLimits::crashFileMaxBytes);
        if (! bytes || bytes->getSize() == 0 || (juce::int64) bytes->getSize() > DiagnosticLimits::crashFileMaxBytes)
            continue;   // unreadable, emptied or grown past the limit since the check
        // systemd-coredump names its (compressed) dumps after the command;
        // an apport report or an uncompressed core names the executable.
        if (! file.getFileName().containsIgnoreCase ("corvane") && ! mentionsProgramBytes (*bytes))
            continue;
        staging.getChildFile (source.entryPrefix + file.getFileName()).replaceWithData (bytes->getData(), bytes->getSize());
    }
}

namespace
{
/** A journal entry's MESSAGE: journalctl writes it as a string, or as an
    array of byte values when it is not valid UTF-8. */
juce::String journalMessage (const juce::var& entry)
{
    const auto message = entry["MESSAGE"];
    if (message.isString())
        return message.toString();
    const auto* bytes = message.getArray();
    if (bytes == nullptr)
        return {};
    juce::MemoryBlock raw;
    for (const auto& b : *bytes)
    {
        const auto byte = (char) (unsigned char) VarNumbers::clampedInt (b, 0, 255, 0);
        raw.append (&byte, 1);
    }
    return corvane::platform::ExternalText::fromBytes (raw);
}

juce::String journalEntryText (const juce::var& entry, const juce::String& message)
{
    juce::String text;
    const auto microseconds = entry["__REALTIME_TIMESTAMP"].toString();
    if (microseconds.containsOnly ("0123456789") && microseconds.isNotEmpty())
        text << formatDiagnosticTime (juce::Time (microseconds.getLargeIntValue() / 1000)) << "\n";
    for (const auto& line : juce::StringArray::fromLines (message.trimEnd()))
        text << line.trimEnd() << "\n";
    return text;
}
} // namespace

juce::String journalReportText (const corvane::platform::TimedCommandResult& run, const juce::String& toolName,
                                int timeLimitMs)
{
    using Outcome = corvane::platform::TimedCommandResult::Outcome;
    if (run.outcome == Outcome::couldNotStart)
        return toolName + " could not be started.";
    if (run.outcome == Outcome::timedOut)
        return toolName + " did not finish within "
               + (timeLimitMs % 1000 == 0 ? juce::String (timeLimitMs / 1000) + " seconds."
                                          : juce::String (timeLimitMs) + " ms.");
    const auto output = run.outputText();
    if (output.trim().isEmpty())
        return toolName + " returned no output.";

    // One entry per line; a line cut off at the output limit does not parse
    // and is left out.
    juce::String text;
    for (const auto& line : juce::StringArray::fromLines (output))
    {
        const auto entry = BoundedJson::parse (line);
        if (! entry.isObject())
            continue;
        const auto message = journalMessage (entry);
        if (message.containsIgnoreCase ("corvane"))
            text << journalEntryText (entry, message) << "\n";
    }
    if (text.isEmpty())
        return "No Corvane entry among the newest " + juce::String (DiagnosticLimits::journalEntryLimit)
               + " crash entries of the system journal from the last 7 days.";
    return text;
}

void exportJournal (const juce::StringArray& command, int timeLimitMs, juce::int64 cutoffMs, const juce::File& staging,
                    const std::atomic<bool>* cancel)
{
    auto arguments = command;
    if (! arguments.isEmpty())
        arguments.add ("--since=@" + juce::String (cutoffMs / 1000));
    const auto toolName = command.isEmpty() ? juce::String ("journalctl") : juce::File::createFileWithoutCheckingPath (command[0]).getFileName();
    const auto run = corvane::platform::runTimedCommand (arguments, timeLimitMs, 8u * 1024u * 1024u, cancel);
    if (run.outcome == corvane::platform::TimedCommandResult::Outcome::cancelled)
        return;
    writeCrlfText (staging.getChildFile (DiagnosticReportNames::journalText), journalReportText (run, toolName, timeLimitMs));
}

DiagnosticReportResult buildDiagnosticReport (const DiagnosticReportRequest& request, const std::atomic<bool>* cancel)
{
    jassert (! juce::MessageManager::existsAndIsCurrentThread());
    DiagnosticReportResult result;
    const auto& sources = request.sources;
    const auto cancelled = [cancel] { return cancel != nullptr && cancel->load(); };
    const auto nowMs = request.nowMs ? request.nowMs() : juce::Time::currentTimeMillis();

    const auto staging = makeStagingFolder (sources.stagingParent, nowMs);
    if (staging == juce::File())
        return result;

    copyProgramFiles (sources.programFiles, staging);
    for (const auto& daw : sources.dawLogs)
        if (! cancelled())
            copyRecentDawLogs (daw, staging, nowMs - DiagnosticLimits::dawLogWindowMs);
    for (const auto& crashes : sources.crashFolders)
        if (! cancelled())
            collectCrashFiles (crashes, staging, nowMs - DiagnosticLimits::crashWindowMs, sources.readBounded, cancel);
    if (! cancelled())
        exportJournal (sources.journalCommand, sources.toolTimeLimitMs, nowMs - DiagnosticLimits::crashWindowMs, staging,
                       cancel);
    writeCrlfText (staging.getChildFile (DiagnosticReportNames::systemText),
                   buildDiagnosticSystemText (request.facts, juce::Time (nowMs)));

    if (! cancelled())
    {
        const auto folder = sources.downloads.isDirectory() ? sources.downloads : sources.fallbackDownloads;
        result.ok = writeZip (staging, folder, DiagnosticReportNames::zipName (juce::Time (nowMs)), result.zip, result.entries);
    }
    corvane::platform::removeTreeWithoutFollowingLinks (staging.getFullPathName().toStdString());

    if (! result.ok)
    {
        result.zip = juce::File();
        result.entries.clear();
    }
    else if (request.revealZip && ! cancelled())
        request.revealZip (result.zip);
    return result;
}
