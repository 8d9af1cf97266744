/*
 * Supplies the constant family table that the audio jack constructor hands to CEditableJack for
 * inputs and outputs alike.
 */
#include "EditableAudioJack.h"

const TJackFamily CEditableAudioJack::family = {
    "d69c8f35874a4a3aa1e5cdd7dbf0f04d",
    31,
    "JackType.JackType_AudioInput",
    "JackType.JackType_AudioOutput",
    CEditableJack::convertToPolyId,
    "menu_popup:convert to poly",
    "Convert To Poly Jack",
};
