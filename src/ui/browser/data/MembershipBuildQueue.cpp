/*
 * Keeps pending builds in a deque without duplicates, searching it linearly on each push.
 */
#include "ui/browser/data/MembershipBuildQueue.h"

#include <algorithm>

void MembershipBuildQueue::push (MembershipBuildRequest request, bool toFront)
{
    const auto queued = std::find_if (requests.begin(), requests.end(), [&] (const MembershipBuildRequest& r)
                                      { return r.collectionRef == request.collectionRef && r.key == request.key; });

    if (queued != requests.end())
    {
        // Ids already queued win over the duplicate's.
        if (queued->members == nullptr)
            queued->members = std::move (request.members);
        if (toFront && queued != requests.begin())
        {
            // Moved out before the erase, which invalidates the iterator and destroys the element
            // it points to.
            auto moved = std::move (*queued);
            requests.erase (queued);
            requests.push_front (std::move (moved));
        }
        return;
    }

    if (toFront)
        requests.push_front (std::move (request));
    else
        requests.push_back (std::move (request));
}

MembershipBuildRequest MembershipBuildQueue::popFront()
{
    // Calling front on an empty deque is undefined, so callers check isEmpty first.
    jassert (! requests.empty());
    auto first = std::move (requests.front());
    requests.pop_front();
    return first;
}
