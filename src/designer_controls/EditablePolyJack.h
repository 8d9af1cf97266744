#pragma once

#include "designer_controls/EditableJack.h"

/** The poly jack family: sixteen voices on one cable. */
class CEditablePolyJack : public CEditableJack
{
public:
    static const TJackFamily family;

    CEditablePolyJack (bool isInput, CGlobalsServer* server)
        : CEditableJack (family, isInput, isInput ? kControlTypeInputPolyJack : kControlTypeOutputPolyJack, server)
    {
    }
};

class CEditableInputPolyJack : public CEditablePolyJack
{
public:
    explicit CEditableInputPolyJack (CGlobalsServer* server) : CEditablePolyJack (true, server) {}
    juce::String GetControlTypeName() const override { return juce::translate ("poly input"); }
};

class CEditableOutputPolyJack : public CEditablePolyJack
{
public:
    explicit CEditableOutputPolyJack (CGlobalsServer* server) : CEditablePolyJack (false, server) {}
    juce::String GetControlTypeName() const override { return juce::translate ("poly output"); }
};
