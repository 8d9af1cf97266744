#pragma once

#include "designer_controls/EditableJack.h"

/** The audio jack family: one mono signal, audio or control. */
class CEditableAudioJack : public CEditableJack
{
public:
    static const TJackFamily family;

    /** A family jack (used for skin thumbnails) has the base's empty type name. */
    CEditableAudioJack (bool isInput, CGlobalsServer* server, bool isKindJack = false)
        : CEditableJack (family, isInput, isInput ? kControlTypeInputAudioJack : kControlTypeOutputAudioJack, server,
                         isKindJack)
    {
    }
};

class CEditableInputAudioJack : public CEditableAudioJack
{
public:
    explicit CEditableInputAudioJack (CGlobalsServer* server) : CEditableAudioJack (true, server, true) {}
};

class CEditableOutputAudioJack : public CEditableAudioJack
{
public:
    explicit CEditableOutputAudioJack (CGlobalsServer* server) : CEditableAudioJack (false, server, true) {}
};
