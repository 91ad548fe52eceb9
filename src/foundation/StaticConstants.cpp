/*
 * Joins build settings and fixed paths into constant addresses by literal concatenation, so no
 * code runs at start-up to build them; a missing setting stops the build.
 */
#include "foundation/StaticConstants.h"

#ifndef CORVANE_UPDATE_HOST
 #error "CORVANE_UPDATE_HOST must name the update service, e.g. https://updates.example.com"
#endif
#ifndef CORVANE_DOWNLOAD_URL
 #error "CORVANE_DOWNLOAD_URL must name the download page of this platform's build"
#endif
#if ! defined (CORVANE_CONTACT_EMAIL) || ! defined (CORVANE_WEBSITE) || ! defined (CORVANE_WEBSITE_DOMAIN)
 #error "CORVANE_CONTACT_EMAIL, CORVANE_WEBSITE and CORVANE_WEBSITE_DOMAIN must name the maker's addresses"
#endif

// The host macro must expand to a quoted literal without a trailing slash, because each path
// brings its own.
const char* const updateVersionUrl = CORVANE_UPDATE_HOST "/downloads/version.json";
const char* const updateChangelogUrl = CORVANE_UPDATE_HOST "/downloads/changelog.txt";
const char* const updateInstallerUrl = CORVANE_UPDATE_HOST "/downloads/Corvane.exe";
const char* const manualDownloadUrl = CORVANE_UPDATE_HOST "/downloads/Corvane_Manual.pdf";
const char* const downloadPageUrl = CORVANE_DOWNLOAD_URL;

const char* const contactEmailAddress = CORVANE_CONTACT_EMAIL;
// Adds the closing slash itself, so the setting is given without one.
const char* const websiteUrl = CORVANE_WEBSITE "/";
const char* const websiteDomain = CORVANE_WEBSITE_DOMAIN;
