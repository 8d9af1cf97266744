/*
 * Puts controls on a module's design surface, takes them off and brings them back, and names,
 * duplicates, copies and pastes them. Each control lives twice, as an object in the controls list
 * and as a tree under controlsTree. AddControl and DeleteControlByID change both, while the two
 * tree listeners bring the list in line when undo or redo alters the tree. A deleted control is
 * parked rather than destroyed, so that an undo can return the same object. Duplicating and
 * pasting both go through AddControl with a stored tree, then set position and names afterwards.
 */
#include "EditableModule.h"
#include "components/KorvaleComponent.h"
#include "components/ResourceManager.h"
#include "designer_controls/ControlFactory.h"

//==============================================================================
// Adding and deleting controls.

CEditableControl* CEditableModule::AddControl (TControlTypes type, juce::Point<int> position, bool record,
                                               juce::ValueTree* savedTree, bool select, bool validatePosition,
                                               bool beginTransaction)
{
    // While this flag is up, both tree listeners return at once. Without it, the appendChild
    // further down would reach valueTreeChildAdded, which would try to make the same control a
    // second time.
    addingControl = true;
    std::unique_ptr<CEditableControl> made;

    // For a kind with no info entry nothing is made. The method still runs to its end, so the flag
    // is lowered again and the caller gets a null pointer.
    if (GetControlKindInfo (type) != nullptr)
        made = CControlFactory::CreateControl (korvaleObjects, type, globalsServer);

    // The module's list owns the control once it is in; the pointer is what the caller gets.
    auto* control = made.get();

    if (control != nullptr)
    {
        if (auto* c = control->component)
        {
            c->setVisible (true);
            foregroundLayer->addAndMakeVisible (c);
        }

        control->addActionListener (this);
        control->AddListener (this);

        if (auto* korvale = dynamic_cast<KorvaleComponent*> (control))
            AddKorvaleComponent (korvale);

        if (savedTree != nullptr)
        {
            // With a stored tree the position argument goes unused. Callers that want the copy
            // elsewhere, such as DuplicateControl and PasteControls, must set its place after this
            // method returns.
            control->LoadStoredValues (*savedTree);
        }
        else
        {
            control->SetInitialTopLeftPos (position.x, position.y, nullptr);

            if (auto* c = control->component)
                c->setBounds (c->getX(), c->getY(), control->defaultWidth, control->defaultHeight);
        }

        if (validatePosition)
        {
            auto* c = control->component;
            int x = c != nullptr ? c->getX() : 0, y = c != nullptr ? c->getY() : 0;
            control->ValidatePosition (x, y);
            control->SetTopLeftPos (x, y, nullptr);
        }

        // The component went onto the foreground layer above whatever its kind, so a background
        // control is moved across here.
        if (IsBackground (control) && control->component != nullptr)
        {
            foregroundLayer->removeChildComponent (control->component);
            backgroundLayer->addAndMakeVisible (control->component);
        }

        control->Init();

        // The undo step has to begin before the tree is appended, or the addition would be counted
        // to the step before it.
        if (record && beginTransaction && globalsServer != nullptr)
            globalsServer->BeginUndoTransaction (juce::translate ("add control"));

        if (record)
        {
            controlsTree.appendChild (control->controlTree, GetUndoManager (false));

            if (globalsServer != nullptr)
                globalsServer->SetProjectDirty (true);
        }
        else
        {
            // Without record the append leaves no undo entry. valueTreeChildAdded relies on this,
            // since it runs while an undo or redo may be under way.
            controlsTree.appendChild (control->controlTree, nullptr);
        }

        // Background controls stand before the foreground ones in the list. With two background
        // and three foreground controls, firstForeground becomes 2 and a new background control
        // goes in at index 2. With no foreground control it stays -1 and the new one is simply
        // added at the end.
        int firstForeground = -1;

        for (int i = 0; i < controls.size() && firstForeground < 0; ++i)
            if (! IsBackground (controls[i]))
                firstForeground = i;

        if (IsBackground (control) && firstForeground >= 0)
        {
            controls.insert (firstForeground, made.release());
            // An insertion in the middle moves the controls behind it up by one, so their stored
            // order is brought in line with the list. An addition at the end moves none.
            UpdateZOrderStuffToMatchControlsArray (record ? GetUndoManager (false) : nullptr);
        }
        else
        {
            controls.add (made.release());
        }

        // The index must know the new names and id before a listener asks for a free name, because
        // a name it has not met is reported as unused without a scan.
        controlIndex.Add (*control);

        if (select)
            OnNewForegroundControl (control, false);

        CallModuleListeners ([control] (Listener& l) { l.OnNewControlAdded (control); });
    }

    // Each addition, also a refused one, puts every control in the module's mode; while a
    // project's controls are added, that is done once when the last one is in.
    if (previewModeDeferrals > 0)
        previewModePending = true;
    else
        for (auto* c : controls)
            c->SetPreviewMode (testMode);

    addingControl = false;
    // The components just added lie above the selection layer, so it is raised again.
    selectionRectLayer.toFront (false);
    return control;
}

void CEditableModule::DeleteControlByID (juce::Uuid id, bool record, bool)
{
    // Searches the live list only, so a second call for a control already parked finds nothing and
    // returns.
    auto* control = FindControlInArray (id, controls);

    if (control == nullptr)
        return;

    // With record false the tree is left alone. That is how valueTreeChildRemoved calls this
    // method, when the tree has already left controlsTree.
    if (record)
    {
        // The tree listener must not answer this removal with a second deletion.
        auto wasDeleting = deletingControls;
        deletingControls = true;
        controlsTree.removeChild (control->controlTree, GetUndoManager (false));
        deletingControls = wasDeleting;
    }

    // The current control is let go before the object leaves the list, so that currentControl does
    // not keep pointing at a parked control.
    if (control == currentControl)
    {
        OnNewForegroundControl (nullptr, false);
        CallModuleListeners ([] (Listener& l) { l.OnNewSelectedControl (nullptr); });
    }

    auto idText = control->controlTree.getProperty (CEditableControl::UUID).toString();
    CallModuleListeners ([&idText] (Listener& l) { l.OnControlDeleted (idText); });

    if (auto* c = control->component)
        if (auto* parent = c->getParentComponent())
            parent->removeChildComponent (c);

    if (auto* korvale = dynamic_cast<KorvaleComponent*> (control))
        RemoveKorvaleComponent (korvale);

    // From here the object belongs to deletedControls. It must outlive the deletion, because undo
    // looks there for the id before it makes a new control.
    ParkControl (control);

    // Links are stored as properties named after the id of the linked control. The deleted control
    // has left the list by now, so only the others are visited and lose their link to it.
    for (auto* other : controls)
        if (other->linkedControlsTree.hasProperty (id.toString()))
            other->RemoveLink (id, false);
}

int CEditableModule::GetNextID (TControlTypes type)
{
    // Hands out the stored counter and then raises it: a kind with no counter yet gets 0, the next
    // call 1. The write takes no undo manager, so undoing an addition does not give its number
    // back. A kind without a counter key gets 1 each time.
    auto* info = GetControlKindInfo (type);

    if (info == nullptr || juce::String (info->nextIdKey).isEmpty())
        return 1;

    juce::Identifier key (info->nextIdKey);
    auto value = (int) moduleTree.getProperty (key, 0);
    moduleTree.setProperty (key, value + 1, nullptr);
    return value;
}

CEditableControl* CEditableModule::GetControlWithProperty (const juce::String& property,
                                                           const juce::String& value) const
{
    // Returns the first match in list order. A missing property reads as empty text, so an empty
    // value also matches a control that lacks the property altogether.
    juce::Identifier key (property);

    for (auto* control : controls)
        if (control->controlTree.getProperty (key).toString() == value)
            return control;

    return nullptr;
}

CEditableControl* CEditableModule::FindControlInArray (juce::Uuid id,
                                                       const juce::OwnedArray<CEditableControl>& list) const
{
    for (auto* control : list)
        if (control != nullptr && control->GetUUID() == id)
            return control;

    return nullptr;
}

void CEditableModule::ParkControl (CEditableControl* control)
{
    // The false keeps the array from deleting the object as it lets go of it. Both lists own what
    // they hold, so a control must never be in the two at once or twice in one, or it would be
    // deleted twice.
    controls.removeObject (control, false);

    if (! deletedControls.contains (control))
        deletedControls.add (control);
}

CEditableControl* CEditableModule::GetControlWithID (juce::Uuid id) const
{
    return FindControlInArray (id, controls);
}

bool CEditableModule::ControlWithSameIDExists (const CEditableControl* control) const
{
    // Null ids do not count as equal, so two controls without an id are no clash.
    if (control == nullptr || control->GetUUID().isNull())
        return false;

    auto id = control->GetUUID();

    // An id the index has not met spares the scan of both lists. A hit proves nothing yet, because
    // the index keeps ids that have since been changed.
    if (controlIndex.ids.count (id) == 0)
        return false;

    // Parked controls count as well, since undo can bring them back with their old id. The control
    // itself is left out by pointer, not by id.
    for (auto* list : { &controls, &deletedControls })
        for (auto* other : *list)
            if (other != control && other->GetUUID() == id)
                return true;

    return false;
}

void CEditableModule::TControlIndex::Add (const CEditableControl& control)
{
    // The three kinds of name share one set. Both methods of the index only insert, so a name
    // stays known after its control is renamed. The set can therefore prove a name free, but for a
    // name it holds the controls themselves have to be looked through.
    for (auto* key :
         { &CEditableControl::idControlName, &CEditableControl::idVariableName, &CEditableControl::idDisplayName })
        names.insert (control.controlTree.getProperty (*key).toString());

    ids.insert (control.GetUUID());
}

void CEditableModule::TControlIndex::OnPropertyChanged (const juce::ValueTree& tree, const juce::Identifier& key)
{
    // The old value is not removed, as another control may still use it.
    if (key == CEditableControl::idControlName || key == CEditableControl::idVariableName ||
        key == CEditableControl::idDisplayName)
        names.insert (tree.getProperty (key).toString());
    else if (key == CEditableControl::UUID)
        ids.insert (juce::Uuid (tree.getProperty (key).toString()));
}

CEditableModule::ScopedPreviewModeDeferral::ScopedPreviewModeDeferral (CEditableModule& owner) : module (owner)
{
    // A count rather than a flag, so that deferrals can be nested.
    ++module.previewModeDeferrals;
}

CEditableModule::ScopedPreviewModeDeferral::~ScopedPreviewModeDeferral()
{
    // The count goes down in every case, but the pending mark is read and cleared only when it
    // reaches zero. With two nested deferrals the inner one leaves 1 and returns with the mark
    // untouched; the outer one leaves 0, takes the mark and sets the mode once for all controls.
    if (--module.previewModeDeferrals > 0 || ! std::exchange (module.previewModePending, false))
        return;

    for (auto* c : module.controls)
        c->SetPreviewMode (module.testMode);
}

void CEditableModule::InvalidateAllControls()
{
    // Whoever raises repaintHold must lower it before calling this, or the call does nothing.
    // DuplicateControls and PasteControls close their inner block first for that reason.
    if (repaintHold > 0)
        return;

    for (auto* control : controls)
        if (control->component != nullptr)
            control->component->repaint();
}

//==============================================================================
void CEditableModule::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    if (addingControl || ignorePropertyChanges)
        return;

    // The trees for resources and Java files need an answer here only when undo or redo replays a
    // change. Any other addition to them passes through without effect.
    auto replaying = globalsServer != nullptr && (globalsServer->IsUndoUnderway() || globalsServer->IsRedoUnderway());

    if (parent == extraResourcesTree && replaying)
    {
        RegisterResourcesForExtraResourceItem (child, false);
        globalsServer->SetProjectDirty (true);
    }

    // An undone removal or a redone addition brings the file's editor back.
    if (parent == extraJavaFilesTree && replaying)
    {
        globalsServer->OnJavaFileAdded (child);
        globalsServer->SetProjectDirty (true);
    }

    if (parent == controlsTree && child.hasType ("control"))
    {
        juce::Uuid id (child.getProperty (CEditableControl::UUID).toString());

        if (auto* parked = FindControlInArray (id, deletedControls))
        {
            // Undo or redo brings the parked control itself back, with its place and layer.
            deletedControls.removeObject (parked, false);
            controlIndex.Add (*parked);
            // The place comes from the tree. A missing position reads as -1 and goes to the end,
            // as does one past the end: with three controls in the list, a stored 5 becomes 3.
            auto index = (int) child.getProperty (CEditableControl::zOrderPosition, -1);
            controls.insert (index < 0 || index > controls.size() ? controls.size() : index, parked);

            if (auto* c = parked->component)
                (IsBackground (parked) ? backgroundLayer : foregroundLayer)->addAndMakeVisible (c);

            if (auto* korvale = dynamic_cast<KorvaleComponent*> (parked))
                AddKorvaleComponent (korvale);

            // Each component is raised above the ones before it, so that after the loop the
            // stacking matches the order of the list.
            for (int i = 0; i < controls.size(); ++i)
                if (controls[i]->component != nullptr)
                    controls[i]->component->toFront (false);

            selectionRectLayer.toFront (false);

            // The control brought back is the one the user works on, as a new one would be.
            OnNewForegroundControl (parked, false);
            CallModuleListeners ([parked] (Listener& l) { l.OnNewControlAdded (parked); });
        }
        else
        {
            // No parked object has this id, so a new control is built from the tree. It is added
            // without record, because the tree change that led here has already been made.
            juce::ValueTree saved (child);
            addingControl = false;
            AddControl ((TControlTypes) (int) child.getProperty (CEditableControl::controlType), {}, false, &saved,
                        true, false, true);
        }
    }
}

void CEditableModule::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    // AddControl and a recorded DeleteControlByID look after the list themselves, so their own
    // tree changes are not answered here.
    if (addingControl || deletingControls)
        return;

    if (parent == extraJavaFilesTree)
    {
        if (globalsServer != nullptr && (globalsServer->IsUndoUnderway() || globalsServer->IsRedoUnderway()))
        {
            globalsServer->OnJavaFileRemoved (child);
            globalsServer->SetProjectDirty (true);
        }

        // Returns outside undo and redo too, so that a file's tree is never taken for a control's.
        return;
    }

    if (parent == extraResourcesTree)
    {
        if (globalsServer != nullptr && (globalsServer->IsUndoUnderway() || globalsServer->IsRedoUnderway()))
        {
            juce::Uuid id (child.getProperty ("extra-file UUID").toString());

            if (auto* resources = globalsServer->GetResourceManager())
                resources->UnloadResource (id);

            // The id is dropped from the list of known resources along with the resource itself.
            extraResourceIds.removeString (id.toString());
            globalsServer->SetProjectDirty (true);
        }

        return;
    }

    // Reached when undo takes an addition back. The control is parked, and a redo then finds it
    // among deletedControls in valueTreeChildAdded.
    if (parent == controlsTree && child.hasProperty (CEditableControl::UUID))
        DeleteControlByID (juce::Uuid (child.getProperty (CEditableControl::UUID).toString()), false);
}

//==============================================================================
// Names.

void CEditableModule::GenerateUniqueControlAndVariableNames (const CEditableControl* control,
                                                             juce::String& variableName, juce::String& controlName,
                                                             juce::String& displayName)
{
    // With no control, or a kind without a name root, the three strings keep whatever the caller
    // put in them.
    if (control == nullptr)
        return;

    auto n = GetNextID (control->controlKind);
    auto* info = GetControlKindInfo (control->controlKind);

    if (info == nullptr || juce::String (info->nameRoot).isEmpty())
        return;

    auto candidate = [&] { return juce::String (info->nameRoot) + juce::String (n); };
    // All three names get the same text, so it must be free under each of the three keys. The
    // index answers first, and only a name it knows costs the three searches.
    auto taken = [this] (const juce::String& name)
    {
        if (controlIndex.names.count (name) == 0)
            return false;

        return GetControlWithProperty (CEditableControl::idControlName.toString(), name) != nullptr ||
               GetControlWithProperty (CEditableControl::idVariableName.toString(), name) != nullptr ||
               GetControlWithProperty (CEditableControl::idDisplayName.toString(), name) != nullptr;
    };

    // With the root Label and a counter at 3, the counter is stored as 4 and Label3 is tried. If
    // that is taken, all three names become Label4. The skip is not written back, so the next call
    // starts at 4 and moves on to Label5 by itself.
    while (taken (candidate()))
        ++n;

    variableName = controlName = displayName = candidate();
}

bool CEditableModule::IsUnusedName (const juce::Identifier& nameKey, const juce::String& name,
                                    const CEditableControl* self, bool countBackgroundObjects) const
{
    // A variable name must differ from the module's class name, the other two from the module's
    // own name. This comes before the index test, because the index is filled from controls and
    // would call the module's name free.
    auto& moduleNameKey = nameKey == CEditableControl::idVariableName ? className : idModuleName;

    if (moduleTree.getProperty (moduleNameKey).toString() == name)
        return false;

    if (controlIndex.names.count (name) == 0)
        return true;

    // Unlike the search for new names, this compares within one key only, so one control's display
    // name may equal another's variable name. Passing self lets a control keep the name it already
    // has.
    for (auto* control : controls)
    {
        if (control == self || (! countBackgroundObjects && IsBackground (control)))
            continue;

        if (control->controlTree.getProperty (nameKey).toString() == name)
            return false;
    }

    return true;
}

bool CEditableModule::IsUnusedControlName (const juce::String& name, const CEditableControl* self,
                                           bool background) const
{
    return IsUnusedName (CEditableControl::idControlName, name, self, background);
}

bool CEditableModule::IsUnusedControlDisplayName (const juce::String& name, const CEditableControl* self,
                                                  bool background) const
{
    return IsUnusedName (CEditableControl::idDisplayName, name, self, background);
}

bool CEditableModule::IsUnusedControlVariableName (const juce::String& name, const CEditableControl* self,
                                                   bool background) const
{
    return IsUnusedName (CEditableControl::idVariableName, name, self, background);
}

juce::String CEditableModule::GetPreDuplicateNameRoot (const juce::String& name, int& number)
{
    number = 0;

    if (name.isEmpty())
        return {};

    // Splits a trailing number off the name: Gain12 gives the root Gain and the number 12. After a
    // hyphen the number is dropped and counting starts afresh, so Gain-7 gives Gain- and 0.
    auto stripped = name.trimCharactersAtEnd ("0123456789");

    if (stripped.isNotEmpty() && stripped != name)
    {
        auto digits = name.substring (stripped.length());
        number = stripped.endsWithChar ('-') ? 0 : digits.getIntValue();
        return stripped;
    }

    // A name made up of digits alone has no root to strip down to and ends here: 42 comes back
    // whole, with the number 42. A name without a number at its end, such as Gain, comes back
    // whole with 0.
    auto underscore = name.lastIndexOfChar ('_');
    auto tail = underscore >= 0 ? name.substring (underscore + 1) : name;

    if (tail.isNotEmpty() && tail.containsOnly ("0123456789"))
    {
        number = tail.getIntValue();
        return underscore >= 0 ? name.substring (0, underscore + 1) : name;
    }

    return name;
}

juce::String CEditableModule::GenerateUniqueCopyName (const juce::Identifier& nameKey, const juce::String& name) const
{
    if (name.isEmpty())
        return {};

    int n = 0;
    auto root = GetPreDuplicateNameRoot (name, n);
    // A root equal to the name means that no number was split off, so an underscore is put in
    // between. Gain12 leads to Gain13, Gain to Gain_1 and 42 to 42_43.
    auto prefix = root != name ? root : name + "_";

    // Counts on from the number found until a name is free. After 5000 taken names it gives up and
    // returns an empty string, which callers get as the name.
    for (int tries = 1; tries <= 5000; ++tries)
    {
        auto candidate = prefix + juce::String (n + tries);

        if (IsUnusedName (nameKey, candidate, nullptr, true))
            return candidate;
    }

    return {};
}

juce::String CEditableModule::GenerateUniqueControlVariableName (const juce::String& name) const
{
    return GenerateUniqueCopyName (CEditableControl::idVariableName, name);
}

juce::String CEditableModule::GenerateUniqueControlName (const juce::String& name) const
{
    return GenerateUniqueCopyName (CEditableControl::idControlName, name);
}

juce::String CEditableModule::GenerateUniqueControlDisplayName (const juce::String& name) const
{
    return GenerateUniqueCopyName (CEditableControl::idDisplayName, name);
}

//==============================================================================
// Duplication.

CEditableControl* CEditableModule::DuplicateControl (CEditableControl* control, int x, int y, bool forwardMouse)
{
    if (control == nullptr)
        return nullptr;

    // A negative coordinate asks for a place to be chosen, and then both are chosen anew. The copy
    // goes half its size right and down, or left and up where it would stick out. In a module 400
    // wide, a control at 300 with width 80 would reach 420, so x becomes 260.
    if ((x < 0 || y < 0) && control->component != nullptr)
    {
        auto* c = control->component;
        auto cx = c->getX(), cy = c->getY(), w = c->getWidth(), h = c->getHeight();
        x = cx + w / 2;

        if (cx + w / 2 + w > getWidth())
            x = juce::jmax (0, cx - w / 2);

        y = cy + h / 2;

        if (y + h > getHeight())
            y = juce::jmax (0, cy - h / 2);
    }

    auto savedTree = control->controlTree;
    auto* copy = AddControl (control->controlKind, { x, y }, true, &savedTree, true, false, true);

    if (copy == nullptr)
        return nullptr;

    auto* undo = GetUndoManager (false);

    // A copy of a locked control starts unlocked, so that it can be moved away from its source.
    if ((bool) copy->controlTree.getProperty (CEditableControl::lockPosition, false))
        copy->controlTree.setProperty (CEditableControl::lockPosition, false, undo);

    // Removes the first property until none is left, since the rest move up after each removal.
    while (copy->linkedControlsTree.getNumProperties() > 0)
        copy->linkedControlsTree.removeProperty (copy->linkedControlsTree.getPropertyName (0),
                                                 copy->GetUndoManager (true));

    SelectControl (copy, false);
    // AddControl took the place from the stored tree, so the wanted one is set here.
    copy->SetTopLeftPos (x, y, undo);

    // The copy still carries its source's names. The new ones are worked out from the source,
    // which is in the list and so rules out its own names.
    auto& source = control->controlTree;
    copy->controlTree.setProperty (
        CEditableControl::idVariableName,
        GenerateUniqueControlVariableName (source.getProperty (CEditableControl::idVariableName).toString()), undo);
    copy->controlTree.setProperty (
        CEditableControl::idControlName,
        GenerateUniqueControlName (source.getProperty (CEditableControl::idControlName).toString()), undo);
    copy->controlTree.setProperty (
        CEditableControl::idDisplayName,
        GenerateUniqueControlDisplayName (source.getProperty (CEditableControl::idDisplayName).toString()), undo);

    if (forwardMouse)
        dragDuplicateControl = copy;

    return copy;
}

CEditableControl* CEditableModule::DuplicateControls (CEditableControl* anchor, int dx, int dy,
                                                      juce::Array<CEditableControl*>& others, bool forwardMouse)
{
    if (anchor == nullptr)
        return nullptr;

    CEditableControl* anchorCopy = nullptr;

    {
        // Repaints, code updates and the property panel are held until this block closes, so that
        // a large group is not refreshed for each copy.
        const juce::ScopedValueSetter<int> noRepaints (repaintHold, repaintHold + 1);
        const ScopedCodeUpdateHold held (*this, {}, ScopedCodeUpdateHold::updateCode);
        const ScopedPropertyPanelHold panelHeld (globalsServer);

        // Works on its own array, so that adding the anchor and sorting do not change the
        // caller's. Sorting by stacking order makes the copies stack among themselves as their
        // sources do.
        auto sources = others;
        sources.addIfNotAlreadyThere (anchor);
        SortByZOrderProperty (sources);

        juce::Array<CEditableControl*> copies;

        for (auto* source : sources)
        {
            if (! controls.contains (source) || source->component == nullptr)
                continue;

            auto* copy = DuplicateControl (source, source->component->getX() + dx, source->component->getY() + dy,
                                           forwardMouse && source == anchor);

            if (copy == nullptr)
                continue;

            if ((bool) copy->controlTree.getProperty (CEditableControl::lockPosition, false))
                copy->controlTree.setProperty (CEditableControl::lockPosition, false, GetUndoManager (false));

            copies.add (copy);

            if (source == anchor)
                anchorCopy = copy;
        }

        // Each DuplicateControl call selected its own copy. The selection is emptied and built
        // again from all copies, with the anchor's copy passed last so that it ends up as the
        // current one.
        OnNewForegroundControl (nullptr, false);

        for (auto* copy : copies)
            OnNewForegroundControl (copy, true);

        if (anchorCopy != nullptr)
            OnNewForegroundControl (anchorCopy, true);
    }

    InvalidateAllControls();
    return anchorCopy;
}

CEditableControl* CEditableModule::DuplicateSelectedControls (CEditableControl* anchor, int dx, int dy,
                                                              bool forwardMouse)
{
    if (anchor == nullptr)
        return nullptr;

    // A copy is needed, because the selection changes while the controls are being duplicated.
    auto others = selection;
    return DuplicateControls (anchor, dx, dy, others, forwardMouse);
}

CEditableControl* CEditableModule::DuplicateControlAndSelections (CEditableControl* anchor, bool forwardMouse)
{
    if (anchor == nullptr)
        return nullptr;

    auto offset =
        globalsServer != nullptr && globalsServer->ShouldSnapToGrid() ? (int) globalsServer->GetGridSize() : 16;
    return DuplicateSelectedControls (anchor, offset, offset, forwardMouse);
}

bool CEditableModule::MakeStoredControlNamesUnique (CEditableControl& control)
{
    auto& tree = control.controlTree;
    auto controlName = tree.getProperty (CEditableControl::idControlName).toString();
    auto displayName = tree.getProperty (CEditableControl::idDisplayName).toString();
    auto variableName = tree.getProperty (CEditableControl::idVariableName).toString();
    auto renamed = false;

    // Each name is tested with the control itself left out, so it can be called once the control
    // is in the list.
    if (! IsUnusedControlName (controlName, &control, true))
    {
        controlName = GenerateUniqueControlName (controlName);
        renamed = true;
    }

    if (! IsUnusedControlDisplayName (displayName, &control, true))
    {
        displayName = GenerateUniqueControlDisplayName (displayName);
        renamed = true;
    }

    if (! IsUnusedControlVariableName (variableName, &control, true))
    {
        variableName = GenerateUniqueControlVariableName (variableName);
        renamed = true;
    }

    // Written without an undo entry. For a pasted control none is needed, as undoing the paste
    // takes out its whole tree, names included.
    if (renamed)
    {
        tree.setProperty (CEditableControl::idControlName, controlName, nullptr);
        tree.setProperty (CEditableControl::idDisplayName, displayName, nullptr);
        tree.setProperty (CEditableControl::idVariableName, variableName, nullptr);
    }

    return renamed;
}

//==============================================================================
// The clipboard.

namespace
{
/** The clipboard text of copied controls: this mark, then their trees in the framework's binary
    form as Base64 (the trees' property names hold spaces, which XML names cannot). */
const juce::String clipboardMark ("KorvaleDesignerControls:");
const juce::Identifier clipboardType ("KorvaleDesignerControls");
} // namespace

bool CEditableModule::CopySelectedControls()
{
    auto chosen = selection;
    SortByZOrderProperty (chosen);
    juce::ValueTree copied (clipboardType);

    // A tree can have only one parent, so copies go into the clipboard tree and the originals stay
    // under controlsTree.
    for (auto* control : chosen)
        if (controls.contains (control))
            copied.appendChild (control->controlTree.createCopy(), nullptr);

    // Leaves the clipboard as it was when there is nothing to copy.
    if (copied.getNumChildren() == 0)
        return false;

    juce::MemoryOutputStream bytes;
    copied.writeToStream (bytes);
    juce::SystemClipboard::copyTextToClipboard (clipboardMark + bytes.getMemoryBlock().toBase64Encoding());
    return true;
}

bool CEditableModule::CutSelectedControls()
{
    // An empty selection gives a null anchor, and the cut ends below before anything is deleted.
    auto* anchor =
        currentControl != nullptr && selection.contains (currentControl) ? currentControl : selection.getFirst();

    // Nothing is deleted unless the copy succeeded, so a failed cut loses no controls.
    if (anchor == nullptr || ! CopySelectedControls())
        return false;

    if (globalsServer != nullptr)
        globalsServer->BeginUndoTransaction (juce::translate ("Cut"));

    const ScopedTransactionGroup oneStep (globalsServer);
    DeleteControlAndSelection (anchor->GetUUID());
    return true;
}

bool CEditableModule::PasteControls()
{
    auto text = juce::SystemClipboard::getTextFromClipboard();
    juce::MemoryBlock bytes;

    // Text from elsewhere fails on the mark or on the decoding, and a tree of another type fails
    // just below, all before the module is touched.
    if (! text.startsWith (clipboardMark) || ! bytes.fromBase64Encoding (text.substring (clipboardMark.length())))
        return false;

    auto copied = juce::ValueTree::readFromData (bytes.getData(), bytes.getSize());

    if (! copied.hasType (clipboardType))
        return false;

    // Each paste of controls still on the module lands one step further aside than the last.
    auto occupied = [this, &copied] (int offset)
    {
        for (const auto& tree : copied)
            for (auto* control : controls)
                if (auto* c = control->component;
                    c != nullptr &&
                    c->getPosition() == juce::Point<int> ((int) tree.getProperty (CEditableControl::idLeft) + offset,
                                                          (int) tree.getProperty (CEditableControl::idTop) + offset))
                    return true;

        return false;
    };

    const auto grid =
        globalsServer != nullptr && globalsServer->ShouldSnapToGrid() ? (int) globalsServer->GetGridSize() : 16;
    // Starts at 0, so controls that were cut land where they were. With an original still at 40,
    // 40 and a step of 16, the first paste goes to 56, 56 and the second to 72, 72. One step
    // serves all pasted controls and keeps their layout.
    auto step = 0;

    // At least 1 is added each time, so a grid size of 0 cannot loop for ever, and after a hundred
    // steps the place is taken as it is.
    while (occupied (step) && step < 100 * juce::jmax (1, grid))
        step += juce::jmax (1, grid);

    juce::Array<CEditableControl*> pasted;

    {
        const juce::ScopedValueSetter<int> noRepaints (repaintHold, repaintHold + 1);
        const ScopedCodeUpdateHold held (*this, {}, ScopedCodeUpdateHold::updateCode);
        const ScopedPropertyPanelHold panelHeld (globalsServer);

        if (globalsServer != nullptr)
            globalsServer->BeginUndoTransaction (juce::translate ("Paste"));

        const ScopedTransactionGroup oneStep (globalsServer);
        auto* undo = GetUndoManager (false);

        for (const auto& tree : copied)
        {
            if (! tree.hasProperty (CEditableControl::controlType))
                continue;

            auto kind = (TControlTypes) (int) tree.getProperty (CEditableControl::controlType);
            juce::Point<int> at ((int) tree.getProperty (CEditableControl::idLeft) + step,
                                 (int) tree.getProperty (CEditableControl::idTop) + step);
            auto saved = tree.createCopy();
            // Asks AddControl for no transaction of its own, since the one for the paste has
            // already begun.
            auto* control = AddControl (kind, at, true, &saved, false, false, false);

            if (control == nullptr)
                continue;

            control->SetTopLeftPos (at.x, at.y, undo);
            // Must follow the addition. Each control is then checked against those pasted before
            // it, so two that share a name in the clipboard end up different.
            MakeStoredControlNamesUnique (*control);

            // Links to the copied controls would tie the copies to the originals.
            while (control->linkedControlsTree.getNumProperties() > 0)
                control->linkedControlsTree.removeProperty (control->linkedControlsTree.getPropertyName (0), undo);

            pasted.add (control);
        }

        // The pasted trees came with the order positions of their sources, so the order is settled
        // once, after the last one is in.
        UpdateZOrderStuffToMatchControlsArray (undo);
        OnNewForegroundControl (nullptr, false);

        for (auto* control : pasted)
            OnNewForegroundControl (control, true);
    }

    InvalidateAllControls();
    // False also when the clipboard held a valid tree but no control could be made from it.
    return ! pasted.isEmpty();
}

void CEditableModule::OnDuplicateControlStarting (CEditableControl*)
{
    if (globalsServer == nullptr)
        return;

    globalsServer->BeginUndoTransaction (juce::translate ("dupe.controls"));
    // The group is kept in heldGroupings and so outlives this call, staying open across the
    // duplications that follow, although each of them begins a transaction in AddControl.
    heldGroupings.add (std::make_unique<ScopedTransactionGroup> (globalsServer));
}

void CEditableModule::SetTestMode (bool on)
{
    // The mode is stored as well as applied, because AddControl and the end of a deferral read it
    // to bring later controls into the same mode.
    testMode = on;

    for (auto* c : controls)
        if (c != nullptr)
            c->SetPreviewMode (on);
}
