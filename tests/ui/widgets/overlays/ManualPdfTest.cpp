// Opening the manual: the installed PDF when there is one and it can be
// handed over, the download page otherwise.

#include "support/TestEnvironment.h"

#include "ui/widgets/overlays/ManualPdf.h"

#include <gtest/gtest.h>

namespace manual_pdf_test
{
TEST (ManualPdf, OpensTheInstalledFileElseTheDownloadPage)
{
    corvane::test::ScopedTestHome home;
    const auto manual = home.home().getChildFile ("share/corvane/Corvane_Manual.pdf");
    const juce::String page ("https://updates.example.invalid/downloads/Corvane_Manual.pdf");

    enum class Place { missing, file, folder };
    struct Case
    {
        const char* name;
        Place place;
        bool fileOpens, pageOpens;
        juce::StringArray expectedTries;
        bool opensFile, opensPage;
    };
    const Case cases[] {
        { "installed", Place::file, true, true, { manual.getFullPathName() }, true, false },
        { "not installed", Place::missing, true, true, { page }, false, true },
        { "a folder of that name", Place::folder, true, true, { page }, false, true },
        { "the file cannot be opened", Place::file, false, true, { manual.getFullPathName(), page }, false, true },
        { "nothing can be opened", Place::file, false, false, { manual.getFullPathName(), page }, false, false },
    };
    for (const auto& c : cases)
    {
        manual.deleteRecursively();
        ASSERT_TRUE (manual.getParentDirectory().createDirectory());
        const bool placed = c.place == Place::file     ? manual.replaceWithText ("%PDF-1.4\n")
                            : c.place == Place::folder ? manual.createDirectory().wasOk()
                                                       : true;
        ASSERT_TRUE (placed) << c.name;

        juce::StringArray tries;
        const auto opened = openManualWith (manual, page, [&] (const juce::String& target)
        {
            tries.add (target);
            return target == page ? c.pageOpens : c.fileOpens;
        });
        EXPECT_EQ (tries, c.expectedTries) << c.name;
        EXPECT_EQ (opened, c.opensFile ? manual.getFullPathName() : c.opensPage ? page : juce::String()) << c.name;
    }
}
} // namespace manual_pdf_test
