#pragma once

// Process-wide constants read by several subsystems: the accent colours of the
// library report, the locations of the maker's web service (updates and
// the manual) and where users reach the maker. They are constant from before main() until process exit.

#include <array>

/** Accent colours as "#rrggbb"; the library report colours each genre by its
    position modulo the palette's size. */
inline constexpr std::array<const char*, 20> accentColourPalette {
    "#a78bfa", "#818cf8", "#60a5fa", "#34d399", "#fbbf24", "#f87171", "#e879f9",
    "#38bdf8", "#4ade80", "#fb923c", "#a3e635", "#2dd4bf", "#f472b6", "#c084fc",
    "#94a3b8", "#67e8f9", "#fca5a5", "#86efac", "#fde68a", "#c4b5fd"
};

/** Update service: the version document, the change log and the installer.
    The host (always https) is a setting of the build, CORVANE_UPDATE_HOST. */
extern const char* const updateVersionUrl;
extern const char* const updateChangelogUrl;
extern const char* const updateInstallerUrl;

/** This platform's download page, where "Download" leads: the installer
    above is the Windows build's. A setting of the build, CORVANE_DOWNLOAD_URL
    (always https), on the update host unless changed. */
extern const char* const downloadPageUrl;

/** The user manual's download page, on the same host as the update service;
    opened when no manual is installed beside the program. */
extern const char* const manualDownloadUrl;

/** Where users reach the maker: the e-mail address, the web site's home page
    ("https://host/") and its host alone, for texts. Settings of the build,
    CORVANE_CONTACT_EMAIL and CORVANE_WEBSITE. */
extern const char* const contactEmailAddress;
extern const char* const websiteUrl;
extern const char* const websiteDomain;
