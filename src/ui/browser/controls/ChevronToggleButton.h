#pragma once

// The chevron button now lives with the other shared widgets (the drawer's
// tool panels below the browser use it too); this name stays for the
// window's own include.

#include "ui/widgets/controls/ChevronToggleButton.h"
