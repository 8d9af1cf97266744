/*
 * Holds the constants of the poly jack family, including its conversion to a mono jack.
 */
#include "EditablePolyJack.h"

const TJackFamily CEditablePolyJack::family = {
    "5e576e7982c7401cb80f4236872f36e0",
    31,
    "JackType.JackType_PolyInput",
    "JackType.JackType_PolyOutput",
    CEditableJack::convertToMonoId,
    "menu_popup:convert to mono",
    "Convert To Mono Jack",
};
