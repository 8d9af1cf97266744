/*
 * Keeps the buses that join multi-jacks without cables: one table per kind (mono, poly, MIDI),
 * each row a channel with name, colour and jack count. Which jacks are on a bus is read from their
 * own busAssignment, while busJacks guards the counts. EditBus and RemoveBus make the changes;
 * when undoable they log a BusManagerUndo, whose undo and redo call the same two methods with
 * undoable off. Java hears only of the highest channel per kind. A preset load starts with Clear
 * and adds each saved row through EditBus.
 */
#include "BusManager.h"
#include "CabinetMgr.h"
#include "ChooseBusDialog.h"
#include "KorvaleJack.h"
#include "KorvaleMultiJack.h"
#include "core/KorvaleObjects.h"
#include "java/JavaEngine.h"
#include "modules/Module.h"

const juce::uint32 BusManager::colorPaletteVals[paletteSize] = {
    0xff464646, 0xff193866, 0xff60205d, 0xff105b30, 0xffa2d499, 0xff40235d, 0xfff79621, 0xff88cba0,
    0xff7a1648, 0xff26b6ea, 0xffb288b8, 0xff979694, 0xff3bb44a, 0xff17a84b, 0xff7aa8d9, 0xff26235c,
    0xff9e1d21, 0xff613818, 0xff6dcff4, 0xff12ad9b, 0xffc1de9c, 0xff181145, 0xfff06ca8, 0xff8e2a8d,
    0xff90c745, 0xff9d86be, 0xffa461a4, 0xff2a3891, 0xff8596ca, 0xff49144a, 0xff137b3e, 0xff0c56a5,
    0xff59893d, 0xff0b723b, 0xff9e4422, 0xff642e8e, 0xff0772ba, 0xfff0ea26, 0xff0b5b50, 0xff31b775,
    0xfff9f4a0, 0xff7c3219, 0xffea2129, 0xff79c374, 0xffef6c74, 0xfff68f57, 0xffada536, 0xff8d6438,
    0xff183766, 0xff885ea8, 0xff0f78a7, 0xfff26724, 0xffea098d, 0xff525453, 0xff751113, 0xff3f6732,
    0xff969593, 0xff847e32, 0xffeb0a8e, 0xff0dbbb2, 0xff0f746c, 0xffa27b50, 0xff9c1939, 0xffadadab,
};

namespace
{
// Even jack types are inputs and odd ones outputs; a number outside 0 to 5 is neither.
bool IsInputType (int jackType)
{
    return jackType == 0 || jackType == 2 || jackType == 4;
}
bool IsOutputType (int jackType)
{
    return jackType == 1 || jackType == 3 || jackType == 5;
}
} // namespace

BusManager::BusManager (KorvaleObjects* objectsToUse) : objects (objectsToUse)
{
    typeNames[0] = "Mono";
    typeNames[1] = "Poly";
    typeNames[2] = "MIDI";
    chooser = std::make_unique<ChooseBusDialog> (objects);
    Clear();
}

BusManager::~BusManager()
{
    chooser.reset();
}

// Folds an input type and its output type into one bus kind: 0 and 1 are mono, 4 and 5 poly, and
// the rest, 2 and 3 included, MIDI.
BusManager::BusType BusManager::BusTypeOfJackType (int jackType)
{
    switch (jackType)
    {
        case 0:
        case 1:
            return 0;
        case 4:
        case 5:
            return 1;
        default:
            return 2;
    }
}

juce::UndoManager* BusManager::Undo() const
{
    return objects != nullptr && objects->cabinetMgr != nullptr ? &objects->cabinetMgr->undoManager : nullptr;
}

void BusManager::TellJava (BusType type, int channel)
{
    // Stored even when no engine is running, because EditBus and RemoveBus compare against it to
    // decide whether Java needs a new number.
    highestChannel[Kind (type)] = channel;

    if (auto* engine = JavaEngine::GetInstance())
        engine->SetNumberOfBuses (objects, Kind (type), channel);
}

void BusManager::RefreshCableLayer()
{
    if (objects != nullptr && objects->cabinetMgr != nullptr)
        if (auto* cables = objects->cabinetMgr->GetCableMgr())
        {
            cables->EnableCableDrawingCacheMode (false);
            cables->EnableCableDrawingCacheMode (true);
        }
}

void BusManager::Clear()
{
    // Jacks keep their busAssignment here; just the tables, the counts and the colour pool start
    // over.
    busJacks.clear();

    for (int kind = 0; kind < numBusTypes; ++kind)
    {
        buses[kind].clear();

        if (highestChannel[kind] != 0)
            TellJava (kind, 0);
    }

    unusedColours.clearQuick();

    for (auto colour : colorPaletteVals)
        unusedColours.add (colour);

    sendChangeMessage();
}

int BusManager::IndexOf (BusType type, int channel) const
{
    const auto& table = buses[Kind (type)];

    // Rows are not in step with channels: with buses 1 and 4 in the table, channel 4 is at index
    // 1.
    for (int i = 0; i < table.size(); ++i)
        if (table.getReference (i).channel == channel)
            return i;

    return -1;
}

int BusManager::GetBusInfo (BusType type, int channel, _TBusInfo& info) const
{
    const int index = IndexOf (type, channel);

    if (index >= 0)
        info = buses[Kind (type)][index];

    return index;
}

int BusManager::GetNumBuses (BusType type) const
{
    return buses[Kind (type)].size();
}

// Adds the bus when the channel has no row, otherwise overwrites the row. channel is the present
// number and info.channel the wanted one; for a new bus both must be equal, as the row takes one
// and the highest-channel test the other. Returns false only if nothing would change.
bool BusManager::EditBus (BusType type, int channel, _TBusInfo& info, bool undoable)
{
    info.type = type;
    auto& table = buses[Kind (type)];
    const int index = IndexOf (type, channel);

    if (index < 0)
    {
        if (undoable)
            if (auto* undo = Undo())
                undo->perform (new BusManagerUndo (this, 0, info, info));

        table.add (info);

        if (channel > highestChannel[Kind (type)])
            TellJava (type, channel);
    }
    else
    {
        auto old = table[index];

        if (info.channel == old.channel && info.colour == old.colour && info.name == old.name)
            return false;

        // Collected before any change, because the search goes by the channel the jacks hold now.
        auto jacks = GetJacksOfType (type, channel);
        const bool moved = info.channel != old.channel;

        // Renumbering 3 to 7 frees the jacks while row 3 still exists and assigns 7 after the row
        // is rewritten, because OnRemoveJackFromBus and OnAddJackToBus ignore a channel without a
        // row. The count restarts at zero for the jacks to rejoin.
        if (moved)
        {
            for (auto& jack : jacks)
                if (auto* j = jack.get())
                    j->SetBusAssignment (0, false);

            old.jackCount = 0;
        }

        if (undoable)
            if (auto* undo = Undo())
                undo->perform (new BusManagerUndo (this, 2, old, info));

        info.jackCount = old.jackCount;
        table.set (index, info);

        for (auto& jack : jacks)
            if (auto* j = jack.get())
            {
                if (moved)
                    j->SetBusAssignment (info.channel, false);

                j->repaint();
            }
    }

    RefreshCableLayer();
    unusedColours.removeFirstMatchingValue (info.colour.getARGB());
    sendChangeMessage();
    return true;
}

void BusManager::RemoveBus (BusType type, int channel, bool undoable, bool unassignJacks)
{
    const int index = IndexOf (type, channel);

    if (index < 0)
        return;

    // Jacks go first: undo runs a transaction backwards, so the bus record, logged last, brings
    // the row back before the jacks need it again.
    if (unassignJacks)
        for (auto& jack : GetJacksOfType (type, channel))
            if (auto* j = jack.get())
                j->SetBusAssignment (0, undoable);

    auto& table = buses[Kind (type)];

    // The jacks above may have taken the table entry away (their records replay through here).
    const int current = IndexOf (type, channel);

    if (current < 0)
        return;

    auto removed = table[current];
    // A row restored by undo must start at zero, since each returning jack is counted in again.
    removed.jackCount = 0;

    if (undoable)
        if (auto* undo = Undo())
            undo->perform (new BusManagerUndo (this, 1, removed, removed));

    table.remove (current);

    // Java is told only if the top number changes: from 1, 2 and 5, removing 5 reports 2, while
    // removing 2 reports nothing.
    int highest = 0;

    for (auto& bus : table)
        highest = juce::jmax (highest, bus.channel);

    if (highest != highestChannel[Kind (type)])
        TellJava (type, highest);

    sendChangeMessage();
}

// A jack on no bus, or on one without a row, gets the default transparent colour.
juce::Colour BusManager::GetBusColor (KorvaleMultiJack* jack) const
{
    if (jack == nullptr || jack->busAssignment < 1)
        return {};

    _TBusInfo info;

    if (GetBusInfo (BusTypeOfJackType (jack->jackType), jack->busAssignment, info) < 0)
        return {};

    return info.colour;
}

juce::Colour BusManager::GetUnusedRandomColor() const
{
    auto& random = juce::Random::getSystemRandom();

    if (! unusedColours.isEmpty())
        return juce::Colour (unusedColours[random.nextInt (unusedColours.size())]);

    return juce::Colour (colorPaletteVals[random.nextInt (paletteSize)]);
}

juce::Array<int> BusManager::GetAvailableBuses (BusType type) const
{
    juce::Array<int> free;

    for (int channel = 1; channel <= maxChannel; ++channel)
        if (IndexOf (type, channel) < 0)
            free.add (channel);

    return free;
}

// Searches the modules' strips instead of busJacks, so a jack whose bus has no row is found too.
// The weak references turn null if a jack is deleted while a caller loops.
juce::Array<juce::WeakReference<KorvaleMultiJack>> BusManager::GetJacksOfType (BusType type, int channel) const
{
    juce::Array<juce::WeakReference<KorvaleMultiJack>> found;
    auto* rack = objects != nullptr ? objects->cabinetMgr : nullptr;

    if (rack == nullptr)
        return found;

    const int count = rack->NumModules (true);

    for (int i = 0; i < count; ++i)
    {
        auto* module = rack->GetModuleByIndex (i);

        if (module == nullptr)
            continue;

        for (auto& component : module->components)
            if (auto* c = component.get())
                if (auto* strip = dynamic_cast<KorvaleMultiJack*> (c->component))
                    if (strip->busAssignment == channel && BusTypeOfJackType (strip->jackType) == type)
                        found.addIfNotAlreadyThere (strip);
    }

    return found;
}

bool BusManager::BusHasInputAndOutputJacks (BusType type, int channel) const
{
    if (IndexOf (type, channel) < 0)
        return false;

    bool input = false, output = false;

    for (auto& jack : GetJacksOfType (type, channel))
        if (auto* j = jack.get())
        {
            input = input || IsInputType (j->jackType);
            output = output || IsOutputType (j->jackType);
        }

    return input && output;
}

void BusManager::OnAddJackToBus (KorvaleMultiJack* jack, int channel)
{
    if (jack == nullptr || channel == 0)
        return;

    const auto type = BusTypeOfJackType (jack->jackType);
    const int index = IndexOf (type, channel);

    // busJacks holds each jack once over all buses, so a jack moving from bus 2 to 5 has to be
    // taken off 2 first, or the add is ignored.
    if (index < 0 || busJacks.contains (jack))
        return;

    busJacks.add (jack);
    buses[Kind (type)].getReference (index).jackCount++;
    sendChangeMessage();
}

void BusManager::OnRemoveJackFromBus (KorvaleMultiJack* jack, int channel)
{
    if (jack == nullptr || channel == 0)
        return;

    const auto type = BusTypeOfJackType (jack->jackType);
    const int index = IndexOf (type, channel);

    if (index < 0 || ! busJacks.contains (jack))
        return;

    busJacks.removeFirstMatchingValue (jack);
    buses[Kind (type)].getReference (index).jackCount--;
    sendChangeMessage();
}

// With a bus 4 in the table, a jack on bus 2 moves there at once; a jack already on 4, or a
// channel with no bus yet, opens the chooser. Channel 0 takes the jack off its bus.
void BusManager::OnSetBus (KorvaleMultiJack* jack, int channel, bool undoable, juce::Point<int>* where)
{
    if (jack == nullptr)
        return;

    const auto type = BusTypeOfJackType (jack->jackType);

    if (channel == 0)
    {
        if (jack->busAssignment != 0)
            jack->SetBusAssignment (0, undoable);
    }
    else if (IndexOf (type, channel) >= 0 && jack->busAssignment != channel)
    {
        jack->SetBusAssignment (channel, undoable);
    }
    else if (objects != nullptr && objects->cabinetMgr != nullptr)
    {
        chooser->Show (objects->cabinetMgr, jack, channel, where);
    }

    RefreshCableLayer();
}

void BusManager::ConvertBusToCables (BusType type, int channel)
{
    _TBusInfo bus;

    if (GetBusInfo (type, channel, bus) < 0)
        return;

    // Listed once up front, since the loop takes jacks off the bus and a new search would miss
    // them. The list is also empty when there is no rack, so objects->cabinetMgr can be used below
    // without a test.
    auto jacks = GetJacksOfType (type, channel);

    if (jacks.isEmpty())
        return;

    auto* undo = Undo();
    auto* cables = objects->cabinetMgr->GetCableMgr();

    if (undo != nullptr)
        undo->beginNewTransaction (juce::translate ("Convert Buss To Cables"));

    // Every input meets every output: 2 inputs and 3 outputs make up to 6 cables, fewer when a
    // strip has no empty jack left.
    for (auto& inputRef : jacks)
    {
        auto* input = inputRef.get();

        if (input == nullptr || ! IsInputType (input->jackType))
            continue;

        for (auto& outputRef : jacks)
        {
            auto* output = outputRef.get();

            if (output == nullptr || ! IsOutputType (output->jackType))
                continue;

            auto* inJack = input->GetNextEmptyJack();
            auto* outJack = output->GetNextEmptyJack();

            if (inJack != nullptr && outJack != nullptr && cables != nullptr)
                cables->AddAndConnectCable (inJack->serialID, outJack->serialID, true, &bus.colour);

            input->SetBusAssignment (0, true);
            output->SetBusAssignment (0, true);
        }
    }

    // Frees jacks that found no partner, such as on a bus with inputs only, and drops the row
    // within the same undo step.
    RemoveBus (type, channel, true, true);
}

void BusManager::SaveToPresetTree (juce::ValueTree& tree) const
{
    for (int kind = 0; kind < numBusTypes; ++kind)
    {
        const auto& table = buses[kind];

        if (table.isEmpty())
            continue;

        // Rows go under "bustype1" as children "0", "1" and so on, while their number sits on the
        // parent as "buscount1". The kind is in the child's name and jack counts are left out.
        juce::ValueTree child ("bustype" + juce::String (kind));
        tree.appendChild (child, nullptr);
        tree.setProperty ("buscount" + juce::String (kind), table.size(), nullptr);

        for (int i = 0; i < table.size(); ++i)
        {
            const auto& bus = table.getReference (i);
            juce::ValueTree entry{ juce::Identifier (juce::String (i)) };
            entry.setProperty ("channel", bus.channel, nullptr);
            entry.setProperty ("color", juce::String::toHexString ((juce::int64) bus.colour.getARGB()), nullptr);
            entry.setProperty ("name", bus.name, nullptr);
            child.appendChild (entry, nullptr);
        }
    }
}

void BusManager::LoadFromPresetTree (const juce::ValueTree& tree)
{
    Clear();

    for (int kind = 0; kind < numBusTypes; ++kind)
    {
        auto child = tree.getChildWithName ("bustype" + juce::String (kind));

        if (! child.isValid())
            continue;

        const int count = (int) tree.getProperty ("buscount" + juce::String (kind), 0);

        for (int i = 0; i < count; ++i)
        {
            auto entry = child.getChildWithName (juce::String (i));

            // The index counts table positions, not channels; a missing one is skipped and the
            // later ones still load.
            if (! entry.isValid())
                continue;

            _TBusInfo info;
            info.channel = (int) entry.getProperty ("channel", 0);
            info.name = entry.getProperty ("name").toString();
            info.colour = juce::Colour ((juce::uint32) entry.getProperty ("color").toString().getHexValue32());
            info.type = kind;
            EditBus (kind, info.channel, info, false);
        }
    }
}

//==============================================================================
BusManagerUndo::BusManagerUndo (BusManager* manager, int actionToRecord, const BusManager::_TBusInfo& beforeEdit,
                                const BusManager::_TBusInfo& afterEdit)
    : busManager (manager), action (actionToRecord), before (beforeEdit), after (afterEdit)
{
}

// UndoManager runs perform as soon as the record is handed over, while the caller makes the edit
// itself; the first call is therefore swallowed and later ones are redos.
bool BusManagerUndo::perform()
{
    if (firstCall)
    {
        firstCall = false;
        return true;
    }

    if (busManager == nullptr)
        return true;

    // Codes: 0 added, 1 removed, 2 changed. EditBus writes into its info, so it gets a copy and
    // the record stays reusable.
    auto info = action == 2 ? after : before;

    if (action == 0)
        busManager->EditBus (before.type, after.channel, info, false);
    else if (action == 1)
        busManager->RemoveBus (before.type, before.channel, false, true);
    else if (action == 2)
        busManager->EditBus (before.type, before.channel, info, false);

    return true;
}

bool BusManagerUndo::undo()
{
    if (busManager == nullptr)
        return true;

    auto info = before;

    // Undoing a change searches for the new number and writes the old data: after 3 became 7, row
    // 7 is found and turned back into 3.
    if (action == 0)
        busManager->RemoveBus (before.type, before.channel, false, true);
    else if (action == 1)
        busManager->EditBus (before.type, before.channel, info, false);
    else if (action == 2)
        busManager->EditBus (after.type, after.channel, info, false);

    return true;
}
