#pragma once

// The activity log: user actions and notable outcomes as events.
//
// CorvaneActivity::record writes each event as one line of "activity.log"
// (next to "plugin.log") and then hands it to every registered sink, on the
// calling thread and holding no lock, so a sink must be safe on any thread and
// may record events itself. Usage metrics is a sink; a sink that may upload
// never sees the private parameters (the search text, folder paths). The hub
// is process-wide; the Radude and CorvaneMCP append to the same file.
//
// A line: "HH:MM:SS.mmm [context] [Category] event.name - detail {k=v, k2=v2}",
// where the context, the detail and the parameters appear only when present.
// "activity.log" has no header; past 10,485,760 bytes it is deleted before the
// next line. Recording never fails towards the caller.

#include <juce_core/juce_core.h>

namespace CorvaneActivity
{
enum class Category : int
{
    Library = 0,
    Browse = 1,
    Playback = 2,
    Transform = 3,
    MidiStack = 4,
    Collection = 5,
    Galaxy = 6,
    Controller = 7,
    Settings = 8,
    System = 9
};

/** One user action. keys and values are parallel; a key without a value is
    written with an empty one. */
struct Event
{
    Category category = Category::System;
    juce::String name;    // dotted, lower case: "file.rename"
    juce::String detail;  // short human-readable text, may be empty
    juce::StringArray keys;
    juce::StringArray values;
};

/** An observer of every recorded event. Register with addSink and remove
    yourself with removeSink before you are destroyed. */
struct Sink
{
    virtual ~Sink() = default;
    virtual void onEvent (const Event& event, juce::int64 timeMs) = 0;

    /** A sink whose data may leave the machine (usage metrics) says so: it
        gets each event without its private parameters (isPrivateKey). */
    virtual bool mayUpload() const { return false; }
};

/** Parameters that carry what the user typed ("query", the search text, and
    a renamed file's "oldName" and "newName"), which file they look at
    ("file", the name of a file opened in a view) or where their files are
    ("path", a folder's full path): they stay in "activity.log" and go to no
    sink that may upload. An event that names a
    file or folder puts it under one of these keys, never in its detail. */
bool isPrivateKey (const juce::String& key);

/** A file strictly larger than this is deleted before the next line. */
constexpr juce::int64 activityLogSizeLimitBytes = 10485760;

/** Writes the line, then calls every sink in registration order. Any thread. */
void record (const Event& event);

/** The same, for an event made on the spot. */
void record (Category category, const juce::String& name, const juce::String& detail,
             juce::StringArray keys = {}, juce::StringArray values = {});

/** The text written in brackets after each time stamp (empty: none). */
void setContext (const juce::String& context);

/** Registers a sink once; adding it again changes nothing. Null is ignored. */
void addSink (Sink* sink);

/** Unregisters the sink; it is not called for events recorded afterwards. */
void removeSink (Sink* sink);

/** "Library", "Browse", ..., "System"; "Unknown" for any other value. */
juce::String categoryName (Category category);

/** "logs/activity.log" of the data root, next to "plugin.log". */
juce::File getActivityLogFile();
} // namespace CorvaneActivity
