/*
 * Handles user actions on a module's design surface: painting the grid and selection band,
 * selecting controls, running the context menu and taking rows dropped from the palette. Mouse
 * down, drag and up share the band fields, and mouse up turns the finished rectangle into a
 * selection. Settings, undo transactions and control sets go through globalsServer, which may be
 * null and is tested before it is called. Saving a control set takes two steps: one method stores
 * the source control and opens the dialog, and OnModalStateFinished later routes the result to the
 * method that builds the set.
 */
#include "EditableModule.h"
#include "core/CommandIDs.h"
#include "assets/AddNewControlSet.h"
#include "components/KorvaleComponent.h"
#include "designer_controls/ControlFactory.h"
#include "designer_controls/ControlSet.h"
#include "designer_controls/EditableAnimation.h"
#include "designer_controls/EditableImage.h"
#include "designer_ui/ImageWrapper.h"
#include "designer_ui/ModalDialogLauncher.h"
#include "designer_ui/OruListbox.h"
#include "host_ui/DialogLayer.h"

namespace
{
/** The palette's list and the list of graphic elements, whose rows the module takes. */
const COruListBoxItem* FindPaletteRow (const juce::DragAndDropTarget::SourceDetails& details)
{
    // The cast gives null both for a source that has been deleted and for one of another type, so
    // both are refused alike.
    auto* row = dynamic_cast<COruListBoxItem*> (details.sourceComponent.get());

    if (row == nullptr || row->owner == nullptr)
        return nullptr;

    // Rows are told apart by the component name of their list, so renaming either list stops its
    // rows from being accepted.
    auto name = row->owner->getName();
    return name == "ControlsList" || name == "GraphicElementsList" ? row : nullptr;
}

const char* const dropReason = "itemDropped";
} // namespace

//==============================================================================
// Answers to the host runtime.

juce::String CEditableModule::GetClassName() const
{
    // Builds the slash-separated form the Java runtime uses: package "a.b" with class "Osc" gives
    // "a/b/Osc". With an empty package the bare class name is returned, without a leading slash.
    auto package = moduleTree.getProperty (packageName).toString();
    auto name = moduleTree.getProperty (className).toString();
    return package.isEmpty() ? name : package.replaceCharacter ('.', '/') + "/" + name;
}

int CEditableModule::NumJarFiles() const
{
    // The count starts at one, before any extras: three children in the extra jar tree give 4, and
    // an invalid tree gives 1.
    return 1 + (extraJarFilesTree.isValid() ? extraJarFilesTree.getNumChildren() : 0);
}

//==============================================================================
// Painting.

void CEditableModule::paint (juce::Graphics& g)
{
    JavaModule::paint (g);

    if (globalsServer == nullptr)
        return;

    auto grid = globalsServer->GetGridSize();

    // A zero step would never advance the loops below and a negative one would run away from the
    // edge, so this test is also what makes them end.
    if (grid <= 0.0f)
        return;

    g.setColour (globalsServer->GetGridColor());
    auto width = (float) getWidth(), height = (float) getHeight();

    // Starts one step in and stops short of the far edge, so the border gets no line: width 100
    // with grid 10 draws 10 to 90, as 100 + 1 is not below 100.
    for (auto x = grid; x + 1.0f < width; x += grid)
        g.drawLine (x, 0.0f, x, height);

    for (auto y = grid; y + 1.0f < height; y += grid)
        g.drawLine (0.0f, y, width, y);
}

void CEditableModule::PaintSelectionRectLayer (juce::Graphics& g)
{
    // Equal corners mean the mouse hasn't moved since the press, so a plain click shows no band.
    if (! bandActive || bandStart == bandEnd)
        return;

    g.setColour (juce::Colour (0xFFF07878));
    g.drawRect (juce::Rectangle<int> (bandStart, bandEnd), 1);
}

//==============================================================================
// The mouse on the module's own surface.

void CEditableModule::mouseDown (const juce::MouseEvent& e)
{
    // Events from other components can arrive here as well; just those from the bare surface may
    // start a band or open the module menu.
    if (e.eventComponent != this)
        return;

    // Drops a focus request that itemDropped may have left pending, so that it can't act after the
    // user has clicked elsewhere.
    droppedControlFocus.Cancel();

    if (e.mods.isPopupMenu())
    {
        RunModuleContextMenu (e.getPosition());
        return;
    }

    // Kept until mouse up, so releasing the key during the drag doesn't change whether the band
    // extends or replaces the selection.
    bandAdditive = e.mods.isCommandDown();

    if (! bandAdditive && currentControl != nullptr)
        OnNewForegroundControl (nullptr, false);

    if (e.mods.isLeftButtonDown())
    {
        bandActive = true;
        bandStart = bandEnd = e.getPosition();
    }
}

void CEditableModule::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent != this)
        return;

    auto position = e.getPosition();

    // Repaints are limited to real movement, since drag events can repeat the same position.
    if (position != bandEnd)
    {
        bandEnd = position;
        repaint();
    }
}

void CEditableModule::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent != this)
        return;

    JavaModule::mouseUp (e);

    // The per-drag state is reset before the band test, so it is also cleared when no band was
    // started, as after a right click.
    dragDuplicateControl = nullptr;

    for (auto* control : controls)
    {
        control->duplicateDragStarted = false;
        control->passThrough = false;
    }

    heldGroupings.clear();

    if (! bandActive)
        return;

    bandActive = false;
    // The two corners may come in either order: a drag from (50, 40) to (10, 90) gives a rectangle
    // at (10, 40), 40 wide and 50 high.
    juce::Rectangle<int> band (bandStart, bandEnd);

    // A plain band replaces the selection. With the command key held, both the selection and the
    // current control stay, and the loop below just adds to them.
    if (! bandAdditive)
    {
        selection.clear();
        currentControl = nullptr;
    }

    // The flag passed along is true while there is no current control, so the first overlapping
    // control in this order is the one offered as the new primary.
    for (auto* control : GetControlOrder())
        if (control->OverlapsSelectionRect (band))
            AddObjectToSelections (control, currentControl == nullptr);

    repaint();
}

void CEditableModule::RunModuleContextMenu (juce::Point<int> position)
{
    // These tallies decide which bulk items are enabled. With 5 controls of which 3 are
    // size-locked, both locking and unlocking sizes are offered; with no controls, neither is.
    auto count = controls.size();
    int sizeLocked = 0, positionLocked = 0;
    auto anyLinks = false;

    for (auto* control : controls)
    {
        sizeLocked += (bool) control->controlTree.getProperty (CEditableControl::lockSize, false) ? 1 : 0;
        positionLocked += (bool) control->controlTree.getProperty (CEditableControl::lockPosition, false) ? 1 : 0;
        anyLinks = anyLinks || control->linkedControlsTree.getNumProperties() > 0;
    }

    // Without a server the grid counts as off, so "off" is ticked and the snap items are left out.
    auto grid = globalsServer != nullptr ? globalsServer->GetGridSize() : 0.0f;
    auto snap = globalsServer != nullptr ? globalsServer->GetSnapToGridProperties() : 0u;

    juce::PopupMenu menu;
    menu.addItem (10016, juce::translate ("module_popup:select all"));
    menu.addItem (5, juce::translate ("module_popup:unlink"), anyLinks);

    if (auto* commands = globalsServer != nullptr ? globalsServer->GetCommandManager() : nullptr)
        menu.addCommandItem (commands, CommandIDs::selectionRects, juce::translate ("menu_popup:selection_rects"));

    menu.addSeparator();
    menu.addItem (1, juce::translate ("module_popup:lock all size"), sizeLocked < count);
    menu.addItem (2, juce::translate ("module_popup:lock all pos"), positionLocked < count);
    menu.addItem (3, juce::translate ("module_popup:unlock all size"), sizeLocked >= 1);
    menu.addItem (4, juce::translate ("module_popup:unlock all pos"), positionLocked >= 1);
    menu.addSeparator();
    menu.addItem (6, juce::translate ("menu_grid:off"), true, grid <= 0.0f);
    menu.addItem (7, juce::translate ("menu_grid:10"), true, grid == 10.0f);
    menu.addItem (8, juce::translate ("menu_grid:20"), true, grid == 20.0f);
    // Exact float comparison works if the server hands back the value unchanged, because the same
    // literals are set from gridSizes below. Change both places together.
    menu.addItem (9, juce::translate ("menu_grid:hp"), true, grid == 14.4f);

    if (grid > 0.0f)
    {
        menu.addSeparator();
        const char* snapKeys[] = { "menu_grid:snapLeft", "menu_grid:snapRight", "menu_grid:snapTop",
                                   "menu_grid:snapBottom" };

        // Side n is ticked from bit n of the snap mask: a mask of 5 has bits 0 and 2 set, which
        // ticks left and top. The command ids must run consecutively from snapLeft in this order.
        for (int side = 0; side < 4; ++side)
            menu.addItem (CommandIDs::snapLeft + side, juce::translate (snapKeys[side]), true,
                          (snap & (1u << side)) != 0);
    }

    juce::ignoreUnused (position);
    // This waits until the menu is closed, so what was counted above may have changed by the time
    // the choice is handled. A result of 0 means nothing was chosen.
    auto chosen = DialogLayer::ShowModal (DialogLayer::MakePopupMenu (menu, this)).result;

    if (chosen == 0 || globalsServer == nullptr)
        return;

    if (chosen >= CommandIDs::snapLeft && chosen <= CommandIDs::snapBottom)
    {
        globalsServer->SendMenuCommand (chosen);
    }
    else if (chosen == CommandIDs::selectionRects)
    {
        globalsServer->ToggleSelectionRectVisiblity();
    }
    else if (chosen == 10016)
    {
        SelectAllControls();
    }
    else if (chosen >= 1 && chosen <= 4)
    {
        static const char* const undoKeys[] = { "lock all sizes", "lock all positions", "unlock all sizes",
                                                "unlock all positions" };

        // The optional lets the hold exist for "lock all sizes" alone while still lasting to the
        // end of this branch, past the loop and the transaction group.
        std::optional<ScopedCodeUpdateHold> held;

        if (chosen == 1)
            held.emplace (*this, "coLockAllSizes", ScopedCodeUpdateHold::updateCode);

        globalsServer->BeginUndoTransaction (juce::translate (undoKeys[chosen - 1]));
        const ScopedTransactionGroup oneStep (globalsServer);

        // The count dates from before the menu opened, so the live size is checked too, on each
        // pass, to keep the index in range.
        for (int i = 0; i < juce::jmin (count, controls.size()); ++i)
        {
            auto* control = controls[i];

            // Odd choices act on size and even ones on position, and the lower of each pair locks:
            // 1 calls LockSize (true), 4 calls LockPosition (false).
            if (chosen == 1 || chosen == 3)
                control->LockSize (chosen == 1);
            else
                control->LockPosition (chosen == 2);
        }
    }
    else if (chosen == 5)
    {
        // Checked again after the menu closes, so that no undo transaction is begun when there is
        // nothing to unlink.
        auto linked = std::any_of (controls.begin(), controls.end(),
                                   [] (CEditableControl* c) { return c->linkedControlsTree.getNumProperties() > 0; });

        if (! linked)
            return;

        globalsServer->BeginUndoTransaction (juce::translate ("unlink.controls"));

        // Index 0 is removed until none is left, because each removal shifts the remaining
        // properties down; counting upwards would skip some.
        for (auto* control : controls)
            while (control->linkedControlsTree.getNumProperties() > 0)
                control->linkedControlsTree.removeProperty (control->linkedControlsTree.getPropertyName (0),
                                                            control->GetUndoManager (true));

        SelectControl (currentControl, false);
    }
    else if (chosen >= 6 && chosen <= 9)
    {
        // Indexed by choice minus 6, so the order must match the menu items: choice 9 reads index
        // 3, which is 14.4.
        static const float gridSizes[] = { 0.0f, 10.0f, 20.0f, 14.4f };
        globalsServer->SetGridSize (gridSizes[chosen - 6]);
    }
}

void CEditableModule::SelectAllControls()
{
    // Taken before the selection is cleared, so the control that was current can be marked as
    // primary again in the loop.
    auto* primary = currentControl;
    ClearSelections();

    for (auto* control : GetControlOrder())
        AddObjectToSelections (control, control == primary);

    // If there was no current control to restore, the first selected one takes the role.
    if (currentControl == nullptr && ! selection.isEmpty())
        OnNewForegroundControl (selection.getFirst(), true);

    InvalidateAllControls();
}

//==============================================================================
// File drags from the system.

bool CEditableModule::isInterestedInFileDrag (const juce::StringArray& files)
{
    return globalsServer != nullptr && globalsServer->OnFilesDraggedFromOS (files);
}

void CEditableModule::filesDropped (const juce::StringArray& files, int x, int y)
{
    if (globalsServer != nullptr)
        globalsServer->OnFilesDroppedFromOS (files, x, y);
}

void CEditableModule::fileDragEnter (const juce::StringArray&, int, int)
{
    // The drag highlight flag is kept just when running as a child process; otherwise entering and
    // leaving change nothing here.
    if (globalsServer != nullptr && globalsServer->IsRunningAsChildProcess())
    {
        fileDragOver = true;
        repaint();
    }
}

void CEditableModule::fileDragExit (const juce::StringArray&)
{
    if (globalsServer != nullptr && globalsServer->IsRunningAsChildProcess())
    {
        fileDragOver = false;
        repaint();
    }
}

//==============================================================================
// Drops from the control palette.

bool CEditableModule::isInterestedInDragSource (const SourceDetails& details)
{
    return FindPaletteRow (details) != nullptr;
}

void CEditableModule::itemDropped (const SourceDetails& details)
{
    // Looked up again rather than remembered from the interest check, since the source row can
    // disappear during the drag.
    auto* row = FindPaletteRow (details);

    if (row == nullptr)
        return;

    ScopedCodeUpdateHold held (globalsServer, dropReason, ScopedCodeUpdateHold::releaseOnly);
    auto* model = row->owner->GetModel();
    auto rowId = juce::Uuid::null();

    // The row index is checked against the model's present size; a stale index leaves the id null,
    // and then no control is created.
    if (model != nullptr && row->row >= 0 && row->row < model->getNumRows())
        rowId = model->rows[row->row]->id;

    CEditableControl* added = nullptr;
    auto addedIsBackground = false;

    // A row that stands for a saved control set is added whole by the server, skipping the
    // single-control path below.
    if (! rowId.isNull() && globalsServer != nullptr && globalsServer->DoesControlSetExist (rowId))
    {
        globalsServer->AddControlSetToModule (row->text, details.localPosition);
        return;
    }

    auto kind = globalsServer != nullptr ? globalsServer->GetControlTypeFromUUID (rowId) : (TControlTypes) 0;
    auto lastImageFolder = globalsServer != nullptr ? globalsServer->GetLastImageFolder() : juce::String();
    juce::StringArray imageFiles;

    auto rememberFolder = [this] (const juce::File& file)
    {
        if (auto folder = file.getParentDirectory(); folder.isDirectory() && globalsServer != nullptr)
            globalsServer->SetLastImageFolder (folder.getFullPathName());
    };

    // The range test guards the value before it is used as a kind. Without a server the kind is 0,
    // so nothing is added.
    auto proceed = ! rowId.isNull() && (int) kind >= 1 && (int) kind <= 36;

    if (proceed && kind == kControlTypeImage)
    {
        // The file is asked for before the control is created, so cancelling the dialog leaves no
        // empty image control behind.
        auto path = RunOpenImageDialog (lastImageFolder, juce::translate ("dialog.selectImage"));
        proceed = path.isNotEmpty() && juce::File (path).existsAsFile();

        if (proceed)
        {
            imageFiles.add (path);
            rememberFolder (juce::File (path));
        }
    }
    else if (proceed && kind == kControlTypeAnimation)
    {
        auto request = DialogLayer::MakeFileChooser (
            juce::translate ("dialog.selectImage"),
            juce::File::isAbsolutePath (lastImageFolder) ? juce::File (lastImageFolder) : juce::File(),
            "*.jpg;*.jpeg;*.png;*.svg;*.gif", false);
        request.multipleFiles = true; // each picked image becomes a frame
        auto answer = DialogLayer::ShowModal (request);

        for (auto& file : answer.files)
            imageFiles.add (file.getFullPathName());

        proceed = ! imageFiles.isEmpty();

        if (proceed)
            rememberFolder (answer.files.getFirst());
    }

    // The drag's picture (or a chooser) may hold the focus until the window takes it back.
    auto* focusedBefore = juce::Component::getCurrentlyFocusedComponent();
    // Read after the choosers have closed and before AddControl runs, so it describes the focus as
    // it was before the new control arrived.
    const bool windowFocused =
        focusedBefore != nullptr && focusedBefore->getTopLevelComponent() == getTopLevelComponent();

    if (proceed)
        added = AddControl (kind, details.localPosition, true, nullptr, true, true, true);

    if (added != nullptr)
    {
        if (auto* c = added->component)
        {
            c->setWantsKeyboardFocus (true);
            droppedControlFocus.Grab (*c, windowFocused);
        }

        addedIsBackground = IsBackground (added);

        if (auto* image = dynamic_cast<CEditableImage*> (added))
        {
            image->UpdateImageFile (imageFiles[0], true, false);
        }
        else if (auto* animation = dynamic_cast<CEditableAnimation*> (added))
        {
            auto frames = animation->GetFrames();
            auto* undo = added->GetUndoManager (false);

            for (auto& path : imageFiles)
            {
                if (! juce::File (path).existsAsFile())
                    continue;

                // A fresh id per file ties three things together: the frame node's type name, its
                // ImageUUID property and the image stored by SetAnimationImage. They must stay
                // equal for the frame to find its picture.
                juce::Uuid frameId;

                if (frames.isValid())
                {
                    juce::ValueTree frame (frameId.toString());
                    frames.appendChild (frame, undo);
                    // The counter is raised for each frame, so frames added in one drop get
                    // different values.
                    frame.setProperty (CEditableAnimation::undoSetImageBegin, ++animation->changeCounter, undo);
                    frame.setProperty (CEditableAnimation::ImageUUID, frameId.toString(), undo);
                }

                animation->SetAnimationImage (frameId.toString(), path, false);
            }

            // Listeners are told once after the whole batch, not once per frame.
            added->CallListeners ([added] (CEditableControl::Listener& l)
                                  { l.OnPropertyChanged (added, "image changed"); });
        }
    }

    // Runs even when the drop added nothing. The pending flags are then cleared while the hold is
    // still in force, before End is called.
    SetZOrderValueTreePropertiesToArrayOrder (nullptr);

    for (auto* control : controls)
        control->codeUpdatePending = false;

    held.End();

    // Comes after the hold has ended, and is skipped for a background control or when nothing was
    // added.
    if (added != nullptr && ! addedIsBackground)
        UpdateZOrderCode (globalsServer != nullptr ? globalsServer->GetModuleCodeEditor() : nullptr);
}

//==============================================================================
// Saving the selection as a control set.

void CEditableModule::SaveSelectedControlsAsSet (CEditableControl* control)
{
    // Remembered because the dialog ends later, in ApplyControlSetDialog, where this control joins
    // the set even if it isn't selected.
    controlSetSourceControl = control;

    if (controlSetDialog == nullptr)
    {
        controlSetDialog = std::make_unique<AddNewControlSet>();
        controlSetDialog->setSize (360, 200);
        controlSetDialog->globalsServer = globalsServer;
    }

    // The dialog is created once and reused, so the name from the previous use has to be emptied.
    controlSetDialog->nameEditor.setText ({}, false);
    // The unique_ptr still owns the forwarder if the launch returns null, and deletes it on
    // leaving; ownership is given up just on success.
    auto forwarder = std::make_unique<CDialogEndForwarder<CEditableModule>> (*this);

    if (LaunchModalDialogAsync (juce::translate ("dlg.controlSet"), controlSetDialog.get(), nullptr, forwarder.get(),
                                controlSetDialogID) != nullptr)
        forwarder.release(); // it deletes itself when the dialog ends
}

void CEditableModule::OnModalStateFinished (int result, juce::Uuid dialogId)
{
    // Results are matched by dialog id, and an unknown id is ignored. Most handlers receive the
    // result and judge it themselves, but the background handler gets none and the skins handler
    // is called just for result 1.
    if (dialogId == jarFilesDialogID)
        ApplyJarFilesDialog (result);
    else if (dialogId == javaFilesDialogID)
        ApplyJavaFilesDialog (result);
    else if (dialogId == extraResourcesDialogID)
        ApplyResourcesDialog (result);
    else if (dialogId == backgroundButtonID)
        ApplyBackgroundDialog();
    else if (dialogId == controlSetDialogID)
        ApplyControlSetDialog (result);
    else if (dialogId == extraSkinsDialogID && result == 1)
        ApplyExtraSkinsDialog();
}

void CEditableModule::ApplyControlSetDialog (int result)
{
    if (result != 1 || controlSetDialog == nullptr)
        return;

    auto name = controlSetDialog->nameEditor.getText();

    if (name.isEmpty() || globalsServer == nullptr)
        return;

    auto sources = selection;

    // The stored control may have been removed while the dialog was open. The contains test
    // compares pointers without following them, so a stale one is left out.
    if (controlSetSourceControl != nullptr && controls.contains (controlSetSourceControl))
        sources.addIfNotAlreadyThere (controlSetSourceControl);

    // Copies are added in z-order, not in the order of selection, so the set keeps the stacking;
    // equal positions keep their selection order.
    std::stable_sort (sources.begin(), sources.end(),
                      [this] (CEditableControl* a, CEditableControl* b)
                      { return GetZOrderPosition (a) < GetZOrderPosition (b); });

    auto set = std::make_unique<CControlSet>();
    set->setName = name;

    for (auto* source : sources)
    {
        if (! controls.contains (source))
            continue;

        auto copy =
            CControlFactory::CreateControl (globalsServer->GetKorvaleObjectStuff(), source->controlKind, globalsServer);

        if (copy == nullptr)
            continue;

        // Null undo managers keep work on the copies out of the undo history, as they belong to
        // the set and not to the module.
        copy->CopyValuesFromTree (source->controlTree, nullptr);
        copy->InitializePropertyPanelValueTree();
        // The copy starts without a position lock even if its source had one; the source's own
        // tree is untouched.
        copy->controlTree.setProperty (CEditableControl::lockPosition, false, nullptr);
        set->controls.add (copy.release());
    }

    globalsServer->AddControlSet (set.release(), true, true);
}

//==============================================================================
bool CEditableModule::ValidateInput (const juce::Identifier& key, const juce::String& text, juce::Uuid rowControlId,
                                     juce::String& messageBody, juce::String& messageTitle)
{
    // The check is delegated to the control that owns the property row. With no such control the
    // input is accepted and both message strings stay as they were.
    if (auto* control = GetControlWithID (rowControlId))
        return control->ValidateInput (key, text, rowControlId, messageBody, messageTitle);

    return true;
}
