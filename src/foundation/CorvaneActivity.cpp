#include "foundation/CorvaneActivity.h"

#include "foundation/AppDataFolders.h"
#include "foundation/LogTimeStamp.h"
#include "platform/files/SharedAppendFile.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace CorvaneActivity
{
namespace
{
/** The event with its private parameters left out. */
Event withoutPrivateKeys (const Event& event)
{
    Event copy = event;
    copy.keys.clear();
    copy.values.clear();
    for (int i = 0; i < event.keys.size(); ++i)
        if (! isPrivateKey (event.keys[i]))
        {
            copy.keys.add (event.keys[i]);
            copy.values.add (event.values[i]);
        }
    return copy;
}

/** The process-wide hub. The lock guards the sinks and the context and is held
    only to copy them; the file lock keeps this process's lines whole. */
class Hub
{
public:
    void record (const Event& event)
    {
        const auto timeMs = juce::Time::currentTimeMillis();

        juce::String context;
        std::vector<Sink*> sinksNow;
        {
            const juce::ScopedLock sl (lock);
            context = contextText;
            sinksNow = sinks;
        }

        writeLine (formatLine (event, timeMs, context));

        std::optional<Event> shareable;
        for (auto* sink : sinksNow)
        {
            if (sink == nullptr)
                continue;
            if (! sink->mayUpload())
            {
                sink->onEvent (event, timeMs);
                continue;
            }
            if (! shareable)
                shareable = withoutPrivateKeys (event);
            sink->onEvent (*shareable, timeMs);
        }
    }

    void setContext (const juce::String& text)
    {
        const juce::ScopedLock sl (lock);
        contextText = text;
    }

    void addSink (Sink* sink)
    {
        if (sink == nullptr)
            return;
        const juce::ScopedLock sl (lock);
        if (std::find (sinks.begin(), sinks.end(), sink) == sinks.end())
            sinks.push_back (sink);
    }

    void removeSink (Sink* sink)
    {
        const juce::ScopedLock sl (lock);
        sinks.erase (std::remove (sinks.begin(), sinks.end(), sink), sinks.end());
    }

private:
    static juce::String formatLine (const Event& event, juce::int64 timeMs, const juce::String& context)
    {
        juce::String line = corvane::formatLogTimeStamp (timeMs);

        if (context.isNotEmpty())
            line << " [" << context << "]";

        line << " [" << categoryName (event.category) << "] " << event.name;

        if (event.detail.isNotEmpty())
            line << " - " << event.detail;

        if (! event.keys.isEmpty())
        {
            line << " {";
            for (int i = 0; i < event.keys.size(); ++i)
                line << (i > 0 ? ", " : "") << event.keys[i] << "=" << event.values[i];
            line << "}";
        }

        return line << "\n";
    }

    void writeLine (const juce::String& line)
    {
        const juce::ScopedLock sl (fileLock);
        corvane::platform::SharedAppendFile::append (getActivityLogFile(), activityLogSizeLimitBytes,
                                                     [&line] (bool) { return line; });
    }

    juce::CriticalSection lock;
    std::vector<Sink*> sinks;
    juce::String contextText;
    juce::CriticalSection fileLock;
};

// Never destroyed: sinks with static storage (usage metrics) remove
// themselves from their destructors at exit, which may run after the
// destructor a plain static hub would have.
Hub& instance()
{
    static Hub& hub = *new Hub();
    return hub;
}
} // namespace

bool isPrivateKey (const juce::String& key)
{
    // "query": the search text; "path": a watched folder or scanned folder,
    // whose full path names the user and their folders; "name": whatever an
    // event names by the user's own words (a revealed or played file, a
    // stack set, the selected collections); "oldName" and "newName": a
    // renamed file's names; "file": the file a view was opened on. Names of
    // files and sets often say whose music it is.
    static const juce::StringArray privateKeys { "query", "path", "name", "oldName", "newName", "file" };
    return privateKeys.contains (key);
}

void record (const Event& event) { instance().record (event); }

void record (Category category, const juce::String& name, const juce::String& detail, juce::StringArray keys,
             juce::StringArray values)
{
    Event event;
    event.category = category;
    event.name = name;
    event.detail = detail;
    event.keys = std::move (keys);
    event.values = std::move (values);
    record (event);
}
void setContext (const juce::String& context) { instance().setContext (context); }
void addSink (Sink* sink) { instance().addSink (sink); }
void removeSink (Sink* sink) { instance().removeSink (sink); }

juce::String categoryName (Category category)
{
    switch (category)
    {
        case Category::Library:    return "Library";
        case Category::Browse:     return "Browse";
        case Category::Playback:   return "Playback";
        case Category::Transform:  return "Transform";
        case Category::MidiStack:  return "MidiStack";
        case Category::Collection: return "Collection";
        case Category::Galaxy:     return "Galaxy";
        case Category::Controller: return "Controller";
        case Category::Settings:   return "Settings";
        case Category::System:     return "System";
    }
    return "Unknown";
}

juce::File getActivityLogFile() { return getPluginLogFile().getSiblingFile ("activity.log"); }
} // namespace CorvaneActivity
