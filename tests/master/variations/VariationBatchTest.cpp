#include "master/variations/VariationBatch.h"

#include "foundation/AppDataFolders.h"
#include "support/MidiTestFiles.h"

#include <gtest/gtest.h>

namespace
{
juce::File batchSourceFile()
{
    auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("batch-source/My Riff.mid");
    EXPECT_TRUE (corvane::test::writeBeatsFile (file, 16, 1, 60));
    return file;
}
} // namespace

TEST (VariationBatch, MethodsRunInOrderIntoTheTransformsFolderAndMissingModelsAreNamed)
{
    const auto source = batchSourceFile();
    VariationBatchRequest request;
    request.sourcePath = source.getFullPathName();
    request.algorithmIds = { "shrinkexpand", "mirror", "no_such_model" };
    request.expansionFactor = "2.0x";
    auto* mirror = new juce::DynamicObject();
    mirror->setProperty ("types", juce::Array<juce::var> { "pitch", "time" });
    mirror->setProperty ("axis", "rangecenter");
    mirror->setProperty ("scale", "inkey");
    request.mirrorParams = juce::var (mirror);

    const auto batch = generateVariationBatch (request);
    EXPECT_EQ (batch.unavailableIds, juce::StringArray ("no_such_model"));
    ASSERT_EQ (batch.files.size(), 3u) << "one shrink file and one file per Mirror mode";
    EXPECT_EQ (batch.files[0].algorithmId, "shrinkexpand");
    EXPECT_EQ (batch.files[2].algorithmId, "mirror");

    const auto transforms = getTransformsFolder (getAppDataRoot());
    for (const auto& file : batch.files)
    {
        const juce::File made (file.path);
        EXPECT_TRUE (made.existsAsFile());
        EXPECT_EQ (made.getParentDirectory(), transforms);
        EXPECT_TRUE (made.getFileName().startsWith ("My Riff_" + file.algorithmId)) << made.getFileName();
    }
    EXPECT_EQ (transforms.findChildFiles (juce::File::findDirectories, false).size(), 0) << "the scratch folder is left";
}

TEST (VariationBatch, DrumVariationKeepsTheLastCountAndAMissingSourceMakesNothing)
{
    const auto source = batchSourceFile();
    VariationBatchRequest request;
    request.sourcePath = source.getFullPathName();
    request.algorithmIds = { "drum_mutation" };
    request.count = 2;
    const auto batch = generateVariationBatch (request);
    EXPECT_EQ (batch.files.size(), 2u);

    request.sourcePath = source.getSiblingFile ("gone.mid").getFullPathName();
    const auto none = generateVariationBatch (request);
    EXPECT_TRUE (none.sourceMissing);
    EXPECT_TRUE (none.files.empty());

    auto stop = std::make_shared<std::atomic<bool>> (true);
    request.sourcePath = source.getFullPathName();
    request.stop = stop;
    EXPECT_TRUE (generateVariationBatch (request).files.empty()) << "a raised stop flag runs no method";
}
