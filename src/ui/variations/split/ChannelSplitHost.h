#pragma once

// A Split panel host that splits By Channels only, with the channel split
// the role analysis uses, writing one file per channel into the transforms
// folder; the other two modes find no parts. The browser window answers the
// panel with the processor's split (ProcessorSplitHost); the Split panel
// benchmark measures the panel on this host, which needs no processor.
// Any thread.

#include "ui/variations/split/SplitHost.h"

#include <memory>

std::unique_ptr<SplitHost> makeChannelSplitHost();
