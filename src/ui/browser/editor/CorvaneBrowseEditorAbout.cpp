// The About box of the header's logo and the settings' General tab.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "ui/about/AboutOverlay.h"
#include "ui/about/BuildRevision.h"

// The card covers the window's top-level component and deletes itself when
// dismissed or when the window goes; the editor keeps no pointer to it.
void CorvaneBrowseEditor::showAbout()
{
    AboutOverlay::launch (std::make_unique<AboutOverlay> (getBuildRevisionText()), this);
}
