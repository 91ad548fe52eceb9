// Finding a remembered device by name first, identifier second, and the LED
// output by a fragment of its name.

#include "controller/port/MidiDeviceMatch.h"

#include <gtest/gtest.h>

namespace MidiDeviceMatchTest
{
// The expected results are indices into this list. Entries 1 and 2 share a name on purpose, so
// that only the identifier can tell them apart.
const std::vector<MidiDevicePort::Device> plugged {
    { "Keystation 49", "20:0" },
    { "APC mini mk2 Control", "24:0" },
    { "APC mini mk2 Control", "28:0" },
    { "MPD218 Port A", "32:0" },
};

TEST (MidiDeviceMatch, RememberedDeviceByNameThenIdentifier)
{
    struct Case { const char* name; const char* identifier; int expected; const char* why; };
    // An entry matching both name and identifier comes first, then the first with the name. The
    // identifier alone counts only when no name was remembered: with "Launchpad X" and 20:0 the
    // result is -1, although entry 0 has that identifier, because identifiers can pass to another
    // device.
    for (const auto& c : {
             Case { "Keystation 49", "20:0", 0, "both agree" },
             Case { "Keystation 49", "31:0", 0, "the identifier moved in a new session" },
             Case { "MPD218 Port A", "20:0", 3, "the name wins over an identifier another device now has" },
             Case { "APC mini mk2 Control", "28:0", 2, "two of a name: the identifier tells them apart" },
             Case { "APC mini mk2 Control", "40:0", 1, "two of a name, identifier gone: the first" },
             Case { "", "32:0", 3, "no name remembered: the identifier" },
             Case { "Launchpad X", "20:0", -1, "the identifier belongs to another device" },
             Case { "keystation 49", "", -1, "names compare exactly" },
             Case { "", "", -1, "nothing remembered" },
         })
        EXPECT_EQ (MidiDeviceMatch::findRemembered (plugged, c.name, c.identifier), c.expected) << c.why;

    EXPECT_EQ (MidiDeviceMatch::findRemembered ({}, "Keystation 49", "20:0"), -1);
}

TEST (MidiDeviceMatch, OutputByNameFragmentIgnoringCase)
{
    struct Case { const char* fragment; int expected; };
    // The first match wins, so "APC mini" gives 1 and not 2. An empty fragment is contained in any
    // name and gives 0.
    for (const auto& c : { Case { "APC mini", 1 }, Case { "apc MINI", 1 }, Case { "mpd", 3 }, Case { "", 0 },
                           Case { "Launchpad", -1 } })
        EXPECT_EQ (MidiDeviceMatch::findByNameFragment (plugged, c.fragment), c.expected) << c.fragment;

    // With nothing plugged in, even the empty fragment finds no index to return.
    EXPECT_EQ (MidiDeviceMatch::findByNameFragment ({}, ""), -1);
}
} // namespace MidiDeviceMatchTest
