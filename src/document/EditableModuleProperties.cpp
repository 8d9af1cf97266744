/*
 * Builds the rows of a module's property panel and keeps two value trees in step:
 * propertyPanelTree, which the rows edit, and moduleTree, which holds the document's values. A
 * panel edit arrives in valueTreePropertyChanged, is checked where its key needs it, and is
 * written to moduleTree, as an undo step unless undo is suspended. A change of moduleTree, undo
 * and redo included, takes the other branch, which copies the value to the panel with its listener
 * detached and then tells the module listeners. The remaining code fills overlay choosers,
 * registers extra files as resources and swaps the skins of controls.
 */
#include "EditableModule.h"
#include "PackageTextPropertyComponent.h"
#include "components/KorvResource.h"
#include "components/KorvaleComponent.h"
#include "components/ResourceManager.h"
#include "components/SkinObj.h"
#include "designer_controls/EditableButton.h"
#include "designer_ui/BooleanPropertyComponent.h"
#include "designer_ui/ChoicePropertyComponent.h"
#include "designer_ui/mdUtilities.h"
#include "host_ui/DialogLayer.h"

namespace
{
// These strings are the property names under which a record keeps its id, file name, kind and
// bytes. Changing one would make values already stored under it unreachable.
const juce::Identifier extraFileID ("extra-file UUID");
const juce::Identifier extraFileName ("extra-file file name");
const juce::Identifier extraFileResType ("extra-file restype");
const juce::Identifier extraFileBuffer ("extra-file buffer");

/** The item a button chooses to pick its overlay from a file. */
const juce::Uuid browseOverlayID ("c4713c75-0991-41b6-b94c-a1d575f85cc2");

// The title is passed as a translation key and translated here, while the body must arrive
// translated, because callers fill in placeholders such as %NAME% first.
void ShowWarning (const juce::String& titleKey, const juce::String& body)
{
    DialogLayer::ShowModal (DialogLayer::MakeMessageBox (DialogLayer::Icon::warning, juce::translate (titleKey), body,
                                                         { juce::translate ("OK") }));
}

} // namespace

//==============================================================================
const juce::StringArray& CEditableModule::GetModuleTypeKeys()
{
    // Entry i here is the label for entry i of GetModuleTypeValues, and FillPropertyPanel pairs
    // the two by index using the size of this list. Index 5, for example, joins
    // "moduleType.filter" to "ModuleType.ModuleType_Filters". Adding, removing or moving an entry
    // has to be done in both lists at the same position.
    static const juce::StringArray keys{ "moduleType.controller",  "moduleType.CVProcessor", "moduleType.Drums",
                                         "moduleType.effect",      "moduleType.envGen",      "moduleType.filter",
                                         "moduleType.instruments", "moduleType.io",          "moduleType.logic",
                                         "moduleType.metering",    "moduleType.MIDI",        "moduleType.mixers",
                                         "moduleType.osc",         "moduleType.polyUtility", "moduleType.processor",
                                         "moduleType.sequencers",  "moduleType.source",      "moduleType.switch",
                                         "moduleType.utility",     "moduleType.visual" };
    return keys;
}

const juce::StringArray& CEditableModule::GetModuleTypeValues()
{
    // These texts are what the moduleType property stores, whereas the keys only label them. An
    // entry that is reworded no longer matches modules that hold the old text.
    static const juce::StringArray values{ "ModuleType.ModuleType_Controller",
                                           "ModuleType.ModuleType_CVProcessors",
                                           "ModuleType.ModuleType_Drums",
                                           "ModuleType.ModuleType_Effect",
                                           "ModuleType.ModuleType_EnvelopeGenerators",
                                           "ModuleType.ModuleType_Filters",
                                           "ModuleType.ModuleType_Instruments",
                                           "ModuleType.ModuleType_IO",
                                           "ModuleType.ModuleType_Logic",
                                           "ModuleType.ModuleType_Metering",
                                           "ModuleType.ModuleType_MIDI",
                                           "ModuleType.ModuleType_Mixers",
                                           "ModuleType.ModuleType_Oscillators",
                                           "ModuleType.ModuleType_PolyphonicUtilities",
                                           "ModuleType.ModuleType_Processor",
                                           "ModuleType.ModuleType_Sequencers",
                                           "ModuleType.ModuleType_Source",
                                           "ModuleType.ModuleType_Switches",
                                           "ModuleType.ModuleType_Utility",
                                           "ModuleType.ModuleType_Visualizers" };
    return values;
}

// Fills two parallel arrays with the widths from 0.2 to 30.0 inches in steps of 0.2. That gives 4
// entries below one inch, 5 for each whole inch from 1 to 29, and one for 30.0, so 150 in all.
// Earlier contents of both arrays are dropped.
void CEditableModule::GetModuleWidthChoices (juce::StringArray& displayTexts, juce::Array<juce::var>& storedValues)
{
    static const double tenthsTable[] = { 0.0, 0.2, 0.4, 0.6, 0.8 };
    displayTexts.clear();
    storedValues.clear();

    for (int i = 0; i <= 30; ++i)
    {
        for (int k = 0; k < 5; ++k)
        {
            // The tenths digit is kept as an integer so that the stored text is joined from two
            // integers, as in "3.4", and never depends on how a double is printed.
            // GetWidthInPixelsFromWidthInInches splits that text at the dot again.
            const int t = 2 * k;

            // A width of 0.0 is not offered, so the first choice is 0.2.
            if (i == 0 && t == 0)
                continue;

            // The list ends at exactly 30.0 inches, which is 30 * 72 = 2160 pixels, the upper
            // limit that GetWidthInPixelsFromWidthInInches clamps to.
            if (i == 30 && t > 0)
                break;

            const double d = (double) i + tenthsTable[k];
            const auto stored = juce::String (i) + "." + juce::String (t);
            // The fraction is cut off, not rounded, just as when the stored text is parsed, so the
            // label shows the width the module will really get: 3.4 inches is 244.8, shown as 244.
            const auto pixels = (int) (d * 72.0);
            // Rounding is needed here because 0.2 has no exact binary form: 0.6 / 0.2 comes out
            // slightly below 3, and a plain cast would give 2. For 3.4 inches the result is 17.
            const auto units = (int) std::nearbyint (d / 0.2);

            storedValues.add (stored);
            displayTexts.add (stored + " " + juce::translate ("inches") + " (" + juce::String (pixels) + " " +
                              juce::translate ("pixels") + ", " + juce::String (units) + "HP)");
        }
    }
}

void CEditableModule::FillPropertyPanel (CPropertyPanel* panel)
{
    if (panel == nullptr)
        return;

    const auto packageCharacters =
        juce::String ("_.0123456789abcdefghijklmnopqrstuvwxyz") + "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    auto* recordingUndo = GetUndoManager (false);
    // The returned Value refers to the property itself, so a row that changes it writes straight
    // into propertyPanelTree and sets off valueTreePropertyChanged.
    auto value = [this] (const juce::Identifier& key, juce::UndoManager* undo = nullptr)
    { return propertyPanelTree.getPropertyAsValue (key, undo); };

    juce::Array<CPropertyComponentBase*> rows;

    rows.add (new CTextPropertyComponent (value (idModuleName), juce::translate ("props.moduleName"), 1, 512, {}, false,
                                          true, juce::translate ("props.tooltip.moduleName"), {}));
    rows.add (new CTextPropertyComponent (value (className), juce::translate ("props.moduleClassName"), 1, 512, {},
                                          false, true, juce::translate ("props.tooltip.moduleClassName"), {}));
    rows.add (new CPackageTextPropertyComponent (value (packageName), juce::translate ("props.packageName"),
                                                 juce::translate ("props.tooltip.packageName"), packageCharacters));

    juce::StringArray typeTexts;
    juce::Array<juce::var> typeValues;

    // Both arrays grow in the same pass so that the translated text at an index stays with the
    // value stored for it.
    for (int i = 0; i < GetModuleTypeKeys().size(); ++i)
    {
        typeTexts.add (juce::translate (GetModuleTypeKeys()[i]));
        typeValues.add (GetModuleTypeValues()[i]);
    }

    rows.add (new CChoicePropertyComponent (value (moduleType), juce::translate ("props.moduleType"), typeTexts,
                                            typeValues, juce::translate ("props.tooltip.moduleType")));

    juce::StringArray widthTexts;
    juce::Array<juce::var> widthValues;
    GetModuleWidthChoices (widthTexts, widthValues);
    rows.add (new CChoicePropertyComponent (value (widthInches), juce::translate ("props.moduleWidth"), widthTexts,
                                            widthValues, juce::translate ("props.tooltip.moduleWidth")));

    // These rows are bound to no property. Each carries the Uuid of its button and has the module
    // as its listener, and they join the panel in the order of the calls below.
    auto addButton = [this, &rows] (const char* labelKey, const char* tooltipKey, const char* buttonKey, juce::Uuid id)
    {
        auto* row = new CNotifierButtonPropertyComponent (
            juce::translate (labelKey), false, juce::translate (buttonKey), id, juce::translate (tooltipKey));
        row->addListener (this);
        rows.add (row);
    };

    addButton ("module.bg", "module.tooltip.bg", "runModuleBGDlg", backgroundButtonID);
    addButton ("extra resources", "module.tooltip.extraResources", "runRezDlg", extraResourcesButtonID);
    addButton ("extra skins", "module.tooltip.extraSkins", "runSkinsDlg", extraSkinsButtonID);
    addButton ("jar files", "module.tooltip.jarFiles", "runJarFilesDlg", jarFilesButtonID);
    addButton ("java files", "module.tooltip.javaFiles", "runJavaFilesDlg", javaFilesButtonID);

    rows.add (new CBooleanPropertyComponent (value (idCanBeBypassed), " ", juce::translate ("props.bypassable"),
                                             juce::translate ("props.tooltip.bypassable")));
    rows.add (new CTextPropertyComponent (value (copyrightMessage, recordingUndo), juce::translate ("props.copyright"),
                                          0, 0, {}, false, true, juce::translate ("props.tooltip.copyright"), {}));
    rows.add (new CTextPropertyComponent (value (notes, recordingUndo), juce::translate ("props.notes"), 0, 0, {}, true,
                                          true, juce::translate ("module.tooltip.notes"), {}));

    panel->addSection (juce::translate ("module"), rows, true);
}

// Lists the module's own overlays with the images they were registered with, not drawn on a skin.
// The new row must be the last one in rows when this returns, because
// AddButtonOverlaysToPropertyPanel fetches it with getLast() to attach the listener.
void CEditableModule::AddFancyButtonOverlaysToPropertyPanelWithoutButtonSkins (
    juce::Array<CPropertyComponentBase*>& rows, juce::Value& value, const juce::String& label,
    const juce::String& tooltip)
{
    juce::Array<ChooserItem> items;

    // Overlays picked from a file are left out. The items point at images owned by buttonOverlays,
    // and no copy is made here.
    for (auto* overlay : buttonOverlays)
        if (overlay != nullptr && ! overlay->pickedFromFile)
            items.add ({ overlay->name, overlay->id, overlay->image.get() });

    // Both inserts go to index 0, so the later one ends up on top: "no overlay", then "browse",
    // then the overlays. "No overlay" has to stay first because the row falls back to its first
    // item when the value matches none.
    items.insert (0, { juce::translate ("props.dropdown.browse"), browseOverlayID, nullptr });
    items.insert (0, { juce::translate ("props.dropdown.noOverlay"), juce::Uuid::null(), nullptr });

    auto* row = new CChoicePropertyComponent (globalsServer, value, label, tooltip, items);

    row->ShowFirstItemForUnmatchedValue();

    rows.add (row);
}

// Records the name of a resource of any type, and for the type "overlay", in any letter case, also
// adds a button overlay. Nothing looks for an existing entry, so registering the same id or name
// again adds a second overlay beside the first.
void CEditableModule::RegisterResourceNameIDPair (const juce::String& id, const juce::String& name,
                                                  const juce::String& type, const juce::Image* image)
{
    SetRezName (id, name, type);

    if (! type.equalsIgnoreCase ("overlay"))
        return;

    auto* overlay = buttonOverlays.add (new TButtonOverlay());
    overlay->name = name;
    overlay->id = juce::Uuid (id);

    // Copying a juce::Image shares its pixels, so createCopy() is used to give the overlay pixels
    // of its own that later drawing on the caller's image cannot change.
    if (image != nullptr)
        overlay->image = std::make_unique<juce::Image> (image->createCopy());
}

// Adds one overlay chooser in one of three forms. Without a skin it is a plain text list; with a
// skin that has no thumbnails it shows the module's own overlay images; otherwise it shows
// overlays already drawn on the skin, plus the file the developer picked for this button.
void CEditableModule::AddButtonOverlaysToPropertyPanel (juce::Array<CPropertyComponentBase*>& rows, juce::Value& value,
                                                        const juce::String& label, const juce::String& tooltip,
                                                        SkinObj* skinObject, const juce::Identifier& property,
                                                        juce::Uuid selected, CListenerBase* owner)
{
    // The cast gives null when owner is null or not a button. The plain list works without a
    // button, but the steps after it read the button's kind and trees, hence the separate test
    // further down.
    auto* button = dynamic_cast<CEditableButtonBase*> (owner);

    if (skinObject == nullptr)
    {
        AddPlainButtonOverlaysToPropertyPanel (rows, value, label, tooltip, owner);
        return;
    }

    if (button == nullptr)
        return;

    const auto toggle = button->controlKind == kControlTypeToggleButton;
    auto* thumbnails =
        globalsServer != nullptr ? globalsServer->GetButtonOverlayThumbnails (*skinObject, toggle) : nullptr;

    // A null list covers both a missing globalsServer and a skin with no thumbnails. Below this
    // block globalsServer is therefore known to be set and is used without a test.
    if (thumbnails == nullptr)
    {
        AddFancyButtonOverlaysToPropertyPanelWithoutButtonSkins (rows, value, label, tooltip);

        // The helper does not know the owner, so the row it has just appended is completed here
        // with the same browse id and listener that the thumbnail row gets at the end.
        if (auto* row = dynamic_cast<CChoicePropertyComponent*> (rows.getLast()))
        {
            row->AddCustomID (browseOverlayID);
            row->addListener (owner);
        }

        return;
    }

    juce::Array<ChooserItem> items;

    // Overlays picked from a file are skipped because the one this button uses is inserted
    // separately below. Listing them here would show it twice and would also offer files picked
    // for other buttons.
    for (auto* overlay : *thumbnails)
        if (overlay != nullptr && ! overlay->pickedFromFile)
            items.add ({ overlay->name, overlay->id, overlay->image.get() });

    // Long lists offer the browse item only on the search bar.
    if (thumbnails->size() < 15)
        items.insert (0, { juce::translate ("props.dropdown.browse"), browseOverlayID, nullptr });

    // With no overlay the button is just its skin, so this item shows the thumbnail of the bare
    // skin.
    items.insert (0, { juce::translate ("props.dropdown.noOverlay"), juce::Uuid::null(),
                       globalsServer->GetThumbnailForSkin (skinObject->skinID) });

    // An image file the developer added shows third, drawn on this skin the first time it is shown.
    const auto chosen = KorvResource::IdFromText (button->propertyPanelTree.getProperty (property).toString());

    // The info is null when the chosen id belongs to no known overlay. An overlay that did not
    // come from a file needs no extra item, since the loop above has dealt with it.
    if (auto* info = globalsServer->GetButtonOverlayInfo (chosen); info != nullptr && info->pickedFromFile)
    {
        // The skin is taken from the button's own tree, so the list searched below belongs to that
        // skin, which is looked up among toggle or plain button skins according to the control's
        // kind.
        const auto skinId =
            KorvResource::IdFromText (button->controlTree.getProperty (CEditableControl::skin).toString());

        if (auto* buttonSkin = globalsServer->GetSkinByID (skinId, toggle ? "toggle" : "button"))
        {
            if (auto* list = globalsServer->GetButtonOverlayThumbnails (*buttonSkin, toggle))
            {
                const TButtonOverlay* found = nullptr;

                for (auto* overlay : *list)
                    if (overlay != nullptr && overlay->id == chosen)
                        found = overlay;

                // The thumbnail is drawn once per skin and then kept in that skin's list. Later
                // calls find it there by id and skip the drawing.
                if (found == nullptr)
                {
                    // This local overlay only describes what to draw. The thumbnail made from it
                    // is a separate object that the list keeps after this one is gone.
                    TButtonOverlay picked;
                    picked.fileName = info->fileName;
                    // juce::File expects an absolute path, so the test comes first. A path such as
                    // "/art/star.png" is shown as "star.png", and anything else falls back to the
                    // recorded name.
                    picked.name = juce::File::isAbsolutePath (info->fileName)
                                      ? juce::File (info->fileName).getFileName()
                                      : info->name;
                    picked.id = chosen;
                    picked.isUserOverlay = picked.pickedFromFile = true;

                    // The temporary button is set up with the skin before it is drawn, and it is
                    // needed only until the thumbnail has been made.
                    CEditableButton drawer (globalsServer);
                    globalsServer->InitializeTempButtonForThumbnailGeneration (*buttonSkin, &drawer);
                    // The list may be the very one that items was filled from. It holds pointers,
                    // so growing it does not move the overlays whose images items already refers
                    // to.
                    found = list->add (new TButtonOverlay (
                        globalsServer->CreateButtonOverlayThumbnail (*buttonSkin, &picked, toggle, &drawer)));
                }

                // Index 2 follows "no overlay" and "browse" in a short list. In a long list, which
                // has no browse item, it follows "no overlay" and the first overlay. If there are
                // fewer than two items, juce::Array appends instead.
                items.insert (2, { found->name, found->id, found->image.get() });
            }
        }
    }

    auto* row =
        new CChoicePropertyComponent (globalsServer, value, label, juce::translate ("props.tooltip.skin"), items);
    rows.add (row);
    row->addListener (owner);
    row->AddCustomID (browseOverlayID);

    row->ShowFirstItemForUnmatchedValue();

    // The extra button carries the property key together with the browse id. The dropdown is
    // tested on its own because it can be null while the combo box exists.
    if (auto* fancy = row->GetFancyComboBox())
    {
        fancy->AddExtraButton ({ juce::translate ("props.dropdown.browse"), browseOverlayID, true, property });

        if (fancy->dropdown != nullptr)
            fancy->dropdown->SelectItem (selected);
    }
}

// Builds the text-only chooser used when there is no skin. It takes overlays picked from a file as
// well, which the image choosers leave out, and skips those without a name. Ids are stored as text
// here, so the values of the two fixed items are converted to text too.
void CEditableModule::AddPlainButtonOverlaysToPropertyPanel (juce::Array<CPropertyComponentBase*>& rows,
                                                             juce::Value& value, const juce::String& label,
                                                             const juce::String& tooltip, CListenerBase* owner)
{
    // Name to id, a later registration of a name replacing the earlier one.
    juce::StringPairArray named (true);

    // The array ignores case in its keys, so "Star" and "star" share one entry: the first spelling
    // stays and the later id replaces the earlier one.
    for (auto* overlay : buttonOverlays)
        if (overlay != nullptr && overlay->name.isNotEmpty())
            named.set (overlay->name, overlay->id.toString());

    auto names = named.getAllKeys();
    names.sort (true);

    // The two fixed items are put in place after the names have been sorted, which keeps them on
    // top. Texts and values must stay the same length and in the same order.
    juce::StringArray texts{ juce::translate ("props.dropdown.noOverlay"), juce::translate ("props.dropdown.browse") };
    juce::Array<juce::var> values{ juce::Uuid::null().toString(), browseOverlayID.toString() };

    for (auto& name : names)
    {
        texts.add (name);
        values.add (named[name]);
    }

    auto* row = new CChoicePropertyComponent (value, label, texts, values, tooltip);

    row->ShowFirstItemForUnmatchedValue();

    row->addListener (owner);
    rows.add (row);
}

void CEditableModule::NotifyControlsOfUndoRedo (bool redo, bool starting)
{
    // A control may go while another hears of the step: each is checked before it is told.
    auto snapshot = GetControlOrder();

    for (auto* control : snapshot)
    {
        // This compares pointers and does not follow them, so it is valid even for a control that
        // was destroyed after the snapshot was taken.
        if (! controls.contains (control))
            continue;

        if (redo)
            starting ? control->OnRedoStart() : control->OnRedoEnd();
        else
            starting ? control->OnUndoStart() : control->OnUndoEnd();
    }
}

// A name can be registered under more than one type. The overlay is preferred, and the second
// lookup, made without a type, runs only if there is none. The result is a null id if both fail.
juce::Uuid CEditableModule::GetUUIDForImageFileResource (const juce::String& name)
{
    auto id = GetRezID (name, "overlay");
    return id.isNull() ? GetRezID (name, {}) : id;
}

// Returns the name given at registration, taken from the first overlay with this id, or an empty
// string when there is none.
juce::String CEditableModule::GetFileNameOfButtonOverlay (juce::Uuid id) const
{
    for (auto* overlay : buttonOverlays)
        if (overlay->id == id)
            return overlay->name;

    return {};
}

//==============================================================================
bool CEditableModule::GetWidthInPixelsFromWidthInInches (const juce::String& text, int& pixels) const
{
    // The text must be digits, one dot and digits. "12", "-1.2" and "1.2.3" are refused, and
    // pixels is then left as the caller set it.
    juce::StringArray tokens;
    tokens.addTokens (text, ".", "\"");

    if (tokens.size() != 2 || ! tokens[0].containsOnly ("0123456789") || ! tokens[1].containsOnly ("0123456789"))
        return false;

    const auto whole = tokens[0].getIntValue();
    const auto tenths = tokens[1].getIntValue();
    // The part after the dot is read as a count of tenths, which suits the one-digit form that
    // GetModuleWidthChoices stores. "12.4" becomes 12.4 * 72 = 892.8 and is cut to 892. The limits
    // 14 and 2160 match the smallest and largest choices, so "0.0" gives 14 and "45.0" gives 2160.
    pixels = juce::jlimit (14, 2160, (int) (((double) whole + (double) tenths / 10.0) * 72.0));
    return true;
}

// Writes a panel value into moduleTree as an undo step of its own. Without an undo manager it
// returns before writing, so callers that run with undo suspended set the property themselves.
void CEditableModule::GenerateUndoEvent (const juce::Identifier& key, const juce::String& transactionName,
                                         const juce::Value& value)
{
    auto* undo = GetUndoManager (false);

    if (undo == nullptr)
        return;

    // A grid value that an undo or redo replays is already part of the step being replayed.
    if (undo->isPerformingUndoRedo())
    {
        moduleTree.setProperty (key, value.getValue(), nullptr);
        return;
    }

    // The transaction is opened before the write, since the undo manager files a change under
    // whichever transaction is current when the change is made.
    globalsServer->BeginUndoTransaction (transactionName);
    moduleTree.setProperty (key, value.getValue(), undo);
}

// Copies one value from moduleTree to the panel tree and applies what depends on it, such as size,
// background or generated code. The listener is detached for the whole method; otherwise the copy
// would come back as a panel edit and be committed again. Do not add an early return, because the
// last line attaches the listener again.
void CEditableModule::ResetPropertyPaneValueTreeToValueTree (const juce::Identifier& key)
{
    propertyPanelTree.removeListener (this);
    propertyPanelTree.setProperty (key, moduleTree.getProperty (key), nullptr);

    // While a background group is open the composing is put off, and the marker that closes the
    // group does it once for everything in between.
    auto recompose = [this]
    {
        if (! backgroundGroupActive)
            UpdateCustomBackgroundImage (false, false);
    };

    if (key == widthInches)
    {
        int pixels = 0;

        // Text that does not parse leaves the size, the pixel width and the background as they
        // are.
        if (GetWidthInPixelsFromWidthInInches (moduleTree.getProperty (widthInches).toString(), pixels))
        {
            setBounds (getX(), getY(), pixels, getHeight());

            if (globalsServer != nullptr)
                globalsServer->UpdateCabinetWidth();

            propertyPanelTree.setProperty (width, pixels, nullptr);

            // The document's pixel width follows its width text, through undo and redo too.
            {
                // Only the panel tree's listener was detached above, so writing to moduleTree
                // would still re-enter valueTreePropertyChanged. The flag stops that. The write
                // takes no undo manager because the pixel width is derived from the width text.
                const juce::ScopedValueSetter<bool> quiet (ignorePropertyChanges, true);
                moduleTree.setProperty (width, pixels, nullptr);
            }

            UpdateCustomBackgroundImage (false, false);
        }
    }
    else if (key == backgroundImageFile || key == hiResBackgroundImageFile)
    {
        (key == backgroundImageFile ? normalBackgroundChanged : hiResBackgroundChanged) = true;
        recompose();
    }
    else if (key == idSkin || key == backgroundColor || key == showScrewsOnBackground || key == useWornScrews)
    {
        if (screwsLayer != nullptr)
            screwsLayer->setVisible ((bool) moduleTree.getProperty (showScrewsOnBackground));

        recompose();
    }
    else if (key == backgroundUndoRedoGroupID)
    {
        // The property serves as a marker whose value is not read: one change opens a group and
        // the next closes it. If image, colour and screws change between two markers, the
        // background is composed once, at the second. Toggling works in both directions, since an
        // undo meets the same markers in reverse order.
        const auto wasOpen = backgroundGroupActive;
        backgroundGroupActive = ! backgroundGroupActive;

        if (wasOpen)
            UpdateCustomBackgroundImage (false, false);
    }
    else if (key == zOrderStart)
    {
        // The start marker counts only during undo and the finish marker only during redo. In a
        // step that writes start before its changes and finish after them, that is the marker
        // replayed last in each direction, so the constructor code is rebuilt from the final
        // order.
        if (globalsServer != nullptr && globalsServer->IsUndoUnderway())
            RegenerateModuleConstructorCode (true);
    }
    else if (key == zOrderFinish)
    {
        if (globalsServer != nullptr && globalsServer->IsRedoUnderway())
            RegenerateModuleConstructorCode (true);
    }
    else if (key == idCanBeBypassed)
    {
        UpdateAutoGeneratedSource (nullptr, nullptr, false);
        ListModuleSectionsAgain();
    }

    // From here on panel edits are heard again. This has to be reached on every path through the
    // method.
    propertyPanelTree.addListener (this);
}

// Reads the value from moduleTree and not from the panel, so a caller must commit first or
// listeners would be told the old value. Width is announced in pixels, and not at all if its text
// does not parse. Keys without a branch here are silently ignored.
void CEditableModule::SendPropertyChangedNotification (const juce::Identifier& key)
{
    const auto text = moduleTree.getProperty (key).toString();

    if (key == widthInches)
    {
        int pixels = 0;

        if (GetWidthInPixelsFromWidthInInches (text, pixels))
            CallModuleListeners ([pixels] (Listener& l) { l.OnModuleWidthChanged (pixels); });
    }
    else if (key == idModuleName)
        CallModuleListeners ([&text] (Listener& l) { l.OnModuleNameChanged (text); });
    else if (key == packageName)
        CallModuleListeners ([&text] (Listener& l) { l.OnPackageNameChanged (text); });
    else if (key == className)
        CallModuleListeners ([&text] (Listener& l) { l.OnClassNameChanged (text); });
    else if (key == manufacturer)
        CallModuleListeners ([&text] (Listener& l) { l.OnManufacturerChanged (text); });
    else if (key == moduleType)
        CallModuleListeners ([&text] (Listener& l) { l.OnModuleTypeChanged (text); });
}

//==============================================================================
void CEditableModule::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& key)
{
    // Also a change made while the module ignores changes renames a control.
    controlIndex.OnPropertyChanged (tree, key);

    // The flag is raised around writes of derived values, such as the pixel width, that must not
    // be treated as edits.
    if (ignorePropertyChanges)
        return;

    // Both the panel tree and the document's trees report to this method. The marker in
    // functionKey tells them apart.
    const auto isGrid = tree.getProperty (functionKey).toString() == "properties panel";

    // Changes of trees inside the document (controls, records) are not the module's own.
    if (! isGrid && tree.getProperty (idModuleName) != moduleTree.getProperty (idModuleName))
        return;

    // This branch serves commits from the panel as well as undo and redo. The panel is brought up
    // to date before the listeners are told.
    if (! isGrid)
    {
        ResetPropertyPaneValueTreeToValueTree (key);
        SendPropertyChangedNotification (key);
        return;
    }

    // ValueTree compares by identity, not by content, so another tree that is also marked as a
    // properties panel is ignored here.
    if (tree != propertyPanelTree)
        return;

    const auto suspended = IsUndoSuspended();
    const auto v = propertyPanelTree.getProperty (key);

    // Both routes end in moduleTree. With undo suspended the value is written directly; otherwise
    // it goes through a named transaction. The write can re-enter this method through the document
    // branch before commit returns.
    auto commit = [this, suspended] (const juce::Identifier& k, const char* undoKey)
    {
        if (! suspended)
            GenerateUndoEvent (k, juce::translate (undoKey), propertyPanelTree.getPropertyAsValue (k, nullptr));
        else
            moduleTree.setProperty (k, propertyPanelTree.getProperty (k), nullptr);
    };

    auto recompose = [this]
    {
        if (! backgroundGroupActive)
            UpdateCustomBackgroundImage (false, false);
    };

    // The document's value is put back in the panel before the modal box opens, so the rejected
    // text is already gone behind it. While undo is suspended the value is restored without a
    // message.
    auto refuse = [this, suspended, &key] (const char* titleKey, const juce::String& body)
    {
        ResetPropertyPaneValueTreeToValueTree (key);

        if (! suspended)
            ShowWarning (titleKey, body);
    };

    if (key == widthInches)
    {
        int pixels = 0;

        if (! GetWidthInPixelsFromWidthInInches (v.toString(), pixels))
            return;

        setBounds (getX(), getY(), pixels, getHeight());

        if (globalsServer != nullptr)
            globalsServer->UpdateCabinetWidth();

        // Only a suspended change writes the pixel width at this point. In the normal case it
        // follows when the committed width text passes through
        // ResetPropertyPaneValueTreeToValueTree.
        if (suspended)
            moduleTree.setProperty (width, pixels, nullptr);

        commit (key, "module.width");
        SendPropertyChangedNotification (key);
        recompose();
    }
    else if (key == idModuleName)
    {
        // Blankness is tested on trimmed text, but the name is compared and stored as typed, outer
        // spaces included. It must also differ from the names of the module's controls.
        const auto text = v.toString();

        if (text.trim().isEmpty())
            refuse ("invalid module name title", juce::translate ("invalid module name body"));
        else if (! IsUnusedControlName (text, nullptr, true))
            refuse ("unique control name title", juce::translate ("unique control name body").replace ("%NAME%", text));
        else
        {
            commit (key, "module.name");
            SendPropertyChangedNotification (key);
        }
    }
    else if (key == packageName)
    {
        const auto text = v.toString();

        // Unlike the module and class names, a package name that fails the test is put back
        // without a message box.
        if (! IsValidPackageName (text, false, false))
        {
            ResetPropertyPaneValueTreeToValueTree (key);
            return;
        }

        commit (key, "module.packageName");
        SendPropertyChangedNotification (key);
        CallModuleListeners ([&text] (Listener& l) { l.OnPackageNameChanged (text); });
    }
    else if (key == className)
    {
        const auto text = v.toString();

        // The class name has to pass the test for Java variable names and must not collide with a
        // control's variable name.
        if (! IsValidJavaVariableName (text))
            refuse ("invalid class name title", juce::translate ("invalid class name body"));
        else if (! IsUnusedControlVariableName (text, nullptr, true))
            refuse ("unique variable name title",
                    juce::translate ("unique variable name body").replace ("%NAME%", text));
        else
        {
            commit (key, "module.className");
            SendPropertyChangedNotification (key);
        }
    }
    else if (key == manufacturer || key == moduleType)
    {
        commit (key, key == manufacturer ? "module.manufacturer" : "module.type");
        SendPropertyChangedNotification (key);
    }
    else if (key == notes || key == copyrightMessage)
    {
        commit (key, key == notes ? "module.notes" : "module.copyright");
    }
    else if (key == idSkin || key == useWornScrews)
    {
        commit (key, key == idSkin ? "module.skin" : "module.screwStyle");
        recompose();
    }
    else if (key == backgroundColor)
    {
        // The flag is set before the commit, which can already compose the background on its way
        // through the document branch. If the flag has been cleared by the time commit returns, a
        // second composing is skipped.
        backgroundColourChanged = true;
        commit (key, "module.bgColor");

        if (backgroundColourChanged)
            recompose();
    }
    else if (key == showScrewsOnBackground)
    {
        commit (key, "module.showScrews");

        // The visibility is read back from moduleTree, so this has to come after the commit.
        if (screwsLayer != nullptr)
            screwsLayer->setVisible ((bool) moduleTree.getProperty (showScrewsOnBackground));

        recompose();
    }
    else if (key == hiResBackgroundImageFile)
    {
        // The old high-resolution image is dropped before the new file is handled. If no normal
        // file is set, the normal image goes as well, so it does not outlast the earlier choice.
        hiResBackgroundImage.ClearImage();

        if (moduleTree.getProperty (backgroundImageFile).toString().isEmpty())
            normalResBackgroundImage.ClearImage();

        OnNewBackgroundFileChosen (v.toString(), true);
    }
    else if (key == backgroundUndoRedoGroupID)
    {
        // This handles a marker written to the panel tree itself. One that comes from moduleTree
        // is copied with the panel listener detached, so it toggles the state once; a second
        // toggle would cancel the first.
        const auto wasOpen = backgroundGroupActive;
        backgroundGroupActive = ! backgroundGroupActive;

        if (wasOpen)
            UpdateCustomBackgroundImage (false, false);
    }
    else if (key == zOrderStart || key == zOrderFinish)
    {
        if (globalsServer != nullptr &&
            (key == zOrderStart ? globalsServer->IsUndoUnderway() : globalsServer->IsRedoUnderway()))
            RegenerateModuleConstructorCode (true);
    }
    else if (key == idCanBeBypassed)
    {
        commit (key, "module.bypass");
        UpdateAutoGeneratedSource (nullptr, nullptr, false);
        ListModuleSectionsAgain();
    }
}

//==============================================================================
void CEditableModule::RegisterResourcesForExtraResourceItem (juce::ValueTree& record, bool refresh)
{
    // A record needs both an id and a file name. One that lacks either is passed over without an
    // error.
    const juce::Uuid id (record.getProperty (extraFileID).toString());
    const auto fileName = record.getProperty (extraFileName).toString();

    if (fileName.isEmpty() || id.isNull())
        return;

    auto* resources = globalsServer != nullptr ? globalsServer->GetResourceManager() : nullptr;

    if (resources == nullptr)
        return;

    // The refresh can replace the record's contents, so it must run before the bytes are read
    // below. The project is marked as changed only if the record was really updated.
    if (refresh && RefreshExtraFileValueTreeIfFileIsNewer (record, ProjectsFolderPath (globalsServer)))
        globalsServer->SetProjectDirty (true);

    // Kind 1 is an image and kind 5 is audio; any other number, and a record without the property,
    // counts as plain data. The resource type and the type word repeat the same choice and must be
    // changed together.
    const auto kind = (int) record.getProperty (extraFileResType, 0);
    const auto rezType = kind == 1 ? KRezImage : kind == 5 ? KRezAudio : KRezData;
    const auto typeWord = kind == 1 ? "image" : kind == 5 ? "audio" : "binary";

    // getBinaryData() returns null when the property holds something other than binary data. Null
    // or empty data ends the method before anything is registered.
    auto* bytes = record.getProperty (extraFileBuffer).getBinaryData();

    if (bytes == nullptr || bytes->getSize() == 0)
        return;

    resources->AddResource (id, rezType, bytes);
    SetRezName (id.toString(), fileName, typeWord);
    // A record may be registered again, for example after a refresh, so the id is added only if
    // the list lacks it.
    extraResourceIds.addIfNotAlreadyThere (id.toString());
}

// Updates the stored jar files from disk where the file is newer and returns how many were
// updated. It does not mark the project as changed, so the count is the caller's only sign that
// something was.
int CEditableModule::RefreshJarDataFromExternalFilesIfNewer()
{
    const auto count = extraJarFilesTree.getNumChildren();
    int refreshed = 0;

    for (int i = 0; i < count; ++i)
    {
        // A ValueTree copy refers to the same node, so refreshing this local record changes the
        // one in extraJarFilesTree.
        auto record = extraJarFilesTree.getChild (i);

        if (RefreshExtraFileValueTreeIfFileIsNewer (record, ProjectsFolderPath (globalsServer)))
            ++refreshed;
    }

    return refreshed;
}

//==============================================================================
void CEditableModule::PrepForSkinReplacement (const juce::String& skinID)
{
    // This is the first half of a pair: controls that use the skin are moved to their default
    // skin, and OnSkinReplacementComplete loads the replaced skin into them again. An empty id
    // leaves the state of an earlier call untouched.
    if (skinID.isEmpty())
        return;

    pendingSkinReplacements.clear();
    replacedSkinID = skinID;

    for (auto* control : controls)
    {
        // The ids are compared as text, so skinID must be written in the same form as the value in
        // the control's tree.
        if (control->controlTree.getProperty (CEditableControl::skin).toString() != skinID)
            continue;

        auto* korvale = dynamic_cast<KorvaleComponent*> (control->component);

        if (korvale == nullptr)
            continue;

        juce::Uuid defaultSkin (control->GetDefaultSkinID());
        korvale->LoadSkin (defaultSkin);
        // Only controls whose component was actually switched are remembered. These are plain
        // pointers, so the controls must still exist when OnSkinReplacementComplete runs.
        pendingSkinReplacements.add (control);
    }
}

void CEditableModule::OnSkinReplacementComplete()
{
    // Without a preceding PrepForSkinReplacement there is no id and nothing is loaded. Both
    // members are cleared at the end, so a second call has no effect.
    if (replacedSkinID.isNotEmpty())
    {
        juce::Uuid id (replacedSkinID);

        for (auto* control : pendingSkinReplacements)
            if (auto* korvale = dynamic_cast<KorvaleComponent*> (control->component))
                korvale->LoadSkin (id);
    }

    pendingSkinReplacements.clear();
    replacedSkinID.clear();
}

// Searches the built-in skins first and then the user skins, using one index for both the skin and
// its thumbnail. The result is null if there is no globalsServer or the id is in neither list.
juce::Image* CEditableModule::GetThumbnailForSkin (juce::Uuid id)
{
    if (globalsServer == nullptr)
        return nullptr;

    for (int i = 0; i < globalsServer->NumBuiltInSkins(); ++i)
        if (auto* skinObject = globalsServer->GetBuiltInSkin (i); skinObject != nullptr && skinObject->skinID == id)
            return globalsServer->GetBuiltInSkinThumbnail (i);

    for (int i = 0; i < globalsServer->NumUserSkins(); ++i)
        if (auto* skinObject = globalsServer->GetUserSkin (i); skinObject != nullptr && skinObject->skinID == id)
            return globalsServer->GetUserSkinThumbnail (i);

    return nullptr;
}

// The names are keyed by the text of Uuid::toString(), which has no dashes, so entries must be
// added with the same form.
juce::String CEditableModule::GetLocalSkinName (juce::Uuid id) const
{
    return localSkinNames[id.toString()];
}

// Points each control that uses oldID at the new skin. Controls in deletedControls are changed
// too, so one that is brought back later does not refer to the old skin.
void CEditableModule::ReplaceSkin (const juce::Uuid& oldID, const SkinObj& newSkin)
{
    const auto newText = newSkin.skinID.toString();

    // The writes below take no undo manager, and undo is suspended as well, so the
    // valueTreePropertyChanged callbacks they cause also see it as suspended. The two guards end
    // in reverse order: the group closes first, then the suspension.
    const ScopedUndoSuspension quiet (globalsServer, true);
    const ScopedTransactionGroup oneStep (globalsServer);

    // The ids are compared as Uuids and not as text, so a difference in letter case or dashes does
    // not hide a match.
    for (auto* list : { &controls, &deletedControls })
        for (auto* control : *list)
            if (juce::Uuid (control->GetSkinUUID()) == oldID)
                control->controlTree.setProperty (CEditableControl::skin, newText, nullptr);
}
