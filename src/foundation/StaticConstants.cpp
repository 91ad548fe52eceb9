#include "foundation/StaticConstants.h"

#ifndef CORVANE_UPDATE_HOST
 #error "CORVANE_UPDATE_HOST must name the update service, e.g. https://updates.example.com"
#endif

const char* const updateVersionUrl = CORVANE_UPDATE_HOST "/downloads/version.json";
const char* const updateChangelogUrl = CORVANE_UPDATE_HOST "/downloads/changelog.txt";
const char* const updateInstallerUrl = CORVANE_UPDATE_HOST "/downloads/Corvane.exe";
const char* const manualDownloadUrl = CORVANE_UPDATE_HOST "/downloads/Corvane_Manual.pdf";
