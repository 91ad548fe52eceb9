#include "ui/browser/sidebar/CountUpLabel.h"

CountUpLabel::CountUpLabel (Clock clock) : counter (300.0, std::move (clock)) {}

CountUpLabel::~CountUpLabel()
{
    if (countTimer != nullptr)
        countTimer->stopTimer();
}

void CountUpLabel::showNumber()
{
    setText (juce::String (counter.shown) + suffix, juce::dontSendNotification);
    repaint();
}

void CountUpLabel::setCount (int count, const juce::String& newSuffix)
{
    suffix = newSuffix;
    switch (counter.set (count, true))
    {
        case CountUpAnimation::Start::nothing:
            return;
        case CountUpAnimation::Start::running:
            if (countTimer == nullptr)
                countTimer = std::make_unique<CountTimer> (*this);
            countTimer->startTimer (16);
            return;
        case CountUpAnimation::Start::jumped:
            if (countTimer != nullptr)
                countTimer->stopTimer();
            showNumber();
            return;
    }
}

void CountUpLabel::countStep()
{
    bool finished = false;
    if (counter.step (finished))
        showNumber();
    if (finished && countTimer != nullptr)
        countTimer->stopTimer();
}
