#pragma once

// What the learn pills overlay reads of the window that owns it. The browser
// editor implements it; the overlay sits below the browser and may not
// include it. Message thread only.

struct LearnPillsHost
{
    virtual ~LearnPillsHost() = default;

    /** Whether the centre area shows the Galaxy map (the pills then hide). */
    virtual bool isGalaxyViewShown() = 0;

    /** Whether the controller popup's call-out box is open. */
    virtual bool isControllerPopupOpen() = 0;
};
