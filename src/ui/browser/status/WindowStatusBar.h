#pragma once

// WindowStatusBar: the line at the window's foot. It owns the panel (the
// status text, a notice on the right and the scan's progress), the scan's
// Cancel button, the short notices and their 8 s lifetime, and composes the
// text from a snapshot of what the other parts show (EditorStatusText).
// The window's timer asks it to look again every third tick. Message thread
// only.

#include "ui/browser/status/EditorStatusText.h"
#include "ui/browser/editor/WindowContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

class WindowStatusBar
{
public:
    /** The status bar: status text, a notice on the right and a progress bar. */
    class Panel : public juce::Component,
                  public juce::TooltipClient
    {
    public:
        Panel (const juce::String& name, juce::Colour background);

        /** Repaints only when something changed; true when it did. */
        bool setStatus (const juce::String& text, const juce::String& notice, double progress);
        void setRightInset (int inset);

        const juce::String& getStatusText() const noexcept { return statusText; }
        const juce::String& getNoticeText() const noexcept { return noticeText; }
        double getProgress() const noexcept { return progress; }
        int getRightInset() const noexcept { return rightInset; }

        void paint (juce::Graphics&) override;
        /** The texts the line shows shortened, whole; empty when all fit. */
        juce::String getTooltip() override;

        /** How much of a line `lineWidth` wide the notice on the right gets:
            its own width, as long as the status keeps its own or, when both
            are long, half the line. */
        static int noticeWidthFor (int lineWidth, int statusWidth, int noticeWidth) noexcept;

    private:
        /** The widths the line gives the status (from the left) and the
            notice (at the right), and what each needs whole. */
        struct Line
        {
            int statusWidth = 0, noticeWidth = 0, statusNeeded = 0, noticeNeeded = 0;
        };
        Line layOutLine() const;
        static constexpr float lineFontHeight = 11.0f;

        juce::Colour background;
        juce::String statusText, noticeText;
        double progress = -1.0;
        int rightInset = 0;
    };

    explicit WindowStatusBar (WindowContext& context);
    ~WindowStatusBar();

    void buildScanCancelButton();
    void buildStatusBar();
    /** The panel across the window's foot, with Cancel at its right end. */
    void layoutStatusBar (int width, int height, int statusHeight);

    /** A short status-line notice shown for 8 s. */
    void showStatusNotice (const juce::String& text);
    /** The scan status's Cancel: the running scan and the background job. */
    void cancelScan();
    /** The library's background fill of missing analysis runs. */
    bool isBackfillRunning() const;
    /** What the processor reported before the window opened is not news. */
    void takeCellShortenedNoticeAsSeen();
    /** The slow tick: a stack clip cut short since the last look is told
        once, the scan controls follow the scan, notices expire and the text
        is composed again. */
    void tickStatus (juce::int64 nowMs);
    void updateScanControls();
    void updateStatusBar();

    Panel& getStatusPanel() noexcept { return statusPanel; }
    juce::TextButton& getScanCancelButton() noexcept { return scanCancelButton; }

private:
    EditorStatusSnapshot takeStatusSnapshot();
    /** The window in front belongs to this process (a DAW's window holding
        the plug-in counts). */
    bool isWindowInFront() const;

    WindowContext& ctx;
    juce::TextButton scanCancelButton { "Cancel" };
    Panel statusPanel { "Status", juce::Colour (0xff141414) };
    EditorStatusComposer statusComposer;
    juce::String shortNotice;
    juce::int64 shortNoticeMs = 0;
    juce::uint64 cellShortenedSequenceSeen = 0;
    int cellShortenedNotes = 0;
    juce::int64 cellShortenedSinceMs = 0;
    bool cellShortenedShown = false;

    JUCE_DECLARE_NON_COPYABLE (WindowStatusBar)
};
