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

/**
    The common rows of a property grid that CEditableControl::AddBasicComponentPropertiesToPropertyPanel
    adds, by flag. Whatever the flags' order, the rows come in this one: display name, control name,
    variable name, left, top, width, height, lock size, lock position, lock aspect ratio, notes,
    wants mouse notifications. The size rows and the lock-size row need an editable size, the
    lock-aspect-ratio row also an editable aspect ratio.
*/
enum TCommonPropertyRows : int
{
    kRowControlName = 0x0001,
    kRowVariableName = 0x0002,
    kRowLeft = 0x0004,
    kRowTop = 0x0008,
    kRowWidth = 0x0010,
    kRowHeight = 0x0020,
    kRowLockSize = 0x0040,
    kRowLockPosition = 0x0080,
    kRowLockAspectRatio = 0x0100,
    kRowNotes = 0x0400,
    kRowDisplayName = 0x0800,
    kRowWantsMouseNotifications = 0x1000,

    /** The rows a background object leaves out. */
    kRowsNames = kRowDisplayName | kRowControlName | kRowVariableName,
    kRowsPlace = kRowLeft | kRowTop | kRowWidth | kRowHeight,
    kRowsLocks = kRowLockSize | kRowLockPosition | kRowLockAspectRatio,

    /** What most kinds show at the top of their section; a last call with kRowNotes ends it. */
    kRowsCommon = kRowsNames | kRowsPlace | kRowsLocks | kRowWantsMouseNotifications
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

    /** The kind's place in the controls palette, from 1 at the top; 0 when it is not offered there. */
    int palettePosition;

    /** The default size, or the fallback size when the kind's default skin gives none. */
    int width, height;

    /** The common rows of the kind's property grid (notes follow its own rows); a background
        object leaves out its name rows (kRowsNames). */
    int gridMask;

    /** The size is the skin's alone: it cannot be edited or resized. */
    bool fixedSize;
};

/** The table entry of a kind; null for a value that names no kind. */
const TControlKindInfo* GetControlKindInfo (int type);

/** Every kind, in value order. */
const juce::Array<TControlKindInfo>& GetAllControlKinds();

/** The kinds of the controls palette, in its order. */
juce::Array<const TControlKindInfo*> GetPaletteKinds();
