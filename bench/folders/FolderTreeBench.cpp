// The first paint of the folder tree with 2,000 watched folders, against a
// bare juce::TreeView filled with 2,000 plain items that draw only their name,
// in the same run. One iteration builds the tree (FolderTreeSync::refresh: a
// rebuild of every root node) and paints a 260 x 800 sidebar into an image.
// The counters give milliseconds per first paint for both and the tree's cost
// as a multiple of the bare one's. The tree's log lines are dropped, as the
// program writes them to its log file, not to a terminal.

#include "ui/folders/tree/FolderTreeSync.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include "../support/BenchTiming.h"
#include "../support/GuiBenchmarkMain.h"

namespace
{
constexpr int numFolders = 2000;

class BenchHost final : public FolderTreeHost
{
public:
    FolderProbePool& getProbePool() override { return *pool; }
    std::shared_ptr<ChildFolderLister> getFolderLister() override { return lister; }
    FolderOpTiming::Slot& getFolderOpTimingSlot() override { return slot; }
    bool showEmptyFolders() override { return true; }
    bool hasFilesUnderPath (const juce::String&) override { return false; }
    juce::StringArray getDrumSubfolderPaths (juce::int64) override { return {}; }
    juce::String getGenerationsFolderPath() override { return {}; }
    bool areFolderCountsOn() override { return true; }
    int folderCountFor (const juce::String&) override { return 80; }
    bool isFolderCountPending (const juce::String&) override { return false; }
    void requestFolderCounts (const juce::StringArray&) override {}
    void setWatchedFolderIsDrum (juce::int64, bool) override {}
    void addDrumSubfolderPath (juce::int64, const juce::String&) override {}
    void removeDrumSubfolderPath (juce::int64, const juce::String&) override {}
    void setWatchedFolderOnline (juce::int64, bool) override {}
    void reorderWatchedRoots (const std::vector<juce::int64>&) override {}
    bool isTreeRebuilding() override { return false; }
    bool areSelectionCallbacksSuppressed() override { return false; }
    void folderSelectionChanged (const FolderScope&, bool) override {}
    void folderOpennessChanged (const juce::String&, bool) override {}
    void startNetworkFolderProbe (const juce::String&, juce::int64) override {}
    void openFoldersInNewTab (const FolderScope&, const juce::String&) override {}
    void scanFolder (const juce::String&, juce::int64) override {}
    void revealFolder (const juce::String&) override {}
    void clearThumbnails() override {}

    std::shared_ptr<FolderProbePool> pool = std::make_shared<FolderProbePool>();
    std::shared_ptr<ChildFolderLister> lister = std::make_shared<DiskFolderLister>();
    FolderOpTiming::Slot slot;
};

class PlainItem final : public juce::TreeViewItem
{
public:
    explicit PlainItem (juce::String n) : name (std::move (n)) {}
    bool mightContainSubItems() override { return true; }
    int getItemHeight() const override { return 21; }
    void paintItem (juce::Graphics& g, int width, int height) override
    {
        g.setColour (juce::Colours::white);
        g.drawText (name, 32, 0, width - 32, height, juce::Justification::centredLeft, true);
    }

private:
    juce::String name;
};

std::vector<CorvaneDatabase::WatchedFolder> records()
{
    std::vector<CorvaneDatabase::WatchedFolder> list;
    for (int i = 1; i <= numFolders; ++i)
    {
        CorvaneDatabase::WatchedFolder r;
        r.id = i;
        r.folderPath = "/bench/library/Folder " + juce::String (i);
        r.displayName = "Folder " + juce::String (i);
        r.isDrum = i % 7 == 0;
        r.isOnline = i % 50 != 0;
        list.push_back (r);
    }
    return list;
}

double paintOnce (juce::TreeView& view)
{
    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    view.paintEntireComponent (g, false);
    return 0.0;
}

void FirstFolderTreePaint (benchmark::State& state)
{
    const auto folders = records();
    BenchHost host;
    bench::QuietLogger quiet;
    juce::Logger::setCurrentLogger (&quiet);
    double treeSeconds = 0.0, bareSeconds = 0.0;

    for (auto _ : state)
    {
        {
            const auto start = std::chrono::steady_clock::now();
            juce::TreeView view;
            view.setSize (260, 800);
            juce::TreeViewItem* root = nullptr;
            auto bareRoot = std::make_unique<PlainItem> ("Folders");
            root = bareRoot.get();
            for (const auto& r : folders)
                root->addSubItem (new PlainItem (r.displayName));
            view.setRootItem (root);
            view.setRootItemVisible (false);
            root->setOpen (true);
            paintOnce (view);
            bareSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            view.setRootItem (nullptr);
        }
        {
            // Timed as the bare tree is: building and painting, not the
            // teardown that follows (the bare tree's items go after its
            // clock stops too).
            const auto start = std::chrono::steady_clock::now();
            juce::TreeView view;
            view.setSize (260, 800);
            FolderTreeSync sync (view, host, {});
            sync.refresh (folders, false);
            paintOnce (view);
            const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            treeSeconds += seconds;
            state.SetIterationTime (seconds);
        }
    }

    const double n = (double) state.iterations();
    state.counters["tree_ms_per_first_paint"] = treeSeconds * 1e3 / n;
    state.counters["bare_treeview_ms"] = bareSeconds * 1e3 / n;
    state.counters["ratio_to_bare_treeview"] = treeSeconds / bareSeconds;
    juce::Logger::setCurrentLogger (nullptr);
}
} // namespace

BENCHMARK (FirstFolderTreePaint)->UseManualTime()->Unit (benchmark::kMillisecond)->MinTime (1.0);

int main (int argc, char** argv)
{
    return corvane::bench::runGuiBenchmarks (argc, argv);
}
