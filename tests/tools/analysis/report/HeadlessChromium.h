#pragma once

// A page rendered by a real browser: Debian's chromium, headless, loads a
// page file at a given window width, runs its scripts and hands back the
// document as it stands after the load. Tests use it to read what a page
// drew, through a script of their own that the page runs first.

#include <juce_core/juce_core.h>

namespace HeadlessChromium
{
/** The browser on the PATH, or an empty file when none is installed. */
inline juce::File find()
{
    for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
        if (juce::File::isAbsolutePath (folder))
            for (const char* name : { "chromium", "chromium-browser" })
                if (const auto candidate = juce::File (folder).getChildFile (name); candidate.existsAsFile())
                    return candidate;
    return {};
}

/** The result of one load. */
struct Rendered
{
    bool finished = false;   // false: the browser did not end within the time allowed
    juce::String document;   // the serialised document after the load
};

/** Loads the page at the window size in a browser profile of its own (so
    runs side by side never share one), and returns the document once the
    load and the page's own scripts are done. */
inline Rendered render (const juce::File& browser, const juce::File& page, int width, int height)
{
    const auto profile = juce::File::createTempFile ("chromium-profile");
    profile.createDirectory();

    // timeout ends the browser and every process it started should it hang,
    // so a stuck browser fails the test rather than holding the suite; sh
    // drops the browser's complaints about the desktop services a headless
    // machine lacks, while its output (the document) comes back. The
    // arguments pass untouched.
    const juce::StringArray args { "timeout", "-k", "10", "180", "/bin/sh", "-c", "exec \"$0\" \"$@\" 2>/dev/null",
                                   browser.getFullPathName(), "--headless", "--no-sandbox", "--disable-gpu",
                                   "--hide-scrollbars", "--no-first-run", "--disable-extensions", "--mute-audio",
                                   "--force-device-scale-factor=1", "--user-data-dir=" + profile.getFullPathName(),
                                   "--window-size=" + juce::String (width) + "," + juce::String (height),
                                   "--virtual-time-budget=5000", "--dump-dom", juce::URL (page).toString (false) };

    Rendered rendered;
    juce::ChildProcess process;
    if (process.start (args, juce::ChildProcess::wantStdOut))
    {
        rendered.document = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        // 124 and above: the time ran out and timeout ended the browser.
        rendered.finished = process.getExitCode() < 124;
    }
    profile.deleteRecursively();
    return rendered;
}
} // namespace HeadlessChromium
