#pragma once

#include "TCableSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct KorvaleObjects;
class CabinetMgr;

/**
    The cables of one rack and how new ones are coloured. So far only the colour choice exists
    here; cables, jacks and drawing join it with the patch layer.
*/
class CableMgr : public juce::Component
{
public:
    CableMgr (KorvaleObjects* objects, CabinetMgr* cabinetManager);
    ~CableMgr() override;

    /** The colour of a new cable: the global colour, or a random one (never darker than a
        perceived brightness of 0.7) while random colours are on. */
    juce::Colour CableColor();

    KorvaleObjects* objects = nullptr;
    float transparency = 0.3f;
    bool bRandomColor = true;
    juce::Colour globalCableColor{ 0xFFFFB300 };
    CabinetMgr* cabinetManager = nullptr;
    TCableSettings settings;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CableMgr)
};
