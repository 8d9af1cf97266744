/*
 * Holds the constants that MIDI jacks of both directions share.
 */
#include "EditableMidiJack.h"

const TJackFamily CEditableMIDIJack::family = {
    "6aed033a810243b497e24720c5ccfdba", 57, "JackType.JackType_MidiInput", "JackType.JackType_MidiOutput", 0, "", "",
};
