#pragma once

#include "designer_controls/EditableJack.h"

/** The audio jack family: one mono signal, audio or control. */
class CEditableAudioJack : public CEditableJack
{
public:
    static const TJackFamily family;

    /** A family jack (used for skin thumbnails) has the base's empty type name. */
    CEditableAudioJack (bool isInput, CGlobalsServer* server)
        : CEditableJack (family, isInput, isInput ? kControlTypeInputAudioJack : kControlTypeOutputAudioJack, server)
    {
    }
};

class CEditableInputAudioJack : public CEditableAudioJack
{
public:
    explicit CEditableInputAudioJack (CGlobalsServer* server) : CEditableAudioJack (true, server) {}
    juce::String GetControlTypeName() const override { return juce::translate ("korvale input"); }
};

class CEditableOutputAudioJack : public CEditableAudioJack
{
public:
    explicit CEditableOutputAudioJack (CGlobalsServer* server) : CEditableAudioJack (false, server) {}
    juce::String GetControlTypeName() const override { return juce::translate ("korvale output"); }
};
