/*
 * Collects facts about the machine and the host and turns them into the plain text of the report.
 * gatherOnMessageThread reduces each display to a finished line through describeDisplay, so
 * buildDiagnosticSystemText works from stored values and needs no access to the desktop. The one
 * thing it takes from elsewhere is the translated month name, through formatDiagnosticTime.
 */
#include "ui/settings/support/DiagnosticSystemText.h"

DiagnosticSystemFacts DiagnosticSystemFacts::gatherOnMessageThread (const juce::String& buildMode,
                                                                    const juce::String& hostName)
{
    JUCE_ASSERT_MESSAGE_THREAD
    DiagnosticSystemFacts facts;
    facts.operatingSystem = juce::SystemStats::getOperatingSystemName();
    facts.cpuModel = juce::SystemStats::getCpuModel().trim();
    facts.logicalCpus = juce::SystemStats::getNumCpus();
    // Widened before the multiplication: 2048 MB is already 2147483648 bytes, one more than a
    // 32-bit int holds.
    facts.memoryBytes = (juce::int64) juce::SystemStats::getMemorySizeInMegabytes() * 1048576;
    facts.juceVersion = juce::SystemStats::getJUCEVersion();
    facts.buildMode = buildMode;
    facts.hostName = hostName;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        facts.displays.add (describeDisplay (display));
    return facts;
}

namespace
{
// Position first, then size, as in 0 0 1920 1080; a screen left of the main one has a negative x.
juce::String displayAreaText (juce::Rectangle<int> r)
{
    return juce::String (r.getX()) + " " + juce::String (r.getY()) + " " + juce::String (r.getWidth()) + " "
           + juce::String (r.getHeight());
}
} // namespace

juce::String describeDisplay (const juce::Displays::Display& display)
{
    return juce::String (display.isMain ? "main" : "aux") + ": total " + displayAreaText (display.totalArea)
           + " | usable " + displayAreaText (display.userArea) + " | scale " + juce::String (display.scale, 2)
           + " | dpi " + juce::String (juce::roundToInt (display.dpi));
}

juce::String formatDiagnosticTime (juce::Time time)
{
    // Spelled out so that every name is a literal translation key.
    juce::String monthName;
    // getMonth counts from 0, so the default branch is month 11.
    switch (time.getMonth())
    {
        case 0: monthName = juce::translate ("Jan"); break;
        case 1: monthName = juce::translate ("Feb"); break;
        case 2: monthName = juce::translate ("Mar"); break;
        case 3: monthName = juce::translate ("Apr"); break;
        case 4: monthName = juce::translate ("May"); break;
        case 5: monthName = juce::translate ("Jun"); break;
        case 6: monthName = juce::translate ("Jul"); break;
        case 7: monthName = juce::translate ("Aug"); break;
        case 8: monthName = juce::translate ("Sep"); break;
        case 9: monthName = juce::translate ("Oct"); break;
        case 10: monthName = juce::translate ("Nov"); break;
        default: monthName = juce::translate ("Dec"); break;
    }
    // The 12-hour format gives 12 for both midnight and noon, so five past midnight reads
    // 12:05:00am; the hour is not padded, minutes and seconds are.
    return juce::String (time.getDayOfMonth()) + " " + monthName + " " + juce::String (time.getYear()) + " "
           + juce::String (time.getHoursInAmPmFormat()) + ":" + juce::String (time.getMinutes()).paddedLeft ('0', 2)
           + ":" + juce::String (time.getSeconds()).paddedLeft ('0', 2) + (time.isAfternoon() ? "pm" : "am");
}

juce::String buildDiagnosticSystemText (const DiagnosticSystemFacts& facts, juce::Time generated)
{
    // Whole gigabytes from whole megabytes, the way the report has always
    // counted them: 8 GiB gives 8.
    const auto gigabytes = ((facts.memoryBytes / 1048576) + 1) / 1024;

    juce::StringArray lines;
    lines.add ("Corvane Diagnostic Report");
    lines.add ("Generated: " + formatDiagnosticTime (generated));
    lines.add ({});
    lines.add ("OS: " + facts.operatingSystem);
    // Trimmed here too, as the facts can be filled in without gatherOnMessageThread.
    lines.add ("CPU: " + facts.cpuModel.trim() + " (" + juce::String (facts.logicalCpus) + " cores)");
    // The added megabyte lets a total just short of a full gigabyte count as one: 8191 MB gives
    // 8192 / 1024 = 8, while 8190 MB gives 8191 / 1024, cut to 7.
    lines.add ("RAM: " + juce::String (gigabytes) + " GB");
    lines.add ("JUCE: " + facts.juceVersion);
    if (facts.buildMode.isNotEmpty())
        lines.add ("Build: " + facts.buildMode);
    if (facts.hostName.isNotEmpty())
        lines.add ("Host: " + facts.hostName);
    lines.add ("Screens (logical pixels):");
    for (const auto& display : facts.displays)
        lines.add ("  " + display);

    juce::String text;
    for (const auto& line : lines)
        text << line << "\r\n";
    return text;
}
