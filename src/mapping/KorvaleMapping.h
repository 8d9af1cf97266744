#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

struct KorvaleObjects;
class KorvaleComponent;

/** Mapping type codes. */
enum KorvaleMappingType
{
    kMapTypeNone = 0,
    kMapTypeMIDI = 1,
    kMapTypeKeyboard = 2,
    kMapTypePerform = 3,
    kMapTypeParam = 4
};

/** The control a mapping drives. The serial ids are found again at run time; the module's unique
    id text and the control's name are what identify it across saving and loading. */
struct _controlID
{
    juce::uint32 moduleID = 0;
    juce::String controlName;
    juce::uint32 controlID = 0;
    juce::String moduleUUID;

    /** The part of the control's range the input sweeps, as normalised positions; max below min reverses. */
    double controller_min = 0.0;
    double controller_max = 1.0;

    /** 0 linear, positive rises early, negative rises late. */
    double curve = 0.0;
};

/**
    One binding of an input (a MIDI message, a key, a performance control or a host automation
    slot) to one control of a module. Owned by the control-mapping manager's store, read and
    written only under its lock.
*/
class KorvaleMapping
{
public:
    /** The copyable content of a mapping, as undo records keep it. */
    struct MapData
    {
        MapData() = default;
        MapData (const MapData& other);
        explicit MapData (const MapData* other);
        MapData& operator= (const MapData& other);
        ~MapData() = default;

        int controlType = kMapTypeNone;
        std::unique_ptr<juce::MidiMessage> midiMessage;
        int keycode = 0;
        juce::String perfControllerName;
        int autoParamIndex = -1;
        juce::String autoParamName;
        _controlID target;
    };

    /** A mapping of no type yet; the maker fills in its data. */
    explicit KorvaleMapping (KorvaleObjects* objects);

    /** A mapping of the named performance control onto the target. */
    KorvaleMapping (KorvaleObjects* objects, juce::String performanceControlName, const _controlID& target);

    virtual ~KorvaleMapping();

    /** The serial id of the target's module, found by its unique id when the cached one is gone; 0 when none. */
    juce::uint32 ModuleID();

    /** The control the mapping drives, or null when its module or the control is gone. */
    KorvaleComponent* GetKorvaleComponent();

    KorvaleObjects* objects = nullptr;
    juce::WeakReference<juce::Component> cachedModule;
    MapData mapData;

    /** The last input level seen, for the rising edge that flips a toggle; -1 means none yet. */
    double lastControllerValue = -1.0;

private:
    juce::Component* ResolveModule();

    JUCE_DECLARE_NON_COPYABLE (KorvaleMapping)
};
