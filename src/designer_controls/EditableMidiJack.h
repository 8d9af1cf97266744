/*
 * Builds MIDI jacks on the common jack class by handing it one family table and a direction, which
 * also selects the control type; the two derived classes fix that direction and pass isKindJack as
 * true.
 */
#pragma once

#include "designer_controls/EditableJack.h"

/** The MIDI jack family; it converts only between input and output. */
class CEditableMIDIJack : public CEditableJack
{
public:
    static const TJackFamily family;

    CEditableMIDIJack (bool isInput, CGlobalsServer* server, bool isKindJack = false)
        : CEditableJack (family, isInput, isInput ? kControlTypeMIDIInputJack : kControlTypeMIDIOutputJack, server,
                         isKindJack)
    {
    }
};

class CEditableMIDIInputJack : public CEditableMIDIJack
{
public:
    explicit CEditableMIDIInputJack (CGlobalsServer* server) : CEditableMIDIJack (true, server, true) {}
};

class CEditableMIDIOutputJack : public CEditableMIDIJack
{
public:
    explicit CEditableMIDIOutputJack (CGlobalsServer* server) : CEditableMIDIJack (false, server, true) {}
};
