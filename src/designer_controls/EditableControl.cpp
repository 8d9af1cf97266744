/*
 * Builds a control's property tree, loads stored values into it, and keeps it in step with a
 * second tree that the property grid edits. A grid edit arrives at valueTreePropertyChanged from
 * the working copy and is handed to the edit handler; a change of the control tree takes the other
 * branch and is copied back. Each branch first compares the two trees and stops when they agree,
 * which ends the echo. Loading detaches these listeners, so their order around the copying
 * matters. The rest sets default size, size and position, clamps and snaps coordinates, forwards
 * z-order requests to the listeners, and keeps links as properties of a child tree.
 */
#include "EditableControl.h"
#include "prefs/LogLine.h"
#include "components/KorvResource.h"
#include "components/KorvaleComponent.h"

// The quoted texts are the property names inside stored trees, and several differ from the member
// names. Changing one makes values stored under the old text unreachable, and CopyValuesFromTree
// would then fill in defaults or leave the value out.
const juce::Identifier CEditableControl::idOldNameField ("name");
const juce::Identifier CEditableControl::controlType ("Control Type");
const juce::Identifier CEditableControl::idControlName ("CEditableControl.name");
const juce::Identifier CEditableControl::idDisplayName ("display name");
const juce::Identifier CEditableControl::idVariableName ("variable name");
const juce::Identifier CEditableControl::idLeft ("left");
const juce::Identifier CEditableControl::idTop ("top");
const juce::Identifier CEditableControl::idWidth ("width");
const juce::Identifier CEditableControl::idHeight ("height");
const juce::Identifier CEditableControl::UUID ("UUID");
const juce::Identifier CEditableControl::skin ("skin");
const juce::Identifier CEditableControl::minValue ("minValue");
const juce::Identifier CEditableControl::maxValue ("maxValue");
const juce::Identifier CEditableControl::defaultValue ("defaultValue");
const juce::Identifier CEditableControl::minValueString ("minValueString");
const juce::Identifier CEditableControl::maxValueString ("maxValueString");
const juce::Identifier CEditableControl::defaultValueString ("defaultValueString");
const juce::Identifier CEditableControl::canBeAutomated ("canBeAutomated");
const juce::Identifier CEditableControl::currentValue ("value");
const juce::Identifier CEditableControl::tooltip ("tooltip");
const juce::Identifier CEditableControl::hasImageOverlay ("hasOverlays");
const juce::Identifier CEditableControl::overlayUUID ("overlay");
const juce::Identifier CEditableControl::overlayFileName ("overlayFileName");
const juce::Identifier CEditableControl::overlayName ("overlayName");
const juce::Identifier CEditableControl::notes ("notes");
const juce::Identifier CEditableControl::lockPosition ("lockPosition");
const juce::Identifier CEditableControl::lockSize ("lockSize");
const juce::Identifier CEditableControl::lockAspectRatio ("lock aspect ratio");
const juce::Identifier CEditableControl::zOrderPosition ("Z-Order");
const juce::Identifier CEditableControl::units ("tooltip units");
const juce::Identifier CEditableControl::hasTextOverlay ("hasTextOverlay");
const juce::Identifier CEditableControl::textOverlayText ("textOverlayText");
const juce::Identifier CEditableControl::textOverlayTypeface ("textOverlayTypeface");
const juce::Identifier CEditableControl::textOverlayFontHeight ("textOverlayFontHeight");
const juce::Identifier CEditableControl::textOverlayBold ("textOverlayBold");
const juce::Identifier CEditableControl::textOverlayItalics ("textOverlayItalics");
const juce::Identifier CEditableControl::textOverlayTextColor ("textOverlayTextColor");
const juce::Identifier CEditableControl::overlayHorizontalJustification ("textOverlayHorizontalJustification");
const juce::Identifier CEditableControl::overlayVerticalJustification ("textOverlayVerticalJustification");
const juce::Identifier CEditableControl::overlayRectLeft ("textOverlayRectLeft");
const juce::Identifier CEditableControl::overlayRectTop ("textOverlayRectTop");
const juce::Identifier CEditableControl::overlayRectWidth ("textOverlayRectWidth");
const juce::Identifier CEditableControl::overlayRectHeight ("textOverlayRectHeight");
const juce::Identifier CEditableControl::overlayHasCustomRect ("textOverlayHasCustomRect");
const juce::Identifier
    CEditableControl::preserveAspectRatioInImageOverlayRect ("preserveAspectRatioInImageOverlayRect");
const juce::Identifier CEditableControl::idIsBackgroundObject ("CEditableControl.IsBackgroundObject");
const juce::Identifier CEditableControl::idWantsMouseNotifications ("CEditableControl.WantsMouseNotifications");
const juce::Identifier CEditableControl::idIsHighResolution ("CEditableControl::IsHighResolution");
const juce::Identifier CEditableControl::idFunction ("function");

namespace
{
const juce::String propertiesPanelMark ("properties panel");
// The type name of the child that holds the links. Stored trees are searched for it and the change
// handler tests for it, so the same text must serve both.
const juce::Identifier linkedControlsType ("linked controls");

/** The text-overlay keys with the values a new control gets, in the order they are written. */
struct TDefault
{
    // Points at a static Identifier of the class, so the table copies no names; the target must
    // outlive the table.
    const juce::Identifier* key;
    juce::var value;
};

// Shared by the tree of a new control and by CopyValuesFromTree, so a stored control that lacks an
// overlay key gets the same value as a new one.
const std::vector<TDefault>& GetTextOverlayDefaults()
{
    static const std::vector<TDefault> defaults{
        { &CEditableControl::hasTextOverlay, false },
        { &CEditableControl::textOverlayText, juce::String() },
        { &CEditableControl::textOverlayTypeface, "<Sans-Serif>" },
        { &CEditableControl::textOverlayFontHeight, 14 },
        { &CEditableControl::textOverlayBold, false },
        { &CEditableControl::textOverlayItalics, false },
        { &CEditableControl::textOverlayTextColor, "ff000000" },
        { &CEditableControl::overlayHorizontalJustification, 1 },
        { &CEditableControl::overlayVerticalJustification, 1 },
        { &CEditableControl::overlayRectLeft, 0 },
        { &CEditableControl::overlayRectTop, 0 },
        { &CEditableControl::overlayRectWidth, 0 },
        { &CEditableControl::overlayRectHeight, 0 },
        { &CEditableControl::overlayHasCustomRect, false },
        { &CEditableControl::preserveAspectRatioInImageOverlayRect, true },
    };

    return defaults;
}

const juce::Identifier controlTreeType ("control");

/** The properties every new control starts with, in the order they are written; the type, the
    names and the id are filled in per control. Built once, copied for each control. */
const juce::ValueTree& NewControlTree()
{
    // Built on the first call and not at program start, because it reads the static identifiers,
    // which must have been constructed by then.
    static const juce::ValueTree tree = []
    {
        using C = CEditableControl;
        juce::ValueTree t (controlTreeType);

        // The range is held twice, as numbers and as texts, and the two must be kept in agreement:
        // 0.5 goes with "0.5".
        const std::vector<TDefault> leading{
            { &C::controlType, 0 },
            { &C::idControlName, juce::String() },
            { &C::idDisplayName, juce::String() },
            { &C::idVariableName, juce::String() },
            { &C::UUID, juce::String() },
            { &C::skin, "DEFAULT" },
            { &C::minValue, 0.0 },
            { &C::maxValue, 1.0 },
            { &C::defaultValue, 0.5 },
            { &C::minValueString, "0.0" },
            { &C::maxValueString, "1.0" },
            { &C::defaultValueString, "0.5" },
            { &C::canBeAutomated, true },
            { &C::lockPosition, false },
            { &C::lockSize, false },
            { &C::lockAspectRatio, true },
            { &C::notes, juce::String() },
            { &C::hasImageOverlay, false },
            { &C::overlayUUID, juce::String() },
            { &C::overlayFileName, juce::String() },
            { &C::zOrderPosition, -1 },
            { &C::units, juce::String() },
        };

        for (auto& d : leading)
            t.setProperty (*d.key, d.value, nullptr);

        for (auto& d : GetTextOverlayDefaults())
            t.setProperty (*d.key, d.value, nullptr);

        t.setProperty (C::idIsBackgroundObject, false, nullptr);
        t.setProperty (C::idWantsMouseNotifications, false, nullptr);
        t.setProperty (C::idIsHighResolution, false, nullptr);
        return t;
    }();

    return tree;
}
} // namespace

//==============================================================================
CEditableControl::CEditableControl (juce::Component* c, CGlobalsServer* server, TControlTypes type)
    : CGlobalsClient (server), component (c), controlKind (type)
{
    // A ValueTree is a handle to shared data. Without createCopy every control would write into
    // the one static prototype.
    controlTree = NewControlTree().createCopy();
    controlTree.setProperty (controlType, (int) type, nullptr);

    // The control listens to itself. ActionBroadcaster delivers through the message loop, so a
    // message sent on this object reaches actionListenerCallback after the sending code has
    // returned.
    addActionListener (this);

    juce::String variableName, controlName, displayName;

    // Without a server the three names stay empty strings.
    if (globalsServer != nullptr)
        globalsServer->GenerateUniqueControlAndVariableNames (this, variableName, controlName, displayName);

    controlTree.setProperty (idControlName, controlName, nullptr);
    controlTree.setProperty (idDisplayName, displayName, nullptr);
    controlTree.setProperty (idVariableName, variableName, nullptr);
    controlTree.setProperty (UUID, juce::Uuid().toString(), nullptr);

    // The member and the child of controlTree are two handles to one node: a write through
    // linkedControlsTree changes the document and is reported to the listener on controlTree.
    linkedControlsTree = juce::ValueTree (linkedControlsType);
    controlTree.appendChild (linkedControlsTree, nullptr);

    // Attached after the initial writes above, so none of them runs the change handler.
    controlTree.addListener (this);
    propertyPanelTree.addListener (this);
    InitializePropertyPanelValueTree();

    if (component != nullptr)
    {
        component->setWantsKeyboardFocus (true);
        // The component takes the mouse itself and its child components get no clicks, so a press
        // on a child still reaches the control.
        component->setInterceptsMouseClicks (true, false);
    }
}

CEditableControl::~CEditableControl()
{
    // The listener goes first, so that letting go of the trees cannot call back into a
    // half-destroyed object.
    controlTree.removeListener (this);
    controlTree = {};
    undoSkipList.clear();
    linkedControlsTree = {};
    propertyPanelTree.removeListener (this);
    propertyPanelTree = {};
    listeners.clear();
    // An async update still queued would otherwise call handleAsyncUpdate on a destroyed control.
    cancelPendingUpdate();
    removeAllActionListeners();
}

//==============================================================================
void CEditableControl::InitializePropertyPanelValueTree()
{
    // The listener registration belongs to the member, so it survives the reassignment.
    propertyPanelTree = controlTree.isValid() ? controlTree.createCopy() : juce::ValueTree();

    // Marked after the copy, so the mark stays out of the control tree. The listener may already
    // be attached here; the handler ignores this key.
    if (propertyPanelTree.isValid())
        propertyPanelTree.setProperty (idFunction, propertiesPanelMark, nullptr);
}

// The steps depend on their order: copy the values, compare links and follow the changes while the
// working copy still holds the old values, and only then replace that copy.
void CEditableControl::LoadStoredValues (const juce::ValueTree& saved)
{
    // The working copy's listener is only needed for edits in the panel: it is off until the
    // finished copy is made.
    propertyPanelTree.removeListener (this);

    // An undo or redo replays its own records key by key: there the handlers follow each value.
    if (globalsServer != nullptr && (globalsServer->IsUndoUnderway() || globalsServer->IsRedoUnderway()))
    {
        // The control tree's listener stays on here, so each value that differs from the working
        // copy goes through valueTreePropertyChanged as it arrives.
        CopyValuesFromTree (saved, nullptr);
    }
    else
    {
        // The working copy still holds the values from before the load, so it tells what changed.
        controlTree.removeListener (this);
        CopyValuesFromTree (saved, nullptr);
        controlTree.addListener (this);

        // Stands in for the call the silenced handler would have made. Link changes are not
        // mirrored into the working copy, so its child still shows the links from when that copy
        // was made.
        if (globalsServer != nullptr &&
            ! linkedControlsTree.isEquivalentTo (propertyPanelTree.getChildWithName (linkedControlsType)))
            globalsServer->InvalidateAllControls();

        // Must run before the working copy is rebuilt below, which discards the old values it is
        // given.
        FollowStoredValues (propertyPanelTree);
    }

    InitializePropertyPanelValueTree();
    propertyPanelTree.addListener (this);
}

juce::String CEditableControl::GetSkinUUID() const
{
    if (! controlTree.isValid() || ! controlTree.hasProperty (skin))
        return {};

    return controlTree.getProperty (skin).toString();
}

void CEditableControl::CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo)
{
    // copyPropertiesFrom also removes properties the source lacks, so the constructor's defaults
    // do not survive it; that is why the fills below are needed. Child trees are not touched.
    controlTree.copyPropertiesFrom (saved, undo);

    // A tree copied from a property grid carries the grid's mark, which no document record keeps.
    controlTree.removeProperty (idFunction, nullptr);

    // Links are stored by id, so two controls must not share one: a copy of a control that still
    // exists gets a new id.
    if (globalsServer != nullptr && globalsServer->ControlWithSameIDExists (this))
        controlTree.setProperty (UUID, juce::Uuid().toString(), undo);

    auto fill = [this, undo] (const juce::Identifier& key, const juce::var& value)
    {
        if (! controlTree.hasProperty (key))
            controlTree.setProperty (key, value, undo);
    };

    // The text of a value is only made when the stored control lacks it.
    auto fillText = [this, undo] (const juce::Identifier& key, const juce::Identifier& number)
    {
        // Two decimals: a stored 0.5 gives "0.50", a missing number "0.00", and 0.001 also "0.00".
        // The number property itself is not changed.
        if (! controlTree.hasProperty (key))
            controlTree.setProperty (key, juce::String ((double) controlTree.getProperty (number, 0.0), 2), undo);
    };

    fill (lockAspectRatio, true);
    fillText (minValueString, minValue);
    fillText (maxValueString, maxValue);
    fillText (defaultValueString, defaultValue);

    // Carries a name stored under the older key over to the current one. It must come before the
    // display name is filled, since that falls back to the control name.
    if (! controlTree.hasProperty (idControlName) && controlTree.hasProperty (idOldNameField))
        controlTree.setProperty (idControlName, controlTree.getProperty (idOldNameField).toString(), undo);

    for (auto& d : GetTextOverlayDefaults())
        fill (*d.key, d.value);

    fill (units, juce::String());
    fill (idDisplayName, controlTree.getProperty (idControlName).toString());
    fill (idIsBackgroundObject, false);
    // A control stored without this flag gets the answer of its kind, while a newly made control
    // starts with false.
    fill (idWantsMouseNotifications, GetDefaultMouseNotificationsFlagForExistingProjects());
    fill (idIsHighResolution, false);

    if (component != nullptr)
    {
        // A coordinate or size missing from the stored tree leaves the component's current one in
        // place; no property is added for it.
        component->setTopLeftPosition ((int) saved.getProperty (idLeft, component->getX()),
                                       (int) saved.getProperty (idTop, component->getY()));
        component->setSize ((int) saved.getProperty (idWidth, component->getWidth()),
                            (int) saved.getProperty (idHeight, component->getHeight()));
    }

    // Emptied and refilled, not replaced, so the member stays the same node as the child of
    // controlTree. Index 0 is taken each time because the rest move down after a removal. Stored
    // values without a links child leave no links.
    while (linkedControlsTree.getNumProperties() > 0)
        linkedControlsTree.removeProperty (linkedControlsTree.getPropertyName (0), undo);

    auto savedLinks = saved.getChildWithName (linkedControlsType);

    if (savedLinks.isValid())
        for (int i = 0; i < savedLinks.getNumProperties(); ++i)
        {
            auto name = savedLinks.getPropertyName (i);
            linkedControlsTree.setProperty (name, savedLinks.getProperty (name), undo);
        }

    if (! controlTree.getChildWithName (linkedControlsType).isValid())
        controlTree.appendChild (linkedControlsTree, undo);

    // Runs after the properties and the geometry are in place, and whether or not the skin differs
    // from the one before.
    if (HasSkins())
        OnUserSkinSelectionChanged (false);

    WriteLogLine ("CopyFromTree: varName = <" + controlTree.getProperty (idVariableName).toString() + ">",
                  TWithoutLogger::drop);
}

//==============================================================================
void CEditableControl::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& key)
{
    // "function" only tells the two trees apart; it is no edit.
    if (component == nullptr || key == idFunction)
        return;

    // Only the working copy itself carries the mark; its subtrees do not.
    if (tree != propertyPanelTree)
    {
        // A link concerns other controls too, so all are invalidated. The working copy is left
        // alone, since its own links child is not kept up to date.
        if (tree.hasType (linkedControlsType))
        {
            if (globalsServer != nullptr)
                globalsServer->InvalidateAllControls();

            return;
        }

        // Stops the echo of a grid edit. If the grid changes width from 40 to 50 and the handler
        // writes 50 into the control tree, this call finds 50 on both sides and returns. An undo
        // back to 40 finds 50 in the working copy and goes on.
        if (tree.getProperty (key) == propertyPanelTree.getProperty (key))
            return;

        ResetPropertyPaneValueTreeToValueTree (tree, key);

        // A grid edit sets this flag in the branch below; an undo or redo writes the control tree
        // directly and so needs it set here.
        if (globalsServer != nullptr && (globalsServer->IsUndoUnderway() || globalsServer->IsRedoUnderway()) &&
            DoesPropertyAffectCode (key))
            codeUpdatePending = true;

        SendPropertyChangedNotification (key);
        return;
    }

    // Equal values mean the working copy was just brought into line with the control tree, so
    // there is no edit to handle.
    if (tree.getProperty (key) == controlTree.getProperty (key))
        return;

    // Lives to the end of the function, so setting the flag and everything the handler does fall
    // within its scope.
    const ScopedCodeUpdateHold held (globalsServer, {}, ScopedCodeUpdateHold::updateCode);

    if (DoesPropertyAffectCode (key))
        codeUpdatePending = true;

    HandlePropertyPanelValueTreePropertyChange (key);
}

void CEditableControl::actionListenerCallback (const juce::String& message)
{
    if (message == "rebuild property panel")
        RefillPropertyPanel();
}

//==============================================================================
void CEditableControl::DoSkinInitialization (int fallbackWidth, int fallbackHeight, bool useUndo)
{
    auto* undo = useUndo ? GetUndoManager (false) : nullptr;
    auto defaultSkin = GetDefaultSkinID();
    controlTree.setProperty (skin, defaultSkin, undo);

    // The component loads by id, while the property keeps the text form.
    auto id = KorvResource::IdFromText (defaultSkin);
    juce::Point<int> size;

    if (auto* korvaleComponent = dynamic_cast<KorvaleComponent*> (component))
    {
        // skinUuid changes only when the load succeeds; after a failure it keeps naming the last
        // skin that loaded.
        if (korvaleComponent->LoadSkin (id))
            skinUuid = id;

        size = GetSkinDefaultSize();
    }

    // Both sides must be at least 1, otherwise the whole fallback is used: 64 by 0 is not mixed
    // with the fallback height. The size goes into the tree; the component is not resized here.
    if (size.x >= 1 && size.y >= 1)
        SetDefaultSize (size.x, size.y, undo, true);
    else
        SetDefaultSize (fallbackWidth, fallbackHeight, undo, true);
}

juce::Point<int> CEditableControl::GetSkinDefaultSize()
{
    if (auto* korvaleComponent = dynamic_cast<KorvaleComponent*> (component))
        return { korvaleComponent->skin.defaultWidth, korvaleComponent->skin.defaultHeight };

    return {};
}

void CEditableControl::SetDefaultSize (int width, int height, juce::UndoManager* undo, bool write)
{
    defaultWidth = width;
    defaultHeight = height;
    // Width over height, so 100 by 50 gives 2.0. A height below 1 gives 1.0 and avoids a division
    // by zero.
    aspectRatio = height < 1 ? 1.0 : (double) width / (double) height;

    if (write)
    {
        controlTree.setProperty (idWidth, width, undo);
        controlTree.setProperty (idHeight, height, undo);
    }
}

void CEditableControl::SetDimensions (int width, int height, juce::UndoManager* undo, bool checkLimits)
{
    // One side too small refuses the whole change without a report: with the default minimum of 4,
    // 4 by 4 passes and 3 by 40 changes nothing.
    if (checkLimits && (width < MinWidth() || height < MinHeight()))
        return;

    // Written before the component is checked, so the document gets the size even when there is no
    // component.
    controlTree.setProperty (idWidth, width, undo);
    controlTree.setProperty (idHeight, height, undo);

    if (component == nullptr)
        return;

    // Covers a wide margin around the control: 40 by 20 at (10, 10) grows by 41 on each side to
    // 122 by 102 at (-31, -31), then is cut to the parent's area.
    auto repaintAround = [this]
    {
        if (auto* parent = component->getParentComponent())
        {
            auto b = component->getBounds();
            parent->repaint (
                b.expanded (juce::jmax (b.getWidth(), b.getHeight()) + 1).getIntersection (parent->getLocalBounds()));
        }
    };

    // Called on both sides of the resize, because the area is taken from the current bounds: first
    // the old ones, then the new.
    repaintAround();
    component->setSize (width, height);
    repaintAround();
}

//==============================================================================
void CEditableControl::SetTopLeftPos (int x, int y, juce::UndoManager* undo)
{
    // Unlike SetDimensions, this writes nothing to the trees when there is no component.
    if (component == nullptr)
        return;

    auto* parent = component->getParentComponent();

    // Repaints the place the control is leaving, with a pixel to spare; the same call after the
    // move covers the new place.
    if (parent != nullptr)
        parent->repaint (component->getBounds().expanded (1));

    component->setTopLeftPosition (x, y);

    if (parent != nullptr)
        parent->repaint (component->getBounds().expanded (1));

    // A missing property reads as 0, so the second test is needed to store the position of a
    // control placed at 0.
    if ((int) controlTree.getProperty (idLeft, 0) != x || ! controlTree.hasProperty (idLeft))
        controlTree.setProperty (idLeft, x, undo);

    if ((int) controlTree.getProperty (idTop, 0) != y || ! controlTree.hasProperty (idTop))
        controlTree.setProperty (idTop, y, undo);

    // If the control tree already held this position, no change is reported and the working copy
    // could keep another value, such as a typed one that was limited. It is corrected here; the
    // trees then agree, so the listener returns at once.
    for (auto* key : { &idLeft, &idTop })
        if (propertyPanelTree.getProperty (*key) != controlTree.getProperty (*key))
            propertyPanelTree.setProperty (*key, controlTree.getProperty (*key), nullptr);
}

void CEditableControl::ValidatePosition (int& x, int& y) const
{
    juce::Rectangle<int> parentArea;

    if (component != nullptr && component->getParentComponent() != nullptr)
        parentArea = component->getParentComponent()->getLocalBounds();
    else if (component != nullptr)
        parentArea = component->getParentMonitorArea();

    // The lower limit comes first and the upper one wins: a control 120 wide in a parent 100 wide
    // gets x = -20 here, before any snapping.
    x = juce::jmax (0, x);
    y = juce::jmax (0, y);

    if (component != nullptr)
    {
        x = juce::jmin (x, parentArea.getWidth() - component->getWidth());
        y = juce::jmin (y, parentArea.getHeight() - component->getHeight());
    }

    if (globalsServer == nullptr || ! globalsServer->ShouldSnapToGrid())
        return;

    auto g = globalsServer->GetGridSize();
    auto bits = globalsServer->GetSnapToGridProperties();

    // Gives the index of the nearest grid line, with ties going down. With a grid of 8, 13 lies 3
    // from 16 and 5 from 8 and gives 2; 12 gives 1. The grid size is a divisor and must not be 0.
    auto snap = [g] (int v)
    {
        auto n = (int) ((float) v / g);

        if ((float) (n + 1) * g - (float) v < (float) v - (float) n * g)
            ++n;

        return juce::jmax (0, n);
    };

    auto snapAxis = [&] (int& coordinate, int parentSize, int size, bool low, bool high)
    {
        // Snaps the left or top edge, and wins when both bits of an axis are set. Lines that would
        // push the far edge out are given up: with grid 8, parent 100 and size 30, 70 snaps to 72,
        // exceeds the limit of 70 and falls back to 64.
        if (low)
        {
            auto n = snap (coordinate);

            while (n > 0 && (float) (parentSize - size) < g * (float) n)
                --n;

            coordinate = (int) (g * (float) n);
        }
        else if (high)
        {
            // Snaps the right or bottom edge and works back to the corner: at 13 with size 30 the
            // edge is 43, the nearest line of an 8 grid is 40, and the corner becomes 10.
            auto n = snap (coordinate + size);

            while (n > 0 && (float) parentSize < g * (float) n)
                --n;

            coordinate = (int) (g * (float) n) - size;
        }
    };

    // Bits 1 and 2 select left and right, 4 and 8 top and bottom. The size comes from the virtual
    // getters, which a kind may override, while the limits above use the component's own size.
    snapAxis (x, parentArea.getWidth(), GetActualControlWidth(), (bits & 1) != 0, (bits & 2) != 0);
    snapAxis (y, parentArea.getHeight(), GetActualControlHeight(), (bits & 4) != 0, (bits & 8) != 0);
}

//==============================================================================
void CEditableControl::RequestBringToFront()
{
    // The control does not reorder itself; its listeners do. The notice goes out in a second
    // round, after every listener has had the request. The flag is true for front and false for
    // back.
    CallListeners ([this] (Listener& l) { l.BringSelectedControlsToFrontOrBack (this, true); });
    CallListeners ([this] (Listener& l) { l.OnPropertyChanged (this, "Z-Order changed"); });
}

void CEditableControl::RequestBringForward()
{
    // The single-step form of the request, where true means forwards and false backwards.
    CallListeners ([this] (Listener& l) { l.BringSelectedControlsForwardsOrBackwards (this, true); });
    CallListeners ([this] (Listener& l) { l.OnPropertyChanged (this, "Z-Order changed"); });
}

void CEditableControl::RequestSendToBack()
{
    CallListeners ([this] (Listener& l) { l.BringSelectedControlsToFrontOrBack (this, false); });
    CallListeners ([this] (Listener& l) { l.OnPropertyChanged (this, "Z-Order changed"); });
}

void CEditableControl::RequestSendBackwards()
{
    CallListeners ([this] (Listener& l) { l.BringSelectedControlsForwardsOrBackwards (this, false); });
    CallListeners ([this] (Listener& l) { l.OnPropertyChanged (this, "Z-Order changed"); });
}

//==============================================================================
void CEditableControl::LinkToControl (CEditableControl* other, bool)
{
    if (other == nullptr)
        return;

    // The id serves as both name and value: IsLinkedToControl looks up the name, GetLinkedControl
    // reads the value, and linking twice leaves one entry. The link is written on this side only.
    auto id = other->GetUUID().toString();
    linkedControlsTree.setProperty (id, id, GetLinkUndoManager());
}

bool CEditableControl::IsLinkedToControl (CEditableControl* other) const
{
    if (other == nullptr || other == this)
        return false;

    return linkedControlsTree.hasProperty (other->GetUUID().toString());
}

juce::Uuid CEditableControl::GetLinkedControl (int index) const
{
    // An index out of range gives the null id, so a caller can walk up from 0 until it appears.
    // Removing a link moves the later ones down by one.
    if (index < 0 || index >= linkedControlsTree.getNumProperties())
        return juce::Uuid::null();

    return juce::Uuid (linkedControlsTree.getProperty (linkedControlsTree.getPropertyName (index)).toString());
}

void CEditableControl::RemoveLink (juce::Uuid id, bool)
{
    // Removes this side's entry only; an id that is not linked changes nothing.
    linkedControlsTree.removeProperty (id.toString(), GetLinkUndoManager());
}

juce::UndoManager* CEditableControl::GetLinkUndoManager() const
{
    // Link changes that follow an undo or redo are part of the step being replayed: not recorded again.
    auto* undo = GetUndoManager (true);
    // ValueTree takes nullptr as a direct, unrecorded write, so the link still changes during a
    // replay or when there is no undo manager.
    return undo != nullptr && undo->isPerformingUndoRedo() ? nullptr : undo;
}
