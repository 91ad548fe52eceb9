/*
 * Builds the editor under test on a settled processor and tears both down in a fixed order. A test
 * calls openPanel, which opens the processor first if the test has not done so itself.
 */
#pragma once

// A genre editor over a real processor in a temporary data root, with the
// library database made and ready. The five seed genres are the catalogue.

#include "analysis/similarity/GenreManager.h"
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "ui/genres/editor/GenreEditorPanel.h"

#include "support/SettledProcessor.h"
#include "support/LogCapture.h"
#include "support/MessagePump.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

class GenreEditorFixture : public ::testing::Test
{
protected:
    GenreEditorFixture() { CorvaneLog::ensureLogger(); }

    // The panel is built on the processor and its genre manager, so it goes first. Pending
    // messages are then delivered while the temporary home, the settings and the log capture still
    // exist.
    ~GenreEditorFixture() override
    {
        panel.reset();
        processor.reset();
        corvane::test::deliverPendingMessages();
    }

    void openProcessor()
    {
        processor = corvane::test::makeSettledWindowProcessor (startupLog);
    }

    void openPanel (int width = 1200, int height = 800)
    {
        if (processor == nullptr)
            openProcessor();
        panel = std::make_unique<GenreEditorPanel> (processor->library().getGenreManager(), *processor);
        panel->setSize (width, height);
    }

    juce::StringArray namesInList() const
    {
        juce::StringArray names;
        for (const auto& g : panel->genres)
            names.add (g.name);
        return names;
    }

    // Declared first, so it is destroyed last, after everything declared below it.
    corvane::test::ScopedTestHome home;
    CorvaneSettings settings;
    corvane::test::ScopedLogCapture startupLog;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    std::unique_ptr<GenreEditorPanel> panel;
};
