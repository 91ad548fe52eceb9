#include "tools/analysis/ReportFileNames.h"

#include <sys/stat.h>

namespace
{
// lstat, so that a dangling link still counts as taken: writing through it
// would create its target somewhere else.
bool reportNameIsTaken (const juce::File& file)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}
} // namespace

juce::File firstFreeReportFile (const juce::File& folder, const juce::String& stem, const juce::String& extension)
{
    auto candidate = folder.getChildFile (stem + extension);
    for (int counter = 2; reportNameIsTaken (candidate); ++counter)
        candidate = folder.getChildFile (stem + "_" + juce::String (counter) + extension);
    return candidate;
}
