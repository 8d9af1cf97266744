#include "CableMgr.h"
#include "Cabinet.h"
#include "CabinetMgr.h"
#include "CableUndo.h"
#include "KorvaleJack.h"
#include "KorvaleMultiJack.h"
#include "java/JavaModule.h"
#include "modules/Module.h"

namespace
{
constexpr int animationTimer = 2;

/** A 49 x 49 lattice of dark diagonal lines, stroked along poly cables. */
juce::Image MakeStripePicture()
{
    juce::Image image (juce::Image::ARGB, 49, 49, true);
    juce::Graphics g (image);

    for (int i = -49; i < 98; i += 7)
    {
        g.setColour (juce::Colour ((juce::uint8) 0, 0, 0, (juce::uint8) ((i / 7) % 2 == 0 ? 42 : 155)));
        g.drawLine ((float) i, 0.0f, (float) i + 49.0f, 49.0f, 1.0f);
    }

    return image;
}
} // namespace

CableMgr::CableMgr (KorvaleObjects* objectsRecord, CabinetMgr* manager)
    : objects (objectsRecord), cabinetManager (manager)
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
    settings.dotSpeed = 152.0f;
    settings.dotInterval = 1290;
    stripePicture = MakeStripePicture();
    startTimer (animationTimer, 20);
}

CableMgr::~CableMgr()
{
    DeleteAll();
}

//==============================================================================
void CableMgr::RegisterJack (KorvaleJack* jack)
{
    jackRegistry.addIfNotAlreadyThere (jack);
}

void CableMgr::UnregisterJack (KorvaleJack* jack)
{
    jackRegistry.removeFirstMatchingValue (jack);
}

KorvaleJack* CableMgr::FindJack (unsigned int jackId) const
{
    for (auto* jack : jackRegistry)
        if (jack->serialID == jackId)
            return jack;

    return nullptr;
}

Cable* CableMgr::FindCable (unsigned int cableId) const
{
    for (auto* cable : cables)
        if (cable->serialID == cableId)
            return cable;

    return nullptr;
}

Cable* CableMgr::AddCable (TCableType type)
{
    return cables.add (new Cable (objects, this, type));
}

Cable* CableMgr::AddAndConnectCable (unsigned int jack1, unsigned int jack2, bool undoable, juce::Colour* colour)
{
    // A colour is always drawn, so the random sequence does not depend on the caller.
    const auto drawn = CableColor();
    const auto use = colour != nullptr ? *colour : drawn;
    auto* first = FindJack (jack1);

    if (first == nullptr)
        return nullptr;

    auto* cable = AddCable ((TCableType) JackTypes::CableTypeFor (first->jackType));
    cable->setJacks (jack1, jack2, undoable);
    cable->SetColor (use);

    if (undoable && cabinetManager != nullptr)
        cabinetManager->undoManager.perform (new CableUndo (objects, CableUndo::connect, jack1, jack2, use));

    return cable;
}

bool CableMgr::DeleteCable (unsigned int cableId, bool undoable)
{
    auto* cable = FindCable (cableId);

    if (cable == nullptr)
        return false;

    cable->Invalidate();
    auto* first = cable->getJack1 (false);
    auto* second = cable->getJack2 (false);

    if (undoable && first != nullptr && second != nullptr && cabinetManager != nullptr)
        cabinetManager->undoManager.perform (
            new CableUndo (objects, CableUndo::disconnect, first->serialID, second->serialID, cable->colour));

    if (first != nullptr)
        first->SetCable (0, undoable);

    if (second != nullptr)
        second->SetCable (0, undoable);

    cables.removeObject (cable, true);
    return true;
}

void CableMgr::DeleteAll()
{
    for (auto* cable : cables)
    {
        cable->Invalidate();

        for (auto* jack : { cable->getJack1 (false), cable->getJack2 (false) })
            if (jack != nullptr)
                jack->SetCable (0, false);
    }

    cables.clear();
}

juce::Colour CableMgr::CableColor()
{
    auto& random = juce::Random::getSystemRandom();
    auto hue = random.nextFloat();
    auto saturation = random.nextFloat();
    auto brightness = random.nextFloat();

    if (! bRandomColor)
        return globalCableColor;

    auto colour = juce::Colour::fromHSV (hue, saturation, brightness, 1.0f);
    auto r = colour.getFloatRed();
    auto g = colour.getFloatGreen();
    auto b = colour.getFloatBlue();

    if (std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b) < 0.7f)
        colour = colour.withBrightness (0.7f);

    return colour;
}

void CableMgr::UpdateOtherCablesIfNecessary (bool selectedOnly, bool force)
{
    for (auto* cable : cables)
    {
        if (selectedOnly)
        {
            bool selected = false;

            for (auto* jack : { cable->getJack1 (false), cable->getJack2 (false) })
                if (jack != nullptr)
                    if (auto* module = jack->module.get())
                        selected = selected || module->selected;

            if (! selected)
                continue;
        }

        cable->Update (true, force);
    }
}

void CableMgr::UpdateCablesOfJacks (const juce::Array<KorvaleJack*>& jacks, bool animate, bool force)
{
    for (auto* jack : jacks)
        if (auto* cable = jack->GetCable())
            cable->Update (animate, force);
}

void CableMgr::DeleteCablesOfJacks (const juce::Array<KorvaleJack*>& jacks, bool undoable)
{
    for (auto* jack : juce::Array<KorvaleJack*> (jacks))
        if (auto* cable = jack->GetCable())
            DeleteCable (cable->serialID, undoable);
}

juce::Array<juce::WeakReference<Cable>> CableMgr::GetCablesInRect (juce::Rectangle<int> area) const
{
    juce::Array<juce::WeakReference<Cable>> found;

    for (auto* cable : cables)
        if (cable->getBounds (false).intersects (area))
            found.add (cable);

    return found;
}

//==============================================================================
namespace
{
/** The cabinet a module counts as in: the one a drag lifted it from, else its own. */
Cabinet* CabinetOfModule (Module* module)
{
    return module != nullptr ? module->GetCabinet() : nullptr;
}
} // namespace

void CableMgr::SaveToPresetTree (juce::ValueTree& tree, Cabinet* cabinet, JavaModule* module)
{
    for (int i = 0; i < cables.size(); ++i)
    {
        auto* cable = cables.getUnchecked (i);
        auto* first = cable->getJack1 (false);
        auto* second = cable->getJack2 (false);

        if (first == nullptr || second == nullptr)
            continue;

        auto* firstStrip = dynamic_cast<KorvaleMultiJack*> (first->getParentComponent());
        auto* secondStrip = dynamic_cast<KorvaleMultiJack*> (second->getParentComponent());

        if (firstStrip == nullptr || secondStrip == nullptr)
            continue;

        auto* firstModule = first->module.get();
        auto* secondModule = second->module.get();

        if (cabinet != nullptr &&
            (firstModule == nullptr || secondModule == nullptr || CabinetOfModule (firstModule) != cabinet ||
             CabinetOfModule (secondModule) != cabinet))
            continue;

        if (module != nullptr && firstModule != (Module*) module && secondModule != (Module*) module)
            continue;

        juce::ValueTree child ("cable_" + juce::String (i));
        child.setProperty ("j1mod", firstModule != nullptr ? firstModule->moduleID.toString() : juce::String(),
                           nullptr);
        child.setProperty ("mj1name", firstStrip->name, nullptr);
        child.setProperty ("j1mjindex", firstStrip->IndexOfJack (first), nullptr);
        child.setProperty ("j2mod", secondModule != nullptr ? secondModule->moduleID.toString() : juce::String(),
                           nullptr);
        child.setProperty ("mj2name", secondStrip->name, nullptr);
        child.setProperty ("j2mjindex", secondStrip->IndexOfJack (second), nullptr);
        child.setProperty ("color", juce::String::toHexString ((int) cable->colour.getARGB()), nullptr);
        tree.appendChild (child, nullptr);
    }
}

KorvaleJack* CableMgr::FindLoadedEnd (const juce::String& moduleId, const juce::String& stripName, int index)
{
    Module* module = cabinetManager != nullptr ? cabinetManager->FindModuleByUniqueID (moduleId) : nullptr;

    if (module == nullptr)
    {
        juce::Logger::writeToLog ("Could not find module " + moduleId);
        return nullptr;
    }

    auto* strip = dynamic_cast<KorvaleMultiJack*> (module->GetKorvaleComponentByName (stripName).get());

    if (strip == nullptr)
    {
        juce::Logger::writeToLog ("Could not find multijack " + stripName + " on module " + moduleId);
        return nullptr;
    }

    // A stored index is outside data: the strip grows one jack at a time, but never without bound.
    if (index < 0 || index > maxLoadedJackIndex)
        return nullptr;

    while (strip->GetNumJacks() < index + 1)
        if (strip->AddNewJack (false) == nullptr)
            break;

    return strip->GetJack (index);
}

void CableMgr::LoadFromPresetTree (const juce::ValueTree& tree, juce::StringPairArray* moduleIdMap, bool undoable)
{
    for (const auto& child : tree)
    {
        juce::String firstId = child.getProperty ("j1mod").toString();
        const juce::String firstName = child.getProperty ("mj1name").toString();
        const int firstIndex = child.getProperty ("j1mjindex");
        juce::String secondId = child.getProperty ("j2mod").toString();
        const juce::String secondName = child.getProperty ("mj2name").toString();
        const int secondIndex = child.getProperty ("j2mjindex");

        if (moduleIdMap != nullptr)
        {
            firstId = moduleIdMap->getValue (firstId, firstId);
            secondId = moduleIdMap->getValue (secondId, secondId);
        }

        auto colour = CableColor();
        const auto stored = child.getProperty ("color").toString();

        if (stored.isNotEmpty())
            colour = juce::Colour ((juce::uint32) stored.getHexValue32()).withAlpha ((juce::uint8) 0xff);

        auto* first = FindLoadedEnd (firstId, firstName, firstIndex);
        auto* second = FindLoadedEnd (secondId, secondName, secondIndex);

        if (first == nullptr || second == nullptr)
        {
            juce::Logger::writeToLog ("Failed to connect cable from " + firstId + " (" + firstName + ") to " +
                                      secondId + " (" + secondName + ").");
            continue;
        }

        if (first->GetCable() != nullptr || second->GetCable() != nullptr)
        {
            juce::Logger::writeToLog ("Jacks already have a cable.");
            continue;
        }

        if (first->jackType != JackTypes::MatchingType (second->jackType))
        {
            juce::Logger::writeToLog ("Jacks input/outputs don't match!");
            continue;
        }

        AddAndConnectCable (first->serialID, second->serialID, undoable, &colour);
    }
}

//==============================================================================
void CableMgr::InvalidateCable (Cable*, juce::Rectangle<int> area)
{
    if (cabinetManager != nullptr)
        area.setWidth (juce::jmin (area.getWidth(), cabinetManager->CabinetWidthSize()));

    repaint (area.getIntersection (getLocalBounds()));
}

void CableMgr::SetHoverJack (unsigned int jackId)
{
    hoveredJackID = jackId;

    if (jackId == 0)
    {
        hoveredCableID = 0;
        return;
    }

    if (auto* jack = FindJack (jackId))
        if (auto* cable = jack->GetCable())
            hoveredCableID = cable->serialID;
}

void CableMgr::HandleMouseMoveCableLogic (const juce::MouseEvent& e)
{
    const auto point = getLocalPoint (e.eventComponent, e.getPosition());
    hoveredCableID = 0;

    if (! getLocalBounds().contains (point))
        return;

    for (auto* cable : cables)
        if (! cable->stretched && cable->drawnPath.contains (point.toFloat(), 1.0f))
            hoveredCableID = cable->serialID;
}

int CableMgr::PlugSize (TCableType type) const
{
    return type == kCableTypeMidi ? 49 : (type == kCableTypePoly ? 25 : 21);
}

void CableMgr::paint (juce::Graphics& g)
{
    for (auto* cable : cables)
        cable->mypaint (g, 1.0f);

    for (auto* cable : cables)
        if (cable->getJack1 (false) != nullptr && cable->getJack2 (false) != nullptr)
            cable->paintPlugEnds (g, true, true, false);
}

void CableMgr::timerCallback (int timerID)
{
    if (timerID != animationTimer)
        return;

    const bool rackDragging =
        cabinetManager != nullptr && (cabinetManager->bModuleDragActive || cabinetManager->bCabinetDragActive);

    if (juce::Desktop::getInstance().getNumDraggingMouseSources() > 0 && ! rackDragging && bNoDrag)
        return;

    for (auto* cable : cables)
        cable->UpdateAnimation (false);
}
