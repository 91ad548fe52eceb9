#pragma once

// Makes the Radude's processors build the browser window as their editor.
// Called once by the program's entry point before any editor opens.

namespace BrowseEditorInstaller
{
void install();
}
