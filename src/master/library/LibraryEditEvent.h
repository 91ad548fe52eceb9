#pragma once

// The activity event every edit of library files records, built the same
// way by each edit.

#include "foundation/CorvaneActivity.h"

namespace LibraryEditEvent
{
inline CorvaneActivity::Event fileEditEvent (const char* name, const char* detail)
{
    CorvaneActivity::Event event;
    event.category = CorvaneActivity::Category::Library;
    event.name = name;
    event.detail = detail;
    return event;
}

inline void addEventValue (CorvaneActivity::Event& event, const char* key, const juce::String& value)
{
    event.keys.add (key);
    event.values.add (value);
}
} // namespace LibraryEditEvent
