#pragma once

// Which file a path names, independent of the path: device and inode. Used to
// recognise one library file under two paths and a registry file that was
// replaced under its name.

#include <juce_core/juce_core.h>

#include <optional>

namespace corvane::platform
{
struct FileIdentity
{
    juce::uint64 device = 0;
    juce::uint64 inode = 0;

    bool operator== (const FileIdentity& other) const noexcept { return device == other.device && inode == other.inode; }
    bool operator!= (const FileIdentity& other) const noexcept { return ! operator== (other); }
};

/** The identity of the file a path names (links followed); nothing when the
    path names no file. */
std::optional<FileIdentity> fileIdentityOf (const juce::File& file);

/** The identity of an open descriptor. */
std::optional<FileIdentity> fileIdentityOfDescriptor (int descriptor);
} // namespace corvane::platform
