#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

struct KorvaleObjects;
class KorvaleMultiJack;
class ChooseBusDialog;

/**
    The buses of one patch: named, coloured wireless connections among multi-jacks of one signal
    kind. Each kind has its own table of buses, keyed by channel (1 to 32). The manager keeps the
    list of multi-jacks on any bus, the colours no bus has taken, tells the Java side the highest
    channel in use per kind, converts a bus into cables and reads and writes the bus tree of a
    patch. Every change ends with a change message.

    Message thread only.
*/
class BusManager : public juce::ChangeBroadcaster
{
public:
    /** The kind of a bus: 0 mono audio and control, 1 poly, 2 MIDI. */
    using BusType = int;

    static constexpr int numBusTypes = 3;
    static constexpr int maxChannel = 32;
    static constexpr int paletteSize = 64;

    /** One bus. */
    struct _TBusInfo
    {
        int channel = 0;
        juce::String name;
        juce::Colour colour;
        BusType type = 0;
        int jackCount = 0;
    };

    explicit BusManager (KorvaleObjects* objects);
    ~BusManager() override;

    /** The bus kind of a jack type: 0 and 1 mono, 4 and 5 poly, anything else MIDI. */
    static BusType BusTypeOfJackType (int jackType);

    /** The bus colour palette, in order. */
    static const juce::uint32 colorPaletteVals[paletteSize];

    /** Removes every bus and makes every palette colour unused again. */
    void Clear();

    /** Adds the bus (no bus of the kind has that channel) or changes the bus on that channel into
        info; false when the edit would change nothing. Writes the kind, and for a change the jack
        count, into info. */
    bool EditBus (BusType type, int channel, _TBusInfo& info, bool undoable);

    /** Removes the bus, taking its multi-jacks off it with unassignJacks. */
    void RemoveBus (BusType type, int channel, bool undoable, bool unassignJacks);

    /** The bus's index in its table with a copy in info; -1 (info untouched) when there is none. */
    int GetBusInfo (BusType type, int channel, _TBusInfo& info) const;

    /** The colour of the multi-jack's bus, or transparent black. */
    juce::Colour GetBusColor (KorvaleMultiJack* jack) const;

    /** A colour for a new bus: an unused one while any remain, else any palette colour. */
    juce::Colour GetUnusedRandomColor() const;

    /** The channels no bus of the kind uses, ascending. */
    juce::Array<int> GetAvailableBuses (BusType type) const;

    int GetNumBuses (BusType type) const;

    /** The multi-jacks of every module on that channel of that kind, in module order. */
    juce::Array<juce::WeakReference<KorvaleMultiJack>> GetJacksOfType (BusType type, int channel) const;

    juce::Array<juce::WeakReference<KorvaleMultiJack>> GetAllBusJacks() const { return busJacks; }

    /** The bus exists and has at least one input and one output multi-jack. */
    bool BusHasInputAndOutputJacks (BusType type, int channel) const;

    /** Bookkeeping of KorvaleMultiJack::SetBusAssignment. */
    void OnAddJackToBus (KorvaleMultiJack* jack, int channel);
    void OnRemoveJackFromBus (KorvaleMultiJack* jack, int channel);

    /** The user picked a channel (0: no bus) for the multi-jack; a channel without a bus, or the
        one it is on, opens the chooser. `where` is in the cabinet manager's coordinates, or null. */
    void OnSetBus (KorvaleMultiJack* jack, int channel, bool undoable, juce::Point<int>* where);

    /** Replaces the bus by a cable from every input multi-jack to every output multi-jack on it,
        as one "Convert Buss To Cables" step. */
    void ConvertBusToCables (BusType type, int channel);

    void SaveToPresetTree (juce::ValueTree& tree) const;
    void LoadFromPresetTree (const juce::ValueTree& tree);

    ChooseBusDialog& GetChooser() { return *chooser; }

    /** The colours no bus has taken yet, in palette order less those taken. */
    const juce::Array<juce::uint32>& GetUnusedColours() const { return unusedColours; }

    /** The last highest channel told to Java for the kind. */
    int GetHighestChannelToldToJava (BusType type) const { return highestChannel[Kind (type)]; }

    /** The type names shown for the kinds: "Mono", "Poly", "MIDI". */
    juce::String GetTypeName (BusType type) const { return typeNames[Kind (type)]; }

private:
    static int Kind (BusType type) { return juce::jlimit (0, numBusTypes - 1, (int) type); }
    int IndexOf (BusType type, int channel) const;
    void TellJava (BusType type, int channel);
    void RefreshCableLayer();
    juce::UndoManager* Undo() const;

    juce::String typeNames[numBusTypes];
    juce::Array<_TBusInfo> buses[numBusTypes];
    juce::Array<juce::WeakReference<KorvaleMultiJack>> busJacks;
    KorvaleObjects* objects = nullptr;
    std::unique_ptr<ChooseBusDialog> chooser;
    juce::Array<juce::uint32> unusedColours;
    int highestChannel[numBusTypes] = { 0, 0, 0 };

    JUCE_DECLARE_NON_COPYABLE (BusManager)
};

/** An undoable bus edit: a bus added (0), removed (1) or changed (2). Made after its edit, so
    its first perform does nothing. */
class BusManagerUndo : public juce::UndoableAction
{
public:
    BusManagerUndo (BusManager* manager, int action, const BusManager::_TBusInfo& before,
                    const BusManager::_TBusInfo& after);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 72; }

private:
    BusManager* busManager = nullptr;
    int action = 0;
    bool firstCall = true;
    BusManager::_TBusInfo before, after;
};
