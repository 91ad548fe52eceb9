#include "library/rename/RenameJournal.h"

#include "foundation/CorvaneLog.h"
#include "platform/files/FileSync.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace CorvaneRename
{
namespace
{
std::atomic<std::uint64_t> journalForcedFlushes { 0 };

const char* const doneLine = "{\"done\":true}";

bool forceToDisk (int descriptor)
{
    journalForcedFlushes.fetch_add (1, std::memory_order_relaxed);
    return ::fsync (descriptor) == 0;
}

// Compact JSON string: quotes, backslashes and control characters escaped,
// everything else written as UTF-8.
juce::String jsonString (const juce::String& text)
{
    juce::String out;
    out.preallocateBytes (text.getNumBytesAsUTF8() + 2);
    out << '"';
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        switch (c)
        {
            case '"': out << "\\\""; break;
            case '\\': out << "\\\\"; break;
            case '\n': out << "\\n"; break;
            case '\r': out << "\\r"; break;
            case '\t': out << "\\t"; break;
            case '\b': out << "\\b"; break;
            case '\f': out << "\\f"; break;
            default:
                if (c < 0x20)
                    out << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
                else
                    out << juce::String::charToString (c);
        }
    }
    out << '"';
    return out;
}

bool isOwnRegularJournal (const juce::File& file)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode)
           && info.st_uid == ::geteuid();
}

// The journals of the folder, oldest first (the names are time stamps).
juce::Array<juce::File> listJournals (const juce::File& directory)
{
    auto files = directory.findChildFiles (juce::File::findFiles, false, "*.jsonl", juce::File::FollowSymlinks::no);
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) {
        return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0;
    });
    return files;
}

// Reads a journal without following a link put in its place.
bool readOwnJournal (const juce::File& file, juce::String& text)
{
    if (! isOwnRegularJournal (file))
        return false;
    const int descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    juce::MemoryBlock bytes;
    char buffer[16384];
    for (;;)
    {
        const auto got = ::read (descriptor, buffer, sizeof (buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            ::close (descriptor);
            if (got < 0)
                return false;
            break;
        }
        bytes.append (buffer, (size_t) got);
    }
    text = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
    return true;
}

bool isFinished (const juce::String& text)
{
    return text.contains ("\"done\":true");
}

juce::String secondPassLine (int block)
{
    return "{\"rollingback\":" + juce::String (block) + ",\"pass\":2}";
}

// Appends a record to a journal no run has open, whose text was just read:
// a line cut off by a crash must not swallow it.
bool appendToLeftJournal (const juce::File& journal, const juce::String& text, const juce::String& record)
{
    const int descriptor = ::open (journal.getFullPathName().toRawUTF8(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const juce::String line = (text.isEmpty() || text.endsWithChar ('\n') ? "" : "\n") + record + "\n";
    const bool written = corvane::platform::FileSync::writeAll (descriptor, line.toRawUTF8(), line.getNumBytesAsUTF8())
                         && forceToDisk (descriptor);
    return ::close (descriptor) == 0 && written;
}
} // namespace

bool isOwnJournalFolder (const juce::File& directory)
{
    struct stat info {};
    return ::lstat (directory.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode)
           && info.st_uid == ::geteuid();
}

RenameJournal::RenameJournal (juce::File dir, Clock clockToUse)
    : directory (std::move (dir)),
      clock (clockToUse != nullptr ? std::move (clockToUse) : Clock ([] { return juce::Time::currentTimeMillis(); }))
{
}

RenameJournal::~RenameJournal()
{
    if (fd >= 0)
        ::close (fd);
}

bool RenameJournal::open()
{
    if (fd >= 0)
    {
        ::close (fd);
        fd = -1;
    }
    // A new folder's own name must reach the disk too, or a power cut could
    // take the journal away with the folder it is in.
    if (! directory.isDirectory() && directory.createDirectory() && ! syncFolder (directory.getParentDirectory()))
        return false;
    if (! isOwnJournalFolder (directory))
        return false;

    const auto now = clock();
    for (juce::int64 stamp = now; stamp < now + 1000; ++stamp)
    {
        const auto candidate = directory.getChildFile (juce::String (stamp) + ".jsonl");
        fd = ::open (candidate.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0)
        {
            // The new name itself must survive a power cut, or the records
            // forced to disk later could sit in a file nobody finds.
            if (! syncFolder (directory))
            {
                ::close (fd);
                fd = -1;
                candidate.deleteFile();
                return false;
            }
            file = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool RenameJournal::appendLine (const juce::String& jsonObject)
{
    if (fd < 0)
        return false;
    const auto line = jsonObject.removeCharacters ("\r") + "\n";
    return corvane::platform::FileSync::writeAll (fd, line.toRawUTF8(), line.getNumBytesAsUTF8()) && forceToDisk (fd);
}

bool RenameJournal::appendEntry (const Entry& entry)
{
    juce::String line;
    line << "{\"id\":" << juce::String (entry.id) << ",\"old\":" << jsonString (entry.oldPath)
         << ",\"new\":" << jsonString (entry.newPath) << ",\"temp\":" << jsonString (entry.tempPath)
         << ",\"block\":" << juce::String (entry.block) << "}";
    return appendLine (line);
}

bool RenameJournal::appendFinal (int block)
{
    return appendLine ("{\"final\":" + juce::String (block) + "}");
}

bool RenameJournal::appendCommitted (int block)
{
    return appendLine ("{\"committed\":" + juce::String (block) + "}");
}

bool RenameJournal::appendRollingBack (int block)
{
    return appendLine ("{\"rollingback\":" + juce::String (block) + "}");
}

bool RenameJournal::appendRollbackSecondPass (int block)
{
    return appendLine (secondPassLine (block));
}

bool RenameJournal::appendRollbackSecondPassTo (const juce::File& journalFile, int block)
{
    juce::String text;
    return readOwnJournal (journalFile, text) && ! isFinished (text)
           && appendToLeftJournal (journalFile, text, secondPassLine (block));
}

bool RenameJournal::appendRolledBack (int block)
{
    return appendLine ("{\"rolledback\":" + juce::String (block) + "}");
}

bool RenameJournal::appendDone()
{
    if (! appendLine (doneLine))
        return false;
    ::close (fd);
    fd = -1;
    pruneDoneJournals (directory);
    return true;
}

void RenameJournal::pruneDoneJournals (const juce::File& directory)
{
    if (! isOwnJournalFolder (directory))
        return;
    const auto files = listJournals (directory);
    int finished = 0;
    for (int i = files.size(); --i >= 0;)
    {
        juce::String text;
        if (! readOwnJournal (files.getReference (i), text) || ! isFinished (text))
            continue;
        if (++finished > keptFinishedJournals)
            files.getReference (i).deleteFile();
    }
}

bool RenameJournal::syncFolder (const juce::File& folder)
{
    journalForcedFlushes.fetch_add (1, std::memory_order_relaxed);
    return corvane::platform::FileSync::forceFolderToDisk (folder);
}

bool RenameJournal::syncFolders (const std::set<juce::String>& folders)
{
    bool forced = true;
    for (const auto& folder : folders)
        forced = syncFolder (juce::File (folder)) && forced;
    return forced;
}

void RenameJournal::markAllDone (const juce::File& directory)
{
    if (! isOwnJournalFolder (directory))
        return;
    for (const auto& journal : listJournals (directory))
    {
        juce::String text;
        if (readOwnJournal (journal, text) && ! isFinished (text))
            appendToLeftJournal (journal, text, doneLine);
    }
    pruneDoneJournals (directory);
}

std::vector<RenameJournal::Entry> RenameJournal::readJournal (const juce::File& directory)
{
    std::vector<Entry> result;
    if (! directory.exists())
        return result;
    if (! isOwnJournalFolder (directory))
    {
        CorvaneLog::log ("BatchRename: journal folder skipped, not the user's own folder: " + directory.getFullPathName());
        return result;
    }

    for (const auto& journal : directory.findChildFiles (juce::File::findFiles, false, "*.jsonl",
                                                         juce::File::FollowSymlinks::no))
    {
        juce::String text;
        if (! readOwnJournal (journal, text))
        {
            CorvaneLog::log ("BatchRename: journal skipped, not the user's own file: " + journal.getFullPathName());
            continue;
        }

        bool done = false;
        juce::int64 committed = 0, final = 0;
        std::map<juce::int64, Rollback> rollbacks;
        auto noteRollback = [&rollbacks] (juce::int64 block, Rollback phase) {
            auto& known = rollbacks[block];
            known = std::max (known, phase);
        };
        std::vector<Entry> entries;
        for (const auto& line : juce::StringArray::fromLines (text))
        {
            const auto parsed = juce::JSON::parse (line);
            auto* object = parsed.getDynamicObject();
            if (object == nullptr)
                continue;
            if (object->hasProperty ("done"))
                done = (bool) object->getProperty ("done");
            else if (object->hasProperty ("committed"))
                committed = std::max (committed, (juce::int64) object->getProperty ("committed"));
            else if (object->hasProperty ("final"))
                final = std::max (final, (juce::int64) object->getProperty ("final"));
            else if (object->hasProperty ("rolledback"))
                noteRollback ((juce::int64) object->getProperty ("rolledback"), Rollback::finished);
            else if (object->hasProperty ("rollingback"))
                noteRollback ((juce::int64) object->getProperty ("rollingback"),
                              (int) object->getProperty ("pass") == 2 ? Rollback::secondPass : Rollback::begun);
            else if (object->hasProperty ("id"))
            {
                Entry entry;
                entry.id = (juce::int64) object->getProperty ("id");
                entry.oldPath = object->getProperty ("old").toString();
                entry.newPath = object->getProperty ("new").toString();
                entry.tempPath = object->getProperty ("temp").toString();
                entry.block = (int) object->getProperty ("block");
                entry.journal = journal;
                entries.push_back (std::move (entry));
            }
        }
        if (done)
            continue;
        for (auto& entry : entries)
        {
            if (entry.block <= committed)
                continue;
            entry.finalReached = final >= entry.block;
            const auto rollback = rollbacks.find (entry.block);
            if (rollback != rollbacks.end())
                entry.rollback = rollback->second;
            result.push_back (std::move (entry));
        }
    }
    return result;
}

std::uint64_t RenameJournal::forcedFlushCount()
{
    return journalForcedFlushes.load (std::memory_order_relaxed);
}
} // namespace CorvaneRename
