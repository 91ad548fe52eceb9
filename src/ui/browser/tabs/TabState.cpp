#include "ui/browser/tabs/TabState.h"

#include "ui/browser/filelist/FileListQueryEngine.h"
#include "ui/browser/filelist/FileTableModel.h"

std::shared_ptr<TabState> TabState::create()
{
    return std::make_shared<TabState>();
}

TabState::TabState() = default;

// The engine goes before the model: its posted results find the closed flag
// or the dead weak reference and never reach the model.
TabState::~TabState()
{
    engine.reset();
    model.reset();
}
