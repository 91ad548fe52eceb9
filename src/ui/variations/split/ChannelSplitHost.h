#pragma once

// The Split panel's host until the split engine (drum lanes, pitch voices,
// mixing, AutoSplit) is built: it splits By Channels only, with the channel
// split the role analysis already uses, writing one file per channel into
// the transforms folder; the other two modes find no parts. Any thread.

#include "ui/variations/split/SplitHost.h"

#include <memory>

std::unique_ptr<SplitHost> makeChannelSplitHost();
