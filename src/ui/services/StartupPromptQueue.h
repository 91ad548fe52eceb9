#pragma once

// The first-run pages one browser editor owes the user and the walk through
// them: 0 the plug-in overview, 1 the offer to import the previous
// generation's data, 2 the usage-statistics consent. A page other than the
// overview is left only once it was answered. One process-wide flag lets one
// editor at a time show the pages: the editor claims it before it opens the
// pages and StartupPromptPages gives it back when the walk ends. Message
// thread, except the flag (atomic).

#include <vector>

/** What decides which pages are due, in the order they are gathered. */
struct StartupPromptFlags
{
    bool connectorInstalled = false;
    bool overviewSeen = false;
    bool importCandidate = false;
    bool importCompleted = false;
    bool importDeclined = false;
    bool consentUnanswered = false;
};

class StartupPromptQueue
{
public:
    static constexpr int none = -1;

    /** The due pages in their fixed order. */
    static std::vector<int> duePages (const StartupPromptFlags& flags);

    explicit StartupPromptQueue (std::vector<int> pages);

    int getCount() const noexcept { return (int) pages.size(); }
    int getIndex() const noexcept { return index; }
    const std::vector<int>& getPages() const noexcept { return pages; }

    int currentPage() const noexcept;
    bool canLeaveCurrent() const noexcept;
    bool markCurrentDone() noexcept;
    bool advance() noexcept;
    int nextOpenIndex() const noexcept;
    int previousOpenIndex() const noexcept;
    bool hasPreviousOpen() const noexcept { return previousOpenIndex() != none; }
    bool goBack() noexcept;

    /** Sets the process-wide flag when it is clear; true when this call set it. */
    static bool tryClaimStartupPrompts() noexcept;
    static void releaseStartupPrompts() noexcept;
    static bool areStartupPromptsClaimed() noexcept;

private:
    std::vector<int> pages;
    std::vector<bool> done;
    int index = 0;
};
