#pragma once

// The processor as the file-list query engines see it: the library file, its
// scanning state and change counters, and the foreground-activity stamp that
// holds back background maintenance while the user browses. Message thread.

#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "ui/browser/filelist/FileListQueryEngine.h"

class ProcessorQueryHost final : public FileListQueryHost
{
public:
    explicit ProcessorQueryHost (CorvaneMasterProcessor& p) : processor (p) {}

    juce::File getLibraryDatabaseFile() const override { return processor.library().getLibraryDatabaseFile(); }
    bool isLibraryScanning() const override { return processor.library().isLibraryScanning(); }
    juce::int64 getLastLibraryContentSeq() const override { return processor.library().getLastLibraryContentSeq(); }
    juce::uint32 getRegistryLibraryChangeCounter() const override
    {
        return processor.library().getRegistryLibraryChangeCounter();
    }
    void noteForegroundActivity() override { processor.library().noteLibraryActivity(); }

private:
    CorvaneMasterProcessor& processor;
};
