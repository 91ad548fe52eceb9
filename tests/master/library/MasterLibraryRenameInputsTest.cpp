// The processor's loading of a batch rename's rows: on a job of its own,
// delivered on the message thread, and what it reports when the library
// cannot be read or the folder holds no library files.

#include "master/library/MasterLibrary.h"
#include "master/LibraryTestSupport.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace MasterLibraryRenameInputsTest
{
using namespace corvane::test::master;

// Records what a completion received. The count tells no delivery from one and from a repeated
// one, which the inputs alone could not show.
struct Delivery
{
    int count = 0;
    RenameInputs inputs;
};

// Makes a completion that writes into the given Delivery. It keeps a reference, so the Delivery
// has to live until the load has delivered or been dropped.
MasterLibrary::RenameInputsCompletion into (Delivery& delivery)
{
    return [&delivery] (RenameInputs inputs) {
        // A plain int is enough because completions run on the message thread, the same thread
        // that pumps and reads the count.
        ++delivery.count;
        delivery.inputs = std::move (inputs);
    };
}

TEST (BatchRenameInputs, aFoldersFilesArriveLoadedAndAnEmptyFolderIsLogged)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    const auto songs = home.home().getChildFile ("Music/Songs");
    ASSERT_TRUE (songs.getChildFile ("a.mid").create());
    const auto a = songs.getChildFile ("a.mid").getFullPathName();
    // The row is inserted by hand with id 5, so the library knows the file without a scan and the
    // expected id is fixed.
    ASSERT_TRUE (execOnLibrary (("INSERT INTO midi_files (id, file_name, file_path, date_added) VALUES (5, 'a.mid', '"
                                 + a + "', 0)").toRawUTF8()));

    LibraryLogCapture log;
    Delivery folder, list, empty;
    p->library().loadFilesUnderPathAsync (songs.getFullPathName(), into (folder));
    // The second entry has neither a library row nor a file on disk.
    p->library().loadFileListAsync ({ { 5, a }, { 6, songs.getChildFile ("gone.mid").getFullPathName() } }, into (list));
    const auto nothing = home.home().getChildFile ("Music/Nothing").getFullPathName();
    p->library().loadFilesUnderPathAsync (nothing, into (empty));
    // The three loads are requested back to back, so the wait is on their sum and assumes no order
    // among them.
    ASSERT_TRUE (pumpUntil ([&] { return folder.count + list.count + empty.count == 3; }));

    EXPECT_TRUE (folder.inputs.loaded);
    ASSERT_EQ (folder.inputs.rows.size(), 1u);
    EXPECT_EQ (folder.inputs.rows[0].id, 5);
    // Names are grouped under the full path of their folder and hold the bare file name.
    EXPECT_EQ (folder.inputs.namesByFolder.at (songs.getFullPathName()), juce::StringArray ("a.mid"));

    EXPECT_TRUE (list.inputs.loaded);
    ASSERT_EQ (list.inputs.rows.size(), 2u);
    // A file that is gone keeps its place in the list and is marked, not dropped: two entries in,
    // two rows out.
    EXPECT_TRUE (list.inputs.rows[1].missing);

    // An empty folder still counts as loaded. That is what sets it apart from a library that could
    // not be read, which also delivers no rows.
    EXPECT_TRUE (empty.inputs.loaded);
    EXPECT_TRUE (empty.inputs.rows.empty());
    EXPECT_EQ (log.count ("BatchRename: no library files under " + nothing), 1);
    // The same text without the path: still one line, so neither of the other two loads logged it.
    EXPECT_EQ (log.count ("BatchRename: no library files under "), 1);

    // The rows to keep are picked on the job's thread, before the delivery.
    Delivery picked;
    // Starts at -1 so that a picker that was not called cannot pass for one that ran off the
    // message thread, which stores 0.
    std::atomic<int> pickedOnMessageThread { -1 };
    // The optional last argument receives the loaded inputs by value, and what it returns is what
    // gets delivered.
    p->library().loadFilesUnderPathAsync (songs.getFullPathName(), into (picked), [&] (RenameInputs inputs) {
        pickedOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread() ? 1 : 0;
        inputs.rows.clear();
        return inputs;
    });
    ASSERT_TRUE (pumpUntil ([&] { return picked.count == 1; }));
    EXPECT_EQ (pickedOnMessageThread.load(), 0);
    EXPECT_TRUE (picked.inputs.rows.empty());
    EXPECT_TRUE (picked.inputs.loaded);
    // Clearing the rows leaves the names alone: the folder's full list of names still arrives with
    // no row picked.
    EXPECT_EQ (picked.inputs.namesByFolder.at (songs.getFullPathName()), juce::StringArray ("a.mid"));
}

TEST (BatchRenameInputs, anUnreadableLibraryDeliversEmptyInputsNotLoaded)
{
    corvane::test::ScopedTestHome home;
    const auto dbFile = getLibraryDatabaseFile (getAppDataRoot());
    ASSERT_TRUE (dbFile.createDirectory());   // a folder where the library file belongs
    auto p = makeLibraryProcessor();

    LibraryLogCapture log;
    Delivery delivery;
    p->library().loadFileListAsync ({ { 1, "/m/a.mid" } }, into (delivery));
    // A failed load delivers too, exactly once, so a caller that waits for its completion is not
    // left hanging.
    ASSERT_TRUE (pumpUntil ([&] { return delivery.count == 1; }));
    EXPECT_FALSE (delivery.inputs.loaded);
    EXPECT_TRUE (delivery.inputs.rows.empty());
    EXPECT_EQ (log.count ("BatchRename: input load failed, cannot open " + dbFile.getFullPathName()), 1);
}

TEST (BatchRenameInputs, inputsLoadedForAProcessorThatIsGoneAreDropped)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    Delivery delivery;
    p->library().loadFilesUnderPathAsync (home.home().getFullPathName(), into (delivery));
    p.reset();   // joins the job; whatever it posted finds the flag set
    // Runs whatever the job had posted before it was joined. Without this the count would be 0
    // even if a late delivery were still waiting in the queue.
    deliverPendingMessages();
    EXPECT_EQ (delivery.count, 0);
}
} // namespace MasterLibraryRenameInputsTest
