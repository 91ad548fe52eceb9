// Copying files from outside into the stack folder.

#include "support/TestEnvironment.h"

#include "midistack/StackFilePreparation.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace StackFilePreparationTest
{
// The parent folder is created first, so callers can name nested paths freely. The fill byte lets
// two files have the same size and different content. The bytes are not real MIDI data, which is
// enough here because a file is accepted without being parsed.
juce::File writeBytes (const juce::File& file, size_t size, char fill)
{
    file.getParentDirectory().createDirectory();
    juce::MemoryBlock bytes (size);
    bytes.fillWith ((juce::uint8) fill);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

TEST (StackFilePreparation, CopiesUnderTheSourceNameOrANumberedOne)
{
    corvane::test::ScopedTestHome home;
    const auto stack = home.home().getChildFile ("data/stack");
    const auto outside = home.home().getChildFile ("outside");

    // The upper-case extension also shows that the extension check ignores letter case.
    const auto upper = writeBytes (outside.getChildFile ("Loop.MID"), 100, 'a');
    const auto first = StackFilePreparation::prepareFileForStack (upper, stack);
    ASSERT_TRUE (first.has_value());
    EXPECT_EQ (*first, stack.getChildFile ("Loop.MID")) << "the source's own letter case";
    EXPECT_EQ (first->loadFileAsString(), upper.loadFileAsString());

    // The existing copy is recognised by its content, so dropping the same file repeatedly does
    // not pile up numbered duplicates.
    EXPECT_EQ (StackFilePreparation::prepareFileForStack (upper, stack), first) << "the same bytes again: the copy already made";
    EXPECT_EQ (StackFilePreparation::prepareFileForStack (*first, stack), first) << "already in the stack folder";

    // Name and size both match the first copy, so only a comparison of the bytes can tell that
    // this is another file.
    const auto sameSize = writeBytes (outside.getChildFile ("other/Loop.MID"), 100, 'b');
    const auto second = StackFilePreparation::prepareFileForStack (sameSize, stack);
    ASSERT_TRUE (second.has_value());
    EXPECT_EQ (second->getFileName(), "Loop_2.MID") << "equal size, other bytes";
    EXPECT_EQ (second->loadFileAsString(), sameSize.loadFileAsString());

    const auto longer = writeBytes (outside.getChildFile ("third/Loop.MID"), 120, 'c');
    EXPECT_EQ (StackFilePreparation::prepareFileForStack (longer, stack)->getFileName(), "Loop_3.MID");
    // The search must not stop at Loop.MID, whose bytes differ. It has to go on to Loop_2.MID,
    // find the match there and return it instead of making Loop_4.MID.
    EXPECT_EQ (StackFilePreparation::prepareFileForStack (sameSize, stack), second) << "found again under its number";
    // The first count skips hidden files and the second includes them, so a hidden temporary file
    // left behind would make the second one fail.
    EXPECT_EQ (stack.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles), 3);
    EXPECT_EQ (stack.getNumberOfChildFiles (juce::File::findFiles), 3) << "no temporary file left";
}

TEST (StackFilePreparation, RefusesWhatIsNotASmallMidiFile)
{
    corvane::test::ScopedTestHome home;
    const auto stack = home.home().getChildFile ("stack");
    const auto outside = home.home().getChildFile ("outside");

    // The limit is inclusive: 5 * 1024 * 1024 = 5,242,880 bytes pass, and one byte more is
    // refused.
    const auto limit = writeBytes (outside.getChildFile ("limit.kar"), (size_t) StackFilePreparation::maxFileBytes, 'x');
    EXPECT_TRUE (StackFilePreparation::prepareFileForStack (limit, stack).has_value()) << "exactly 5 MiB is accepted";
    const auto over = writeBytes (outside.getChildFile ("over.midi"), (size_t) StackFilePreparation::maxFileBytes + 1, 'x');

    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    // The file type has to be checked before the file is opened, or the test would hang.
    const auto fifo = outside.getChildFile ("pipe.mid");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto zero = outside.getChildFile ("x.mid");
    // The link has a valid extension and its target reports a size of zero, so neither of those
    // checks stops it. Reading it would never reach an end.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zero, true));

    struct Case { const char* name; juce::File file; };
    const Case cases[] = {
        { "one byte over 5 MiB", over },
        { "a FIFO", fifo },
        { "a link to /dev/zero", zero },
        { "wrong extension", writeBytes (outside.getChildFile ("notes.txt"), 10, 'x') },
        { "no extension", writeBytes (outside.getChildFile ("mid"), 10, 'x') },
        { "missing", outside.getChildFile ("gone.mid") },
        { "a folder", outside.getChildFile ("folder.mid") },
        { "empty path", juce::File() },
    };
    // The folder can be made after the table is built because a juce::File holds just a path. It
    // has to exist before the loop, or this case would only repeat the missing file.
    outside.getChildFile ("folder.mid").createDirectory();
    for (const auto& c : cases)
        EXPECT_FALSE (StackFilePreparation::prepareFileForStack (c.file, stack).has_value()) << c.name;
    EXPECT_EQ (stack.getNumberOfChildFiles (juce::File::findFiles), 1) << "only the accepted file was copied";
}
} // namespace StackFilePreparationTest
