#pragma once

// A pop-up menu whose items carry their own actions: each added item gets the
// next id (1, 2, 3 ...) and its callback; the menu's result runs the callback
// of that id. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

struct MenuActions
{
    /** Adds an item with the next id to the menu (or a submenu). */
    void addMenuAction (juce::PopupMenu& menu, const juce::String& text, std::function<void()> action)
    {
        menu.addItem (nextId++, text);
        actions.push_back (std::move (action));
    }

    /** Adds a greyed-out item that still takes the next id and does nothing. */
    void addDisabledItem (juce::PopupMenu& menu, const juce::String& text)
    {
        menu.addItem (nextId++, text, false);
        actions.emplace_back();
    }

    /** Runs the action of the chosen id; 0 (dismissed) or an id outside the
        list does nothing. True when an action ran. */
    bool runMenuAction (int resultId) const
    {
        if (resultId < 1 || (size_t) resultId > actions.size() || ! actions[(size_t) (resultId - 1)])
            return false;
        actions[(size_t) (resultId - 1)]();
        return true;
    }

    int nextId = 1;
    std::vector<std::function<void()>> actions;
};
