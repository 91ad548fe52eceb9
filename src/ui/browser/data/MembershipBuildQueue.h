#pragma once

// The smart-collection membership builds the browser window has asked for,
// drained in order by the collections' build worker. A file-list pass that
// finds a collection's membership missing asks with toFront, so the
// collection a tab shows is built first; the collection counts ask at the
// back. Equal requests (same collection reference and membership key) are
// queued once, keeping the member ids either of them brings.
//
// Message thread only; not locked.

#include "library/database/rules/FlexibleCollection.h"

#include <deque>
#include <memory>
#include <vector>

struct MembershipBuildRequest
{
    juce::int64 collectionRef = 0;   // > 0
    FlexibleCollection collection;   // a copy of the definition to build
    juce::String key;                // the membership key the build is for; not empty
    // The member ids a count pass read for this key, or none: the build then
    // reads them itself.
    std::shared_ptr<const std::vector<juce::int64>> members;
};

class MembershipBuildQueue
{
public:
    /** Queues the request unless an equal one is queued; toFront puts it (or
        the equal one already queued) first. A duplicate is dropped: the
        queued request keeps its own copy of the collection, and takes the
        duplicate's member ids when it has none. */
    void push (MembershipBuildRequest request, bool toFront);

    bool isEmpty() const noexcept { return requests.empty(); }
    size_t size() const noexcept { return requests.size(); }
    /** The first request, taken out of the queue. Not on an empty queue. */
    MembershipBuildRequest popFront();

private:
    std::deque<MembershipBuildRequest> requests;
};
