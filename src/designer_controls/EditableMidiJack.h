#pragma once

#include "designer_controls/EditableJack.h"

/** The MIDI jack family; it converts only between input and output. */
class CEditableMIDIJack : public CEditableJack
{
public:
    static const TJackFamily family;

    CEditableMIDIJack (bool isInput, CGlobalsServer* server)
        : CEditableJack (family, isInput, isInput ? kControlTypeMIDIInputJack : kControlTypeMIDIOutputJack, server)
    {
    }
};

class CEditableMIDIInputJack : public CEditableMIDIJack
{
public:
    explicit CEditableMIDIInputJack (CGlobalsServer* server) : CEditableMIDIJack (true, server) {}
    juce::String GetControlTypeName() const override { return juce::translate ("midi input"); }
};

class CEditableMIDIOutputJack : public CEditableMIDIJack
{
public:
    explicit CEditableMIDIOutputJack (CGlobalsServer* server) : CEditableMIDIJack (false, server) {}
    juce::String GetControlTypeName() const override { return juce::translate ("midi output"); }
};
