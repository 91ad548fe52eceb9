#pragma once

// The built bundles as a host loads them, and the Radude's saved state in
// the form a host stores and hands back.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace corvane::test::apps
{
/** The bundle's one plug-in, made by JUCE's VST3 host; null when the bundle
    holds none (a failed creation is a test failure). */
inline std::unique_ptr<juce::AudioPluginInstance> loadBundle (const juce::String& bundlePath, double sampleRate = 48000.0,
                                                              int blockSize = 512)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundlePath);
    if (types.isEmpty())
        return nullptr;

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

/** The Radude's own state bytes: the tag, then the tree. */
inline juce::MemoryBlock radudeBlob (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    out.write ("sMvC", 4);
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

/** A plug-in state as JUCE's VST3 host stores it: the component state in an
    XML element, base64-encoded. */
inline juce::MemoryBlock hostStateFor (const juce::MemoryBlock& pluginState)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (pluginState.toBase64Encoding());
    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary (state, out);
    return out;
}
} // namespace corvane::test::apps
