#pragma once

// Opens the user manual. The manual and the code that finds and opens it
// come with the settings and help pages; until then this does nothing.

void openManualPdf();
