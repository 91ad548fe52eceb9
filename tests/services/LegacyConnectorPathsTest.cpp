/*
 * Checks where the old connector bundle is looked for, and that it counts as present only inside
 * the maker's folder.
 */
#include "services/LegacyConnectorPaths.h"

#include <gtest/gtest.h>

namespace LegacyConnectorPathsTest
{
TEST (LegacyConnectorPaths, findsTheOldBundleInTheMakersFolderOfAnyVst3Folder)
{
    const auto base = juce::File::createTempFile ("vst3");
    const auto user = base.getChildFile ("user"), system = base.getChildFile ("system");
    // The empty entry in the middle gives no candidate, which is why two are expected from three
    // folders.
    const LegacyConnectorPaths paths ({ user.getFullPathName(), "", system.getFullPathName() });

    // Neither folder exists yet: candidates are built from the paths without a look at the disk.
    const auto candidates = findLegacyConnectorPlugins (paths);
    ASSERT_EQ (candidates.size(), 2);
    EXPECT_EQ (candidates[0], user.getChildFile ("veltrin/Corvane Connector Plugin.vst3").getFullPathName());
    EXPECT_EQ (candidates[1], system.getChildFile ("veltrin/Corvane Connector Plugin.vst3").getFullPathName());

    EXPECT_FALSE (anyLegacyConnectorExists (paths));
    // A bundle without the maker's folder is someone else's.
    ASSERT_TRUE (system.getChildFile ("Corvane Connector Plugin.vst3").createDirectory());
    EXPECT_FALSE (anyLegacyConnectorExists (paths));
    // Creating Contents creates the bundle folder above it as well, and that folder is enough to
    // be found.
    ASSERT_TRUE (system.getChildFile ("veltrin/Corvane Connector Plugin.vst3/Contents").createDirectory());
    EXPECT_TRUE (anyLegacyConnectorExists (paths));
    base.deleteRecursively();
}
} // namespace LegacyConnectorPathsTest
