/*
 * Builds poly jacks for the designer on top of CEditableJack: the direction flag picks the input
 * or output poly control type, and the two derived classes fix that flag and pass true for
 * isKindJack, which is otherwise false.
 */
#pragma once

#include "designer_controls/EditableJack.h"

/** The poly jack family: sixteen voices on one cable. */
class CEditablePolyJack : public CEditableJack
{
public:
    static const TJackFamily family;

    CEditablePolyJack (bool isInput, CGlobalsServer* server, bool isKindJack = false)
        : CEditableJack (family, isInput, isInput ? kControlTypeInputPolyJack : kControlTypeOutputPolyJack, server,
                         isKindJack)
    {
    }
};

class CEditableInputPolyJack : public CEditablePolyJack
{
public:
    explicit CEditableInputPolyJack (CGlobalsServer* server) : CEditablePolyJack (true, server, true) {}
};

class CEditableOutputPolyJack : public CEditablePolyJack
{
public:
    explicit CEditableOutputPolyJack (CGlobalsServer* server) : CEditablePolyJack (false, server, true) {}
};
