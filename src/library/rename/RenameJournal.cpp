/*
 * Keeps one append-only journal per rename run and reads back those that earlier runs left
 * unfinished. An instance holds a descriptor from open until appendDone or destruction; between
 * the two, each append method builds one JSON line and hands it to appendLine, which fails when no
 * descriptor is held. The static methods hold no descriptor: they find journals by folder or path
 * and check type and owner before using them. readJournal folds a journal's markers into its
 * entries, so a caller sees per file how far its block got.
 */
#include "library/rename/RenameJournal.h"

#include "foundation/BoundedJson.h"
#include "foundation/CorvaneLog.h"
#include "foundation/VarNumbers.h"
#include "platform/files/FileSync.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <cstring>
#include <map>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace CorvaneRename
{
namespace
{
std::atomic<std::uint64_t> journalForcedFlushes { 0 };

// isFinished searches for the member inside this text byte for byte, so the spacing here and the
// search string there must stay the same.
const char* const doneLine = "{\"done\":true}";

bool forceToDisk (int descriptor)
{
    // Counted before the call, so a failed fsync counts too. Relaxed order is enough because no
    // other data is published through the counter.
    journalForcedFlushes.fetch_add (1, std::memory_order_relaxed);
    return ::fsync (descriptor) == 0;
}

// Compact JSON string: quotes, backslashes and control characters escaped,
// everything else written as UTF-8.
juce::String jsonString (const juce::String& text)
{
    // The two extra bytes are for the quotes; escapes can make the text longer, and the string
    // then grows by itself.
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

// Uses lstat, which describes a link itself and not its target, so a link fails the regular file
// test even when it points to a file of the user.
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
bool readOwnJournal (const juce::File& file, juce::MemoryBlock& bytes)
{
    // Emptied first because the loop below appends. After a false return the block may hold part
    // of the file and must not be used.
    bytes.reset();
    if (! isOwnRegularJournal (file))
        return false;
    const int descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    char buffer[16384];
    for (;;)
    {
        const auto got = ::read (descriptor, buffer, sizeof (buffer));
        // A signal can interrupt a read before any byte arrives; that is neither an error nor the
        // end of the file, so the read is repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            ::close (descriptor);
            // Zero means the end of the file was reached; a negative count is a read error, and a
            // partly read journal must not pass for a whole one.
            return got == 0;
        }
        bytes.append (buffer, (size_t) got);
    }
}

// Searches the raw text instead of parsing it. A path cannot fake the record, because jsonString
// puts a backslash before each quote: a file named "done":true is stored with \" around the word,
// which does not match.
bool isFinished (const juce::MemoryBlock& bytes)
{
    const std::string_view text (static_cast<const char*> (bytes.getData()), bytes.getSize());
    return text.find ("\"done\":true") != std::string_view::npos;
}

/** Calls visit with each line's bytes, without its line feed or a carriage
    return before it; the last line need not end in a line feed. */
template <typename Visit>
void forEachLine (const juce::MemoryBlock& bytes, Visit&& visit)
{
    const auto* p = static_cast<const char*> (bytes.getData());
    const auto* const end = p + bytes.getSize();
    while (p < end)
    {
        const auto* lineEnd = static_cast<const char*> (std::memchr (p, '\n', (size_t) (end - p)));
        if (lineEnd == nullptr)
            lineEnd = end;
        // An empty line is still visited, with size 0. The bytes "ab\r\n\ncd" give visits of "ab",
        // nothing and "cd".
        auto size = (size_t) (lineEnd - p);
        if (size > 0 && p[size - 1] == '\r')
            --size;
        visit (p, size);
        p = lineEnd + 1;
    }
}

// Empty content counts as ended, since there is no cut-off line to separate a new record from.
bool endsWithLineFeed (const juce::MemoryBlock& bytes)
{
    return bytes.getSize() == 0 || bytes[bytes.getSize() - 1] == '\n';
}

juce::String secondPassLine (int block)
{
    return "{\"rollingback\":" + juce::String (block) + ",\"pass\":2}";
}

// Appends a record to a journal no run has open, whose text was just read:
// a line cut off by a crash must not swallow it.
bool appendToLeftJournal (const juce::File& journal, const juce::MemoryBlock& bytes, const juce::String& record)
{
    const int descriptor = ::open (journal.getFullPathName().toRawUTF8(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // If the text ends in a half-written {"id":7,"ol the leading line feed leaves that fragment on
    // a line of its own, which readJournal skips, and the new record stays readable.
    const juce::String line = (endsWithLineFeed (bytes) ? "" : "\n") + record + "\n";
    const bool written = corvane::platform::FileSync::writeAll (descriptor, line.toRawUTF8(), line.getNumBytesAsUTF8())
                         && forceToDisk (descriptor);
    // The close comes first in the condition so that the descriptor is released even when writing
    // failed; a failing close also makes the append fail.
    return ::close (descriptor) == 0 && written;
}
} // namespace

// As lstat does not follow a link, a link to a folder fails the S_ISDIR test. Every method that
// lists the folder, and open, asks this first.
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

// Opening again drops the journal held so far without a done record, so that one still counts as
// unfinished.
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
    // Tries at most 1000 names. With the clock at 5000 and 5000.jsonl taken, the run gets
    // 5001.jsonl; if 5999.jsonl is taken as well as all before it, open fails.
    for (juce::int64 stamp = now; stamp < now + 1000; ++stamp)
    {
        const auto candidate = directory.getChildFile (juce::String (stamp) + ".jsonl");
        // O_EXCL makes the check for a free name and the creation one step, so two processes
        // cannot both get the same file. Mode 0600 keeps the paths inside readable by the user
        // alone.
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
        // Only a taken name is worth another number; an error such as a full disk or a missing
        // permission ends the search.
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool RenameJournal::appendLine (const juce::String& jsonObject)
{
    if (fd < 0)
        return false;
    // Callers pass one object without a line feed; the one added here ends the record, and
    // forEachLine splits on it.
    const auto line = jsonObject.removeCharacters ("\r") + "\n";
    return corvane::platform::FileSync::writeAll (fd, line.toRawUTF8(), line.getNumBytesAsUTF8()) && forceToDisk (fd);
}

// Stores only what is known before the move. The fields finalReached, rollback and journal are not
// written; readJournal works them out from the markers and the file.
bool RenameJournal::appendEntry (const Entry& entry)
{
    juce::String line;
    line << "{\"id\":" << juce::String (entry.id) << ",\"old\":" << jsonString (entry.oldPath)
         << ",\"new\":" << jsonString (entry.newPath) << ",\"temp\":" << jsonString (entry.tempPath)
         << ",\"block\":" << juce::String (entry.block) << "}";
    return appendLine (line);
}

// The reader keeps only the highest final number, so this marker also covers lower blocks: after
// final 3, entries of blocks 1 to 3 all read as final. The committed marker works the same way, so
// blocks must be numbered upwards from 1.
bool RenameJournal::appendFinal (int block)
{
    return appendLine ("{\"final\":" + juce::String (block) + "}");
}

bool RenameJournal::appendCommitted (int block)
{
    return appendLine ("{\"committed\":" + juce::String (block) + "}");
}

// Rollback markers, unlike final and committed, count for exactly the block they name.
bool RenameJournal::appendRollingBack (int block)
{
    return appendLine ("{\"rollingback\":" + juce::String (block) + "}");
}

bool RenameJournal::appendRollbackSecondPass (int block)
{
    return appendLine (secondPassLine (block));
}

// A finished journal is refused, because readJournal passes over it and the record would have no
// effect.
bool RenameJournal::appendRollbackSecondPassTo (const juce::File& journalFile, int block)
{
    juce::MemoryBlock bytes;
    return readOwnJournal (journalFile, bytes) && ! isFinished (bytes)
           && appendToLeftJournal (journalFile, bytes, secondPassLine (block));
}

bool RenameJournal::appendRolledBack (int block)
{
    return appendLine ("{\"rolledback\":" + juce::String (block) + "}");
}

// When the record cannot be written, the descriptor stays open and the journal stays unfinished.
// After success further appends return false, while getFile still names the journal.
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
    // Walks from the newest name to the oldest, counting only finished journals. With 23 finished
    // ones the 3 oldest go; an unfinished or unreadable journal in between is neither counted nor
    // deleted.
    for (int i = files.size(); --i >= 0;)
    {
        juce::MemoryBlock bytes;
        if (! readOwnJournal (files.getReference (i), bytes) || ! isFinished (bytes))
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
    // The call stands before the && so that a folder that failed earlier does not keep the later
    // ones from being forced.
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
        juce::MemoryBlock bytes;
        // Finished journals are left alone, so they do not gain a second done record. A failed
        // append is passed over, and that journal is read again next time.
        if (readOwnJournal (journal, bytes) && ! isFinished (bytes))
            appendToLeftJournal (journal, bytes, doneLine);
    }
    pruneDoneJournals (directory);
}

std::vector<RenameJournal::Entry> RenameJournal::readJournal (const juce::File& directory)
{
    std::vector<Entry> result;
    // No folder simply means there is nothing to read, so it is not logged.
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
        juce::MemoryBlock bytes;
        if (! readOwnJournal (journal, bytes))
        {
            CorvaneLog::log ("BatchRename: journal skipped, not the user's own file: " + journal.getFullPathName());
            continue;
        }

        bool done = false;
        juce::int64 committed = 0, final = 0;
        std::map<juce::int64, Rollback> rollbacks;
        // Keeps the furthest phase seen for a block, which relies on the enumerators of Rollback
        // standing in order of progress. Repeated or late markers can therefore never set a block
        // back.
        auto noteRollback = [&rollbacks] (juce::int64 block, Rollback phase) {
            auto& known = rollbacks[block];
            known = std::max (known, phase);
        };
        std::vector<Entry> entries;
        // The journal is a file anyone with the user's rights may have
        // changed: each line is read by the bounded reader, which refuses
        // bytes that are not UTF-8, nesting past its limit and numbers
        // beyond a double, and its numbers are converted with a check.
        forEachLine (bytes, [&] (const char* line, size_t size)
        {
            juce::var parsed;
            // A line that does not parse, such as one cut off by a crash, is dropped alone; the
            // lines around it still count.
            if (BoundedJson::parseUtf8 (line, size, parsed).failed())
                return;
            auto* object = parsed.getDynamicObject();
            if (object == nullptr)
                return;
            // A missing or unusable number reads as 0. A rollingback record without a pass member
            // therefore means begun, not secondPass.
            auto number = [object] (const char* key) { return VarNumbers::int64Or (object->getProperty (key), 0); };
            if (object->hasProperty ("done"))
                done = (bool) object->getProperty ("done");
            else if (object->hasProperty ("committed"))
                committed = std::max (committed, number ("committed"));
            else if (object->hasProperty ("final"))
                final = std::max (final, number ("final"));
            else if (object->hasProperty ("rolledback"))
                noteRollback (number ("rolledback"), Rollback::finished);
            else if (object->hasProperty ("rollingback"))
                noteRollback (number ("rollingback"), number ("pass") == 2 ? Rollback::secondPass : Rollback::begun);
            else if (object->hasProperty ("id"))
            {
                Entry entry;
                entry.id = number ("id");
                entry.oldPath = object->getProperty ("old").toString();
                entry.newPath = object->getProperty ("new").toString();
                entry.tempPath = object->getProperty ("temp").toString();
                // A block beyond the int range is no block a run numbers.
                entry.block = VarNumbers::intOr (object->getProperty ("block"), 0);
                entry.journal = journal;
                entries.push_back (std::move (entry));
            }
        });
        if (done)
            continue;
        for (auto& entry : entries)
        {
            // With committed at 2, entries of blocks 1 and 2 are dropped and block 3 is kept. As
            // committed starts at 0, an entry without a usable block number is dropped too.
            if (entry.block <= committed)
                continue;
            // Decided only after the whole file was read, since the markers of a block follow its
            // entries.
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
