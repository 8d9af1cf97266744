/*
 * Holds the module being designed: a live component whose settings, code and controls are mirrored
 * in value trees. The constructor fills moduleTree with defaults, derives the property panel's
 * copy from it, and only then attaches listeners and stacks the drawing layers. Afterwards work
 * arrives through callbacks: the refresh timer refills the property panel, and action messages
 * made of a keyword and an id lead to tabbing, deletion or jack conversion. Deletion changes the
 * control tree, the listeners, the selection and the links between controls together. The
 * destructor takes things down in a fixed order, with dialogs first and tree listeners last.
 */
#include "EditableModule.h"
#include "assets/ExtraJarFiles.h"
#include "assets/ExtraSkinsDlg.h"
#include "assets/NewResourcesDlg.h"
#include "assets/AddNewControlSet.h"
#include "components/KorvaleComponent.h"
#include "components/ResourceManager.h"
#include "designer_ui/PropertyPanel.h"

// Each text is the key under which a value is stored in a tree, so changing one makes values
// stored under the old text unreachable. Similar keys are distinct: width is stored as
// "CEditableModule.width" and idOldWidthField as plain "width", so one tree can hold both without
// either overwriting the other.
#define KORVALE_MODULE_ID(member, text) const juce::Identifier CEditableModule::member (text);
KORVALE_MODULE_ID (idModuleName, "CEditableModule.name")
KORVALE_MODULE_ID (className, "class name")
KORVALE_MODULE_ID (packageName, "package name")
KORVALE_MODULE_ID (manufacturer, "manufacturer")
KORVALE_MODULE_ID (moduleType, "module type")
KORVALE_MODULE_ID (widthInches, "width Inches")
KORVALE_MODULE_ID (width, "CEditableModule.width")
KORVALE_MODULE_ID (idSkin, "CEditableModule.skin")
KORVALE_MODULE_ID (skinUUID, "skin ID")
KORVALE_MODULE_ID (backgroundImageFile, "background image file")
KORVALE_MODULE_ID (backgroundImageFileName, "background file name")
KORVALE_MODULE_ID (hiResBackgroundImageFile, "hi-res background image file")
KORVALE_MODULE_ID (hiResBackgroundImageFileName, "hi-res background file name")
KORVALE_MODULE_ID (showScrewsOnBackground, "show screws")
KORVALE_MODULE_ID (useWornScrews, "use worn screws")
KORVALE_MODULE_ID (notes, "notes")
KORVALE_MODULE_ID (copyrightMessage, "copyright")
KORVALE_MODULE_ID (backgroundColor, "background color")
KORVALE_MODULE_ID (testModeModuleUUID, "test mode module UUID")
KORVALE_MODULE_ID (nextKnobID, "next knob ID")
KORVALE_MODULE_ID (nextInputJackID, "next input jack ID")
KORVALE_MODULE_ID (nextOutputJackID, "next output jack ID")
KORVALE_MODULE_ID (nextPolyInputJackID, "next poly input jack ID")
KORVALE_MODULE_ID (nextPolyOutputJackID, "next poly output jack ID")
KORVALE_MODULE_ID (nextSliderID, "next slider ID")
KORVALE_MODULE_ID (nextMIDIInputJackID, "next MIDI input jack ID")
KORVALE_MODULE_ID (nextMIDIOutputJackID, "next MIDI output jack ID")
KORVALE_MODULE_ID (nextButtonID, "next button ID")
KORVALE_MODULE_ID (nextToggleButtonID, "next toggle button ID")
KORVALE_MODULE_ID (nextListboxID, "next listbox ID")
KORVALE_MODULE_ID (nextVUMeterID, "next VU meter ID")
KORVALE_MODULE_ID (nextAnalogMeterID, "next analog VU meter ID")
KORVALE_MODULE_ID (nextScrollbarID, "next scrollbar ID")
KORVALE_MODULE_ID (nextLED_ID, "next LED ID")
KORVALE_MODULE_ID (nextCounterID, "next counter ID")
KORVALE_MODULE_ID (nextCanvasID, "next canvas ID")
KORVALE_MODULE_ID (nextSwitchID, "next switch ID")
KORVALE_MODULE_ID (nextImageID, "next image ID")
KORVALE_MODULE_ID (nextAnimationID, "next animation ID")
KORVALE_MODULE_ID (nextTextLabelID, "next text label ID")
KORVALE_MODULE_ID (nextEditableTextID, "next editable text ID")
KORVALE_MODULE_ID (idNextCurveID, "CEditableModule.idNextCurveID")
KORVALE_MODULE_ID (tabSize, "tab size")
KORVALE_MODULE_ID (useTabs, "use tabs")
KORVALE_MODULE_ID (indentClass, "indent class")
KORVALE_MODULE_ID (idCanBeBypassed, "CEditableModule.bypassable")
KORVALE_MODULE_ID (idZoomLevel, "CEditableModule.idZoomLevel")
KORVALE_MODULE_ID (idLastModuleSourceExportFile, "CEditableModule.lastModuleSourceExportFile")
KORVALE_MODULE_ID (idModuleSourceFileWriteDate, "CEditableModule.idPermanentModuleSourceFileWriteDate")
KORVALE_MODULE_ID (nextLineID, "next line ID")
KORVALE_MODULE_ID (nextRectangleID, "next rectangle ID")
KORVALE_MODULE_ID (nextEllipseID, "next ellipse ID")
KORVALE_MODULE_ID (zOrderStart, "z-order start")
KORVALE_MODULE_ID (zOrderFinish, "z-order finish")
KORVALE_MODULE_ID (testModeWindowProperties, "test mode window state")
KORVALE_MODULE_ID (idProfilerTestModeWindowProperties, "CEditableModule.idProfilerTestModeWindowProperties")
KORVALE_MODULE_ID (bgImageTempFile, "bg image temp file")
KORVALE_MODULE_ID (hiResBgImageTempFile, "hi-res bg image temp file")
KORVALE_MODULE_ID (backgroundUndoRedoGroupID, "module bg undo/redo group")
KORVALE_MODULE_ID (idOldModuleNameField, "name")
KORVALE_MODULE_ID (idOldWidthField, "width")
KORVALE_MODULE_ID (idOldSkinField, "skin")
#undef KORVALE_MODULE_ID

namespace
{
}

CEditableModule::CEditableModule (KorvaleObjects* objects, CGlobalsServer* server)
    : JavaModule (objects), CGlobalsClient (server)
{
    // Can call resized while the layer pointers are still null, which is why resized checks each
    // of them.
    setSize (200, 0);
    // The module listens to its own action messages; they arrive in actionListenerCallback.
    addActionListener (this);

    extraSkinsTree = juce::ValueTree ("extra skins");
    moduleTree = juce::ValueTree ("module");
    extraResourcesTree = juce::ValueTree ("extra resources");
    extraJarFilesTree = juce::ValueTree ("extra JAR files");
    extraJavaFilesTree = juce::ValueTree ("extra Java files");

    // One random id is used twice, as text in the tree and as moduleID below, so that the two
    // agree.
    auto testModeId = juce::Uuid();
    const std::initializer_list<std::pair<const juce::Identifier*, juce::var>> properties{
        { &idModuleName, juce::translate ("defaultModuleName") },
        { &className, "MyModule" },
        { &packageName, "com.mycompany.newmodule" },
        { &manufacturer, "My Company" },
        { &moduleType, defaultModuleType },
        { &widthInches, defaultWidthInches },
        { &width, 144.0 },
        { &idSkin, "default" },
        { &skinUUID, juce::String() },
        { &backgroundImageFile, juce::String() },
        { &backgroundImageFileName, juce::String() },
        { &hiResBackgroundImageFile, juce::String() },
        { &hiResBackgroundImageFileName, juce::String() },
        { &showScrewsOnBackground, false },
        { &useWornScrews, false },
        { &notes, juce::String() },
        { &copyrightMessage, juce::String() },
        { &backgroundColor, "ff231f20" },
        { &testModeModuleUUID, testModeId.toString() },
        { &nextKnobID, 1 },
        { &nextInputJackID, 1 },
        { &nextOutputJackID, 1 },
        { &nextPolyInputJackID, 1 },
        { &nextPolyOutputJackID, 1 },
        { &nextSliderID, 1 },
        { &nextMIDIInputJackID, 1 },
        { &nextMIDIOutputJackID, 1 },
        { &nextButtonID, 1 },
        { &nextToggleButtonID, 1 },
        { &nextListboxID, 1 },
        { &nextVUMeterID, 1 },
        { &nextAnalogMeterID, 1 },
        { &nextScrollbarID, 1 },
        { &nextLED_ID, 1 },
        { &nextCounterID, 1 },
        { &nextCanvasID, 1 },
        { &nextSwitchID, 1 },
        { &nextImageID, 1 },
        { &nextAnimationID, 1 },
        { &nextTextLabelID, 1 },
        { &nextEditableTextID, 1 },
        { &idNextCurveID, 1 },
        { &tabSize, 3 },
        { &useTabs, false },
        { &indentClass, false },
        { &idCanBeBypassed, false },
        { &idZoomLevel, 1.0 },
        { &idLastModuleSourceExportFile, juce::String() },
        { &idModuleSourceFileWriteDate, juce::String() },
    };

    // No undo manager is passed, so the defaults never become a step the user could undo.
    for (auto& p : properties)
        moduleTree.setProperty (*p.first, p.second, nullptr);

    moduleID = testModeId;

    // The deep copy is taken before the code and controls children are appended, so the panel's
    // tree starts with the properties alone. The extra property set next exists only on the copy,
    // which lets the two trees be told apart although this object listens to both.
    propertyPanelTree = moduleTree.createCopy();
    propertyPanelTree.setProperty (functionKey, "properties panel", nullptr);

    codeTree = juce::ValueTree ("code");
    moduleTree.appendChild (codeTree, nullptr);
    controlsTree = juce::ValueTree ("controls");
    moduleTree.appendChild (controlsTree, nullptr);

    // Listeners are attached only now, so that filling in the defaults above does not call back
    // into a half-built module.
    moduleTree.addListener (this);
    propertyPanelTree.addListener (this);
    refreshTimer.listeners.add (this);
    extraJarFilesTree.addListener (this);
    extraJavaFilesTree.addListener (this);
    extraResourcesTree.addListener (this);

    // JUCE draws later children above earlier ones, so the order of the addAndMakeVisible calls is
    // the stacking order: background, foreground, screws, and the selection rectangle on top.
    backgroundLayer = std::make_unique<CModuleLayer> ("background layer");
    foregroundLayer = std::make_unique<CModuleLayer> ("foreground layer");
    screwsLayer = std::make_unique<CScrewsLayer> ("screws layer");
    addAndMakeVisible (backgroundLayer.get());
    addAndMakeVisible (foregroundLayer.get());
    addAndMakeVisible (screwsLayer.get());
    selectionRectLayer.listeners.add (this);
    addAndMakeVisible (selectionRectLayer);

    // The width repeats the default 144.0 stored in the tree; a change to one default needs the
    // same change to the other.
    setBounds (getX(), getY(), 144, 360);

    // The designed module is no rack module: a right-click on it offers no presets, duplicate or removal.
    showsContextMenu = false;
    UpdateCustomBackgroundImage (false, false);
}

CEditableModule::~CEditableModule()
{
    // An open dialog window shows its dialog without owning it: take the dialog out and close the window.
    for (auto* dialog : { (juce::Component*) controlSetDialog.get(), (juce::Component*) extraResourcesDialog.get(),
                          (juce::Component*) extraSkinsDialog.get(), (juce::Component*) jarFilesDialog.get(),
                          (juce::Component*) javaFilesDialog.get(), (juce::Component*) backgroundDialog.get() })
        if (dialog != nullptr)
            if (auto* window = dialog->findParentComponentOfClass<juce::DialogWindow>())
            {
                window->setContentNonOwned (nullptr, false);
                window->exitModalState (0);
            }

    backgroundDialogSuspension.reset();

    // A gesture whose release never came gives its holds up while the module is still whole.
    heldGroupings.clear();
    gestureCodeHold.reset();

    // Lives to the end of the destructor, so it covers all of the teardown below and not just the
    // next call.
    const ScopedUndoSuspension quiet (globalsServer, true);
    DeleteComponents();

    selection.clear();
    controls.clear();
    currentControl = nullptr;

    // Counts down because each removal shifts the later children. The module still listens to
    // moduleTree, the parent of this tree, so every removal notifies it; selection and controls
    // are already empty by then.
    for (int i = controlsTree.getNumChildren(); --i >= 0;)
        controlsTree.removeChild (i, nullptr);

    deletedControls.clear();
    controlIndex = {};

    // Stays set for the rest of the teardown, during which the module is still registered as a
    // listener of its trees.
    ignorePropertyChanges = true;
    ClearCustomBackgroundImages (true, true);
    screwImages.clear();

    if (screwsLayer != nullptr)
        screwsLayer->DeleteScrews();

    screwsLayer.reset();

    auto* resources = globalsServer != nullptr ? globalsServer->GetResourceManager() : nullptr;
    // Background skin resources are unloaded even without a server, through the shared
    // ResourceManager instance; the art and extra-file resources below need the server's own
    // manager.
    auto* backgroundResources = resources != nullptr ? resources : ResourceManager::GetInstance();

    for (auto& id : backgroundSkinResourceIds)
        backgroundResources->UnloadResource (juce::Uuid (id));

    backgroundSkinResourceIds.clear();

    for (auto& path : backgroundTempFiles)
        juce::File (path).deleteFile();

    if (resources != nullptr)
        for (auto& id : artResourceIds)
            resources->UnloadResource (id);

    if (resources != nullptr)
    {
        // The ids exist only in the records, so the resources must be unloaded before the records
        // are removed.
        for (auto record : extraResourcesTree)
            resources->UnloadResource (juce::Uuid (record.getProperty ("extra-file UUID").toString()));

        extraResourcesTree.removeAllChildren (nullptr);
    }

    // Comes last because the steps above still change some of these trees. From here on neither
    // the timer nor the trees call into the module.
    refreshTimer.stopTimer();
    moduleTree.removeListener (this);
    propertyPanelTree.removeListener (this);
    extraJarFilesTree.removeListener (this);
    extraJavaFilesTree.removeListener (this);
    extraResourcesTree.removeListener (this);
    removeAllActionListeners();
}

//==============================================================================
void CEditableModule::OnZoomChange (float zoom)
{
    auto minZoom = globalsServer != nullptr ? globalsServer->MinZoomLevel() : 0.25f;
    auto maxZoom = globalsServer != nullptr ? globalsServer->MaxZoomLevel() : 5.0f;

    // A level outside the range is ignored, not clamped: with the fallback limits 0.25 and 5.0, a
    // zoom of 6.0 keeps the stored level, while exactly 5.0 is accepted.
    if (zoom < minZoom || zoom > maxZoom)
        return;

    moduleTree.setProperty (idZoomLevel, (double) zoom, nullptr);
}

// Delivers the code updates that controls marked as pending. Nothing is sent while the server's
// count is above zero: with two holds open, ending the first leaves 1 and returns here, and ending
// the second leaves 0 and sends them. Without a server the count is taken as zero.
void CEditableModule::EnableCodeUpdatesInternal (bool enable)
{
    if (! enable || (globalsServer != nullptr && globalsServer->GetCodeUpdateReferenceCount() > 0))
        return;

    for (auto* control : controls)
    {
        if (! control->codeUpdatePending)
            continue;

        // The pending mark is a plain flag, so however many changes were held back, the control's
        // listeners get one "control setting" notification. The flag is cleared only after they
        // have run.
        control->CallListeners ([control] (CEditableControl::Listener& l)
                                { l.OnPropertyChanged (control, "control setting"); });
        control->codeUpdatePending = false;
    }
}

int CEditableModule::GetNumControlsWithPendingCodeUpdates() const
{
    int count = 0;

    for (auto* control : controls)
        if (control->codeUpdatePending)
            ++count;

    return count;
}

//==============================================================================
void CEditableModule::resized()
{
    // Child bounds are relative to the parent, so the area starts at 0, 0 and does not use the
    // module's own position.
    auto area = juce::Rectangle<int> (0, 0, getWidth(), getHeight());

    for (auto* layer : { (juce::Component*) backgroundLayer.get(), (juce::Component*) screwsLayer.get(),
                         (juce::Component*) foregroundLayer.get(), (juce::Component*) &selectionRectLayer })
        if (layer != nullptr)
            layer->setBounds (area);
}

void CEditableModule::OnTimerTriggered (CModuleTimer* timer)
{
    if (timer != &refreshTimer)
        return;

    if (auto* panel = globalsServer != nullptr ? globalsServer->GetPropertyPanel() : nullptr)
    {
        // Emptied first, so that old rows do not stay beside the newly filled ones.
        panel->clear();
        panel->updatePropHolderLayout();
        FillPropertyPanel (panel);
    }

    // Makes the timer one-shot: without this the panel would be rebuilt at every interval. It also
    // stops when there is no panel to fill.
    refreshTimer.stopTimer();
}

bool CEditableModule::keyPressed (const juce::KeyPress& key)
{
    // With no current control, Tab selects the first one. Only the key code is compared, so
    // Shift+Tab does the same. Once a control is current, tabbing comes through the "control: tab
    // key clicked" messages instead.
    if (key.getKeyCode() == juce::KeyPress::tabKey && currentControl == nullptr && ! controls.isEmpty())
    {
        OnNewForegroundControl (controls.getFirst(), false);
        return true;
    }

    return JavaModule::keyPressed (key);
}

// Matches the message by a case-sensitive prefix and reads the rest as an id. In "Delete Control"
// followed by 32 hex digits the keyword is found at 0 and is 14 characters long, so the id starts
// at 14. The external source message carries no id and has to match whole. Unknown messages are
// ignored.
void CEditableModule::actionListenerCallback (const juce::String& message)
{
    // The id follows the keyword (which is found ignoring case) without a separator.
    auto idAfter = [&message] (const juce::String& keyword)
    { return juce::Uuid (message.substring (message.indexOfIgnoreCase (keyword) + keyword.length())); };

    // No keyword is the beginning of another, so the order of the entries does not matter and the
    // first match can end the search.
    static const std::pair<const char*, TJackConversionType> conversions[] = {
        { "Convert To Input Jack", kToInput },
        { "Convert To Output Jack", kToOutput },
        { "Convert To Poly Jack", kToPoly },
        { "Convert To Mono Jack", kToMono },
    };

    if (message.startsWith ("control: tab key clicked"))
    {
        TabToNextControl (idAfter ("control: tab key clicked"), false);
    }
    else if (message.startsWith ("control: shift+tab key clicked"))
    {
        TabToNextControl (idAfter ("control: shift+tab key clicked"), true);
    }
    else if (message == "module.externalSourceTimer")
    {
        CheckAndUpdateModuleSourceFromExternalFile();
    }
    else if (message.startsWith ("Delete Control"))
    {
        DeleteControlAndSelection (idAfter ("Delete Control"));
    }
    else
    {
        for (auto& [keyword, conversion] : conversions)
            if (message.startsWith (keyword))
            {
                ConvertJack (idAfter (keyword), conversion);
                break;
            }
    }
}

// Deletes the control with this id and then the others selected with it. With A, B and C selected
// and A's id passed in, A is removed here and B and C through DeleteControlByID.
void CEditableModule::DeleteControlAndSelection (juce::Uuid id)
{
    // This flag and the repaint count below are both put back at the end, so the method must not
    // return early; an unknown id just skips the block. The count, unlike the flag, can be raised
    // by several holders at once.
    deletingControls = true;
    ++repaintHold;

    if (auto* control = GetControlWithID (id))
    {
        // A copy, because clearing the current control or parking this one may change the
        // selection before the loop at the end uses it.
        auto selected = selection;

        if (auto* c = control->component)
            if (auto* layer = c->getParentComponent())
                layer->removeChildComponent (c);

        // Begun before the first tree change, so that the removal belongs to the named step.
        if (globalsServer != nullptr && globalsServer->CanBeginUndoTransaction())
            globalsServer->BeginUndoTransaction (control->GenerateUndoString ("delete control"));

        // Lives to the end of this block and so also spans the deletion of the other selected
        // controls.
        const ScopedTransactionGroup oneStep (globalsServer);
        // Taken as text up front, since the listeners are told only after the control's tree has
        // left controlsTree.
        auto idText = control->controlTree.getProperty (CEditableControl::UUID).toString();
        controlsTree.removeChild (control->controlTree, GetUndoManager (false));
        CallModuleListeners ([&idText] (Listener& l) { l.OnControlDeleted (idText); });

        // Done before the control is parked, so that currentControl does not go on pointing at it.
        if (control == currentControl)
            OnNewForegroundControl (nullptr, false);

        if (auto* korvale = dynamic_cast<KorvaleComponent*> (control))
            RemoveKorvaleComponent (korvale);

        // The control is handed over, not deleted here; after this its pointer is only compared,
        // never followed.
        ParkControl (control);

        // Links are stored as properties named by the other control's id text, so this finds each
        // control that still refers to the deleted one.
        for (auto* other : controls)
            if (other->linkedControlsTree.hasProperty (id.toString()))
                other->RemoveLink (id, false);

        for (auto* other : selected)
            if (other != control && controls.contains (other))
                DeleteControlByID (other->GetUUID(), true);
    }

    --repaintHold;
    // One repaint for the whole deletion, asked for after the hold is released.
    repaint();
    deletingControls = false;
}
