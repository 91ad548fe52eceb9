// Fuzz target for the batch rename's journal and its repair at library
// start-up: the input is one journal file, in which "@/" stands for the
// music folder (so that paths can name the library's files), read back and
// repaired against a library of four files that never moved: each is at its
// old name and no temporary name exists. Besides crashes, sanitizer reports
// and hangs, these are reported as crashes:
// - a file's bytes are lost, doubled or moved (nothing moved, so nothing
//   may move on a journal's word alone);
// - a library row names another path than it did.

#include "FuzzSupport.h"

#include "library/database/CorvaneDatabase.h"
#include "library/rename/JournaledRename.h"
#include "library/rename/RenameJournal.h"
#include "platform/files/FileStamps.h"

#include <sqlite3.h>

#include <cstdint>
#include <iterator>
#include <vector>

namespace
{
using namespace corvane::fuzz;

// Two of each size and times a second apart: the library can tell each
// file from the others. The first two trade names in the seeds.
const char* const names[] = { "a.mid", "b.mid", "c.mid", "song d.mid" };

struct Library
{
    juce::File music, journal;
    CorvaneDatabase db;
    std::vector<juce::int64> ids;

    Library()
    {
        const auto& home = privateHome();
        music = home.getChildFile ("music");
        journal = home.getChildFile ("rename_journal");
        music.createDirectory();
        if (! db.open (home.getChildFile ("Corvane_Library.db").getFullPathName()))
            mismatch ("the library does not open", db.getLastError());
        for (int i = 0; i < (int) std::size (names); ++i)
        {
            const auto file = music.getChildFile (names[i]);
            reset (file, i);
            const auto path = file.getFullPathName().replace ("'", "''");
            sql ("INSERT INTO midi_files (file_name, file_path, date_added, file_size, last_modified) VALUES ('"
                 + juce::String (names[i]) + "', '" + path + "', 1, " + juce::String (file.getSize()) + ", "
                 + juce::String (corvane::platform::fileModificationTimeMs (file.getFullPathName())) + ")");
            ids.push_back ((juce::int64) i + 1);
        }
    }

    void sql (const juce::String& text)
    {
        db.withConnection ([&] (sqlite3* c) { sqlite3_exec (c, text.toRawUTF8(), nullptr, nullptr, nullptr); });
    }

    static juce::String contentOf (int i) { return juce::String (names[i]) + juce::String::repeatedString ("x", i % 2); }

    static void reset (const juce::File& file, int i)
    {
        file.replaceWithText (contentOf (i));
        file.setLastModificationTime (juce::Time (1'600'000'000'000 + 1000 * (juce::int64) i));
    }

    /** Every file back at its old name, nothing else in the folders. */
    void restore()
    {
        for (const auto& f : music.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            f.deleteRecursively();
        journal.deleteRecursively();
        for (int i = 0; i < (int) std::size (names); ++i)
        {
            reset (music.getChildFile (names[i]), i);
            sql ("UPDATE midi_files SET file_path = '" + music.getChildFile (names[i]).getFullPathName().replace ("'", "''")
                 + "', file_name = '" + juce::String (names[i]) + "' WHERE id = " + juce::String (i + 1));
        }
    }

    void check()
    {
        const auto left = music.findChildFiles (juce::File::findFilesAndDirectories, false, "*");
        if (left.size() != (int) std::size (names))
            mismatch ("files appeared or went", juce::String (left.size()));
        for (int i = 0; i < (int) std::size (names); ++i)
        {
            const auto file = music.getChildFile (names[i]);
            if (file.loadFileAsString() != contentOf (i))
                mismatch ("a file moved that never left its name", names[i]);
            const auto row = db.getMidiFileById (ids[(size_t) i]);
            if (row.filePath != file.getFullPathName())
                mismatch ("a library row names another path", row.filePath);
        }
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static Library library;
    library.restore();

    // The bytes as they came, with "@/" made the music folder's path.
    const auto folder = library.music.getFullPathName() + "/";
    juce::MemoryOutputStream text;
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == '@' && i + 1 < size && data[i + 1] == '/')
        {
            text << folder;
            ++i;
        }
        else
            text.writeByte ((char) data[i]);
    }
    library.journal.createDirectory();
    library.journal.getChildFile ("1700000000000.jsonl").replaceWithData (text.getData(), text.getDataSize());

    juce::ignoreUnused (CorvaneRename::RenameJournal::readJournal (library.journal));
    CorvaneRename::repairRenameJournal (library.db, library.journal);
    library.check();
    return 0;
}
