#pragma once

// The dialog of "+ Create New Mapping": a dark layer over the whole window
// holding one card that offers a mapping from the loaded MIDI file, from a
// source and a target kit preset (each shown as a grid of the drum notes it
// uses), or an empty one (both presets "(empty)").
//
// The layer is modal; it ends its modal state with 0 (Cancel, a click on
// the dark backdrop, Escape without modifiers), 1 ("Create from Presets") or
// 2 (the MIDI button). What a result does is the panel's: the layer only
// reports it. Message thread only.

#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

/** The drum notes (35..81) a preset uses, as a grid of cells. */
class CreateMappingPreviewPanel : public juce::Component
{
public:
    const bool isSource;
    std::set<int> notes;
    juce::String presetName;

    explicit CreateMappingPreviewPanel (bool sourceSide);
    ~CreateMappingPreviewPanel() override;

    /** Shows preset index - 1 of the list, "(empty)" for 0. */
    void showPreset (const juce::StringArray& presetPaths, int index);

    void paint (juce::Graphics&) override;
};

class CreateMappingContainer : public juce::Component
{
public:
    CreateMappingContainer (bool midiFileUsable, const juce::String& midiButtonText, const juce::StringArray& presetNames);
    ~CreateMappingContainer() override;

    juce::Label titleLabel;
    CreateMappingPreviewPanel sourcePreview { true };
    CreateMappingPreviewPanel targetPreview { false };
    juce::Label midiSectionLabel;
    StyledButton midiFileButton;
    juce::Label presetSectionLabel;
    juce::Label sourcePresetLabel;
    juce::Label targetPresetLabel;
    juce::ComboBox sourcePresetChooser;
    juce::ComboBox targetPresetChooser;
    juce::Label previewLabel;
    StyledButton createFromPresetsButton;
    StyledButton cancelButton;
    int separatorY = 0;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void endWith (int result);
};

class CreateMappingOverlay : public juce::Component
{
public:
    CreateMappingOverlay (bool midiFileUsable, const juce::String& midiButtonText, const juce::StringArray& presetNames);
    ~CreateMappingOverlay() override;

    CreateMappingContainer& getContainer() noexcept { return container; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

private:
    CreateMappingContainer container;
};
