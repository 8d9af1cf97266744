#pragma once

#include "KorvaleComponent.h"

/** The text label of the Java module API. */
class KorvaleLabel : public juce::Label, public KorvaleComponent
{
public:
    explicit KorvaleLabel (KorvaleObjects* objects);

    /** Any thread: sets the text (notifying synchronously unless `silent`); off the message thread
        the change goes through the update queue. */
    void SetZeText (juce::String text, bool silent);

    JUCE_DECLARE_NON_COPYABLE (KorvaleLabel)
};
