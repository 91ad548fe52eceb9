#pragma once

// The first-run pages still to show, in the order the editor collected them
// (old plug-in overview, import offer, usage consent), with a done flag per
// page and the page on screen. The editor owns it while pages are pending;
// the setup pager shows currentPage.

#include <cstddef>
#include <vector>

struct StartupPromptState
{
    enum PageKind
    {
        pluginOverview = 0,
        legacyImport = 1,
        usageConsent = 2
    };

    std::vector<int> pages;
    std::vector<bool> done;   // one per page
    int currentPage = 0;

    bool hasCurrentPage() const noexcept { return currentPage >= 0 && currentPage < (int) pages.size(); }
    int currentKind() const noexcept { return hasCurrentPage() ? pages[(size_t) currentPage] : -1; }
};
