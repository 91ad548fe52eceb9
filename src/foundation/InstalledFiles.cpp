/*
 * Turns the folder configured at build time into a File, decoding it as UTF-8.
 */
#include "foundation/InstalledFiles.h"

#ifndef CORVANE_INSTALLED_SHARE_FOLDER
 #error "CORVANE_INSTALLED_SHARE_FOLDER must name <install prefix>/share/corvane"
#endif

juce::File getInstalledShareFolder()
{
    return juce::File (juce::String::fromUTF8 (CORVANE_INSTALLED_SHARE_FOLDER));
}
