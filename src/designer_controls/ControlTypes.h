#pragma once

#include <juce_core/juce_core.h>

/** The designer control kinds, as stored under "Control Type"; values that name no kind are left out. */
enum TControlTypes : int
{
    kControlTypeKnob = 1,
    kControlTypeSlider = 2,
    kControlTypeButton = 3,
    kControlTypeToggleButton = 4,
    kControlTypeListbox = 6,
    kControlTypeInputAudioJack = 7,
    kControlTypeOutputAudioJack = 8,
    kControlTypeMIDIInputJack = 9,
    kControlTypeMIDIOutputJack = 10,
    kControlTypeVUMeter = 12,
    kControlTypeCheckbox = 13,
    kControlTypeLED = 18,
    kControlTypeCanvas = 19,
    kControlTypeDigitalCounter = 21,
    kControlTypeSwitch = 22,
    kControlTypeImage = 23,
    kControlTypeAnimation = 24,
    kControlTypeTextLabel = 25,
    kControlTypeEditableText = 26,
    kControlTypeAnalogVUMeter = 27,
    kControlTypeScrollbar = 28,
    kControlTypeInputPolyJack = 29,
    kControlTypeOutputPolyJack = 30,
    kControlTypeLine = 31,
    kControlTypeRectangle = 32,
    kControlTypeEllipse = 33,
    kControlTypeCurve = 35
};

/** What the designer knows of one control kind: its names, skins, counter and size. */
struct TControlKindInfo
{
    TControlTypes type;

    /** Translation key of the kind's type name (also the palette row's text). */
    const char* typeNameKey;

    /** The Java class the generated source uses; empty when the kind has none. */
    const char* javaClass;

    /** The skin type the kind prefers and accepts; empty when it takes no skins. */
    const char* skinType;

    /** The module property that numbers new controls of the kind; empty when none. */
    const char* nextIdKey;

    /** The root of the kind's default names; empty when the kind has no default names. */
    const char* nameRoot;

    bool hasSkins;
    bool inPalette;

    /** The default size, or the fallback size when the kind's default skin gives none. */
    int width, height;

    /** The common rows of the kind's property grid (notes follow its own rows); a background
        object leaves out its name rows (0x803). */
    int gridMask;

    /** The size is the skin's alone: it cannot be edited or resized. */
    bool fixedSize;
};

/** The table entry of a kind; null for a value that names no kind. */
const TControlKindInfo* GetControlKindInfo (int type);

/** Every kind, in value order. */
const juce::Array<TControlKindInfo>& GetAllControlKinds();
