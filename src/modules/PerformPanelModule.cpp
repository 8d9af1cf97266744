/*
 * Loads a Java-backed panel and pairs each knob or button that has a matching name label with a
 * PerformParameter. Slider and button events go to the mapping manager under the component's name,
 * which is why collecting the controls also copies that name onto the JUCE component. Names typed
 * by the user, learned from a mapping, read from a preset or reset all end in
 * PerformParameter::SetDisplayName, which keeps label, colour and stored name in step. The
 * parameters must be collected before names are cleared or a preset is loaded, since both work
 * through that list.
 */
#include "PerformPanelModule.h"
#include "components/KorvaleButton.h"
#include "components/KorvaleKnob.h"
#include "components/KorvaleLabel.h"
#include "components/KorvaleSlider.h"
#include "components/KorvaleSwitch.h"
#include "components/KorvaleToggle.h"
#include "core/KorvaleObjects.h"
#include "host_ui/WebBrowser.h"
#include "java/JavaEngine.h"
#include "mapping/ControlMappingManager.h"
#include "modules/ModuleNoteTape.h"
#include "patch/CabinetMgr.h"
#include "patch/MappingUndo.h"
#include "prefs/LogLine.h"
#include "store/KorvaleWeb.h"

namespace
{
constexpr const char* performHelpPath = "/korvale-modular-user-guide/performance-panel";
constexpr const char* renameStepName = "Edit Performance Control Name";
constexpr int performPanelWidth = 921;
constexpr int performPanelHeight = 89;
constexpr int fallbackPanelHeight = 75;

/** The panel's backdrop: a 308 x 89 tile of dark anodised metal with fine horizontal grain. */
juce::Image MakePerformPanelPicture()
{
    juce::Image tile (juce::Image::RGB, 308, 89, true);
    juce::Graphics g (tile);
    const juce::Colour base (0xff23272e);
    g.fillAll (base);
    // The fixed seed gives the same grain each time the tile is made. A row has one colour over
    // its full width, so copies laid side by side join without a visible seam.
    juce::Random random (3);

    for (int y = 0; y < tile.getHeight(); ++y)
    {
        g.setColour (base.brighter (0.12f * random.nextFloat()));
        g.fillRect (0, y, tile.getWidth(), 1);
    }

    return tile;
}
} // namespace

//==============================================================================
PerformParameter::PerformParameter (juce::String defaultNameToUse, juce::String displayNameToUse,
                                    KorvaleComponent* controlToUse, KorvaleLabel* labelToUse)
    : label (labelToUse), control (controlToUse), defaultName (defaultNameToUse), displayName (displayNameToUse)
{
}

PerformParameter::~PerformParameter()
{
    // Holders of weak references, such as the panel's parameters array, read null from here on
    // instead of a dangling pointer.
    masterReference.clear();
}

// The undo record has to be made before the label is written, because the old name is read from
// the label itself. Nothing is recorded when the text is unchanged, when the control is gone, or
// during an undo or redo, where JUCE rejects a nested perform. The name is applied in all of these
// cases.
void PerformParameter::SetDisplayName (juce::String newName, bool withUndo)
{
    auto* target = control.get();

    if (withUndo && target != nullptr && label != nullptr && label->getText() != newName)
    {
        auto* objects = target->korvaleObjects;

        if (objects != nullptr && objects->cabinetMgr != nullptr &&
            ! objects->cabinetMgr->undoManager.isPerformingUndoRedo())
            objects->cabinetMgr->undoManager.perform (
                new PerformancePanelUndo (objects, label->getText(), newName, defaultName));
    }

    if (label != nullptr)
    {
        label->SetZeText (newName, false);
        // The colour depends on the text alone: with the default "Knob 3", typing "Knob 3" back in
        // turns the label grey again.
        label->setColour (juce::Label::textColourId,
                          newName == defaultName ? juce::Colours::grey : juce::Colours::white);
    }

    displayName = newName;
}

//==============================================================================
PerformPanelModule::PerformPanelModule (KorvaleObjects* objects) : JavaModule (objects)
{
    isBuiltInClass = true;

    auto package = MakePackage();
    // The stream reads the block without copying it, so package must stay alive until Load has
    // returned.
    juce::MemoryInputStream stream (package, false);
    const bool loaded = package.getSize() > 0 && Load (&stream);
    WriteLogLine ("PerformPanelModule::Load returns " + juce::String (loaded ? "1" : "0"));

    // Set after Load, and also when Load failed, so the panel has this fixed id whatever the
    // package held.
    moduleID = juce::Uuid (moduleIdText);
    minimumWidth = getWidth();

    // Without a Java object there are no parameters and no backdrop: name look-ups then give -1 or
    // null, and paint draws only the background art.
    if (javaObject == nullptr)
        return;

    // Knobs are collected before buttons, and GetControlIndex and the name lists follow this
    // order.
    CollectPerformanceControls (false);
    CollectPerformanceControls (true);
    panelPicture = MakePerformPanelPicture();

    if (panelHeight == 0)
        setBounds (getX(), getY(), minimumWidth, fallbackPanelHeight);

    // Comes last because it resets the names of the parameters collected above. During
    // construction this virtual call reaches this class's own version.
    SetDefaultSetup();
}

PerformPanelModule::~PerformPanelModule()
{
    // JUCE components hold plain pointers to their listeners, so the panel has to take itself off
    // every control that still exists before it goes.
    for (auto& reference : components)
    {
        if (auto* c = reference.get())
        {
            if (auto* slider = dynamic_cast<juce::Slider*> (c->component))
                slider->removeListener (this);
            else if (auto* button = dynamic_cast<juce::Button*> (c->component))
                button->removeListener (this);
            else if (auto* label = dynamic_cast<juce::Label*> (c->component))
                label->removeListener (this);
        }
    }

    // The array holds only weak references, so its entries are not freed by clearing it. They are
    // deleted here by hand, and an entry already gone reads as null, which delete ignores.
    for (auto& reference : parameters)
        delete reference.get();

    parameters.clear();
    masterReference.clear();
}

// Makes one pass over the components for a single kind of control. The pass for knobs also
// registers the panel with the labels; the pass for buttons skips them. A control becomes a
// parameter only if its numbered label exists, but the listener is added before that test, so a
// control without a label still reports its values.
void PerformPanelModule::CollectPerformanceControls (bool buttons)
{
    for (auto& reference : components)
    {
        auto* c = reference.get();

        if (c == nullptr || c == this)
            continue;

        if (! buttons)
        {
            if (auto* label = dynamic_cast<juce::Label*> (c->component))
            {
                label->addListener (this);
                label->setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
                continue;
            }
        }

        juce::String labelPrefix, defaultPrefix;

        if (auto* slider = dynamic_cast<juce::Slider*> (c->component); slider != nullptr && ! buttons)
        {
            slider->addListener (this);
            labelPrefix = "knobText";
            defaultPrefix = TRANS ("Knob");
        }
        else if (auto* button = dynamic_cast<juce::Button*> (c->component); button != nullptr && buttons)
        {
            button->addListener (this);
            labelPrefix = "buttonText";
            defaultPrefix = TRANS ("Button");
        }
        else
        {
            continue;
        }

        // The listener callbacks see only the JUCE component and take the control's name from it,
        // so the two names must agree.
        c->component->setName (c->name);
        const int number = c->name.getTrailingIntValue();

        // A knob may be numbered 0 (a name without digits); a button must be numbered from 1.
        if (number < (buttons ? 1 : 0))
            continue;

        // The trailing number links control and label: "Knob 3" gives 3, which looks up
        // "knobText3" and makes the default name "Knob 3" where "Knob" is not translated.
        auto* label = FindLabel (labelPrefix, number);

        if (label == nullptr)
            continue;

        const auto defaultName = defaultPrefix + " " + juce::String (number);
        parameters.add (new PerformParameter (defaultName, defaultName, c, label));
    }
}

KorvaleLabel* PerformPanelModule::FindLabel (const juce::String& prefix, int number)
{
    auto found = GetKorvaleComponentByName (prefix + juce::String (number));
    return found != nullptr ? dynamic_cast<KorvaleLabel*> (found->component) : nullptr;
}

// Gives null when there is no cabinet manager or it has no mapping manager, so callers test the
// result before using it.
ControlMappingManager* PerformPanelModule::MappingManager() const
{
    if (korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr)
        return korvaleObjects->cabinetMgr->mappingManager.get();

    return nullptr;
}

juce::File PerformPanelModule::GetPackageJarFile()
{
    return juce::File (JavaEngine::GetJarFilePath()).getChildFile ("Performer.jar");
}

juce::MemoryBlock PerformPanelModule::MakePackage()
{
    return MakeShippedPackage (GetPackageJarFile(), "The performance panel", javaClassName, performPanelWidth,
                               performPanelHeight, juce::ValueTree ("resourceLookup"));
}

juce::String PerformPanelModule::GetHelpAddress()
{
    // The help path starts with a slash, so slashes at the end of the base address are trimmed to
    // leave just one at the join.
    return KorvaleWeb::GetInstance()->storeBaseAddress.trimCharactersAtEnd ("/") + performHelpPath;
}

void PerformPanelModule::DoHelp()
{
    WebBrowser::Open (GetHelpAddress());
}

void PerformPanelModule::paint (juce::Graphics& g)
{
    if (panelPicture.isValid())
    {
        // The tiling is anchored at the panel's origin rather than at the clip, so the grain stays
        // in place when only part of the panel is repainted.
        g.setTiledImageFill (panelPicture, 0, 0, 1.0f);
        g.fillRect (g.getClipBounds());
    }

    art.background.Paint (g, StateImage::stateNormal);
}

//==============================================================================
void PerformPanelModule::ReportValue (const juce::String& controlName, double value, const juce::String& labelPrefix)
{
    auto* manager = MappingManager();

    if (manager == nullptr)
        return;

    KorvaleLabel* label = nullptr;

    // The learn flag is read before the manager receives the value, so the decision to rename does
    // not depend on what that call does to the flag.
    if (manager->learnMode)
        label = FindLabel (labelPrefix, controlName.getTrailingIntValue());

    manager->OnSoftwarePerformanceControl (controlName, value);

    // The mapping is looked up after the value has been handed over, so one made by that call is
    // found too. The label then takes the name of the mapped control, recorded in whichever undo
    // transaction is open.
    if (label != nullptr)
        if (auto* mapping = manager->GetMappingForPerformanceControl (controlName))
            if (auto* target = mapping->GetKorvaleComponent())
                SetParamTextByLabel (label, target->name, true);
}

void PerformPanelModule::sliderValueChanged (juce::Slider* slider)
{
    const double minimum = slider->getMinimum();
    const double maximum = slider->getMaximum();
    // Scales the value to 0..1: in a range of 20 to 60, a value of 30 gives (30 - 20) / (60 - 20)
    // = 0.25. If the maximum is not above the minimum, top equals the minimum and the level is 0,
    // which avoids a division by zero.
    const double top = minimum < maximum ? maximum : minimum;
    const double level = top != minimum ? (slider->getValue() - minimum) / (top - minimum) : 0.0;
    ReportValue (slider->getName(), level, "knobText");
}

void PerformPanelModule::buttonClicked (juce::Button* button)
{
    ReportValue (button->getName(), 0.0, "buttonText");
}

void PerformPanelModule::buttonStateChanged (juce::Button* button)
{
    if (button->getState() != juce::Button::buttonDown || dynamic_cast<KorvaleButton*> (button) == nullptr)
        return;

    // The press sends 1 and the click in buttonClicked sends 0. This goes straight to the manager
    // rather than through ReportValue, so the press itself never renames a label.
    if (auto* manager = MappingManager())
        manager->OnSoftwarePerformanceControl (button->getName(), 1.0);
}

//==============================================================================
void PerformPanelModule::editorShown (juce::Label* label, juce::TextEditor&)
{
    // Kept so that editorHidden can tell a real change from an editor that was opened and closed
    // with the same text.
    textBeforeEditing = label->getText();
}

void PerformPanelModule::editorHidden (juce::Label* label, juce::TextEditor& editor)
{
    if (korvaleObjects == nullptr)
        return;

    const auto newText = editor.getText();

    if (newText == textBeforeEditing)
        return;

    // A label that is not a KorvaleLabel, or that belongs to no parameter, gives null here and its
    // edit is not treated as a rename.
    auto* parameter = FindByLabel (dynamic_cast<KorvaleLabel*> (label));

    if (parameter == nullptr || parameter->control.get() == nullptr)
        return;

    // The rename below records the change from the name shown before the edit.
    label->setText (parameter->displayName, juce::dontSendNotification);
    // Typing counts as a step of its own, so it opens a new transaction, unlike a rename made
    // while learning.
    UpdatePerformControlName (parameter->control->name, newText, true, true);
}

void PerformPanelModule::UpdatePerformControlName (juce::String controlName, juce::String newName, bool withUndo,
                                                   bool newTransaction)
{
    auto* parameter = GetParameter (ParamIndexByControlName (controlName));

    if (parameter == nullptr)
        return;

    // The transaction has to be opened before SetDisplayName, which adds its record to whichever
    // one is current.
    if (withUndo && newTransaction && korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr)
        korvaleObjects->cabinetMgr->undoManager.beginNewTransaction (renameStepName);

    parameter->SetDisplayName (newName, withUndo);

    // The control's own display name keeps both parts: "Knob 3" renamed to "Cutoff" becomes "Knob
    // 3 (Cutoff)", while a new name equal to the control's name leaves plain "Knob 3".
    if (auto* control = parameter->control.get())
        control->SetDisplayName (control->name != newName ? control->name + " (" + newName + ")" : control->name);
}

//==============================================================================
int PerformPanelModule::ParamIndexByControlName (juce::String controlName)
{
    for (int i = 0; i < parameters.size(); ++i)
        if (auto* parameter = parameters[i].get())
            if (auto* control = parameter->control.get(); control != nullptr && control->name == controlName)
                return i;

    // Callers may pass -1 straight to GetParameter: a JUCE array returns an empty element for an
    // index out of range, which reads as null.
    return -1;
}

PerformParameter* PerformPanelModule::FindByLabel (KorvaleLabel* label)
{
    if (label == nullptr)
        return nullptr;

    for (auto& reference : parameters)
        if (auto* parameter = reference.get(); parameter != nullptr && parameter->label == label)
            return parameter;

    return nullptr;
}

void PerformPanelModule::SetParamTextByLabel (KorvaleLabel* label, juce::String text, bool withUndo)
{
    if (auto* parameter = FindByLabel (label))
        parameter->SetDisplayName (text, withUndo);
}

// Leaves no undo record, so it suits resetting and loading, where the names are replaced as a
// whole.
void PerformPanelModule::ClearNames()
{
    for (auto& reference : parameters)
        if (auto* parameter = reference.get())
            parameter->SetDisplayName (parameter->defaultName, false);
}

juce::String PerformPanelModule::GetDefaultNameFromKorvaleComponent (KorvaleComponent* control)
{
    for (auto& reference : parameters)
        if (auto* parameter = reference.get(); parameter != nullptr && parameter->control.get() == control)
            return parameter->defaultName;

    return {};
}

bool PerformPanelModule::IsKnobKind (KorvaleComponent* control)
{
    auto* c = control != nullptr ? control->component : nullptr;
    return dynamic_cast<KorvaleKnob*> (c) != nullptr || dynamic_cast<KorvaleSlider*> (c) != nullptr ||
           dynamic_cast<KorvaleSwitch*> (c) != nullptr;
}

bool PerformPanelModule::IsButtonKind (KorvaleComponent* control)
{
    auto* c = control != nullptr ? control->component : nullptr;
    return dynamic_cast<KorvaleButton*> (c) != nullptr;
}

// With sameKindOnly only the kind of the given control is counted. For Knob 1, Knob 2, Button 1 in
// the list, Button 1 has index 2 over both kinds and index 0 among buttons. A null control, or one
// of neither kind, matches nothing and gives -1.
int PerformPanelModule::GetControlIndex (KorvaleComponent* control, bool sameKindOnly)
{
    const bool knob = IsKnobKind (control);
    const bool button = IsButtonKind (control);
    const bool countKnobs = ! sameKindOnly || knob || ! button;
    const bool countButtons = ! sameKindOnly || button || ! knob;
    int counter = -1;

    for (auto& reference : parameters)
    {
        auto* parameter = reference.get();
        auto* c = parameter != nullptr ? parameter->control.get() : nullptr;

        if (c == nullptr)
            continue;

        if ((countKnobs && IsKnobKind (c)) || (countButtons && IsButtonKind (c)))
        {
            ++counter;

            if (c == control)
                return counter;
        }
    }

    return -1;
}

// Names come in the order of the parameters, and parameters whose control is gone are left out.
// kAll takes a control without testing its kind, and kNone gives an empty list.
juce::StringArray PerformPanelModule::ListNames (TPPM_Control_Type type, bool displayNames)
{
    juce::StringArray names;

    for (auto& reference : parameters)
        if (auto* parameter = reference.get())
            if (auto* c = parameter->control.get())
                if ((type == kAll) || (type == kKnobs && IsKnobKind (c)) || (type == kButtons && IsButtonKind (c)))
                    names.add (displayNames ? parameter->displayName : c->name);

    return names;
}

juce::StringArray PerformPanelModule::ListOfControlNames (TPPM_Control_Type type)
{
    return ListNames (type, false);
}

juce::StringArray PerformPanelModule::ListOfFriendlyControlNames (TPPM_Control_Type type)
{
    return ListNames (type, true);
}

void PerformPanelModule::ClearControl (juce::String controlName)
{
    auto* parameter = GetParameter (ParamIndexByControlName (controlName));

    if (parameter == nullptr)
        return;

    UpdatePerformControlName (parameter->defaultName, parameter->defaultName, true, true);

    // The value is reset in addition to the name; it is not part of the rename's undo record.
    if (auto* control = parameter->control.get())
        control->SetComponentNormalized (0.0, true, true, true);
}

bool PerformPanelModule::HasDefaultName (juce::String controlName)
{
    auto* parameter = GetParameter (ParamIndexByControlName (controlName));
    // Compares the stored texts, so a default name typed in by hand counts as default as well.
    return parameter != nullptr && parameter->displayName == parameter->defaultName;
}

void PerformPanelModule::SetControlValue (juce::String controlName, double normalizedValue)
{
    if (auto* parameter = GetParameter (ParamIndexByControlName (controlName)))
        if (auto* control = parameter->control.get())
            control->SetComponentNormalized (normalizedValue, true, true, true);
}

//==============================================================================
void PerformPanelModule::SetDefaultSetup()
{
    for (auto& reference : components)
        if (auto* c = reference.get(); c != nullptr && c != this)
            c->SetComponentNormalized (0.0, true, true, true);

    if (auto* manager = MappingManager())
        manager->ClearAutomationParamsForModule (serialID, false);

    ClearNames();

    // Removing from the end keeps the indices still to be visited valid.
    for (int i = labels.size(); --i >= 0;)
        labels.remove (i);
}

// Writes two properties for each parameter, both named after its label component: "knobText3"
// holds the name shown and "knobText3-value" the control's normalised value. The value is left out
// if the control no longer exists.
void PerformPanelModule::SaveToPresetTree (juce::ValueTree& tree)
{
    auto* variations = GetSnapshotManager();
    const bool savingVariation = variations != nullptr && variations->isSavingSnapshot;
    auto* manager = MappingManager();

    for (auto& reference : components)
    {
        auto* label = reference.get() != nullptr ? dynamic_cast<KorvaleLabel*> (reference->component) : nullptr;
        auto* parameter = FindByLabel (label);

        // Also covers a component that is gone: its label is null, FindByLabel then returns null,
        // and the reference is not used below.
        if (parameter == nullptr)
            continue;

        // A snapshot takes in only controls that are mapped to something; a full save takes them
        // all.
        if (savingVariation &&
            (manager == nullptr || ! manager->IsPerformanceControlControllingAnything (parameter->defaultName)))
            continue;

        const auto& propertyName = reference->name;
        tree.setProperty (propertyName, label->getText(), nullptr);

        if (auto* control = parameter->control.get())
            tree.setProperty (propertyName + "-value", control->GetComponentNormalizedValue(), nullptr);
    }

    SaveLabelsToPresetTree (tree);
}

// Has two modes. A normal load resets the names, then reads names, values and note labels. While a
// snapshot is being applied only the values are read, so names and note labels stay as they are.
void PerformPanelModule::LoadFromPresetTree (const juce::ValueTree& tree)
{
    auto* variations = GetSnapshotManager();
    const bool applying = variations != nullptr && variations->isLoadingSnapshot;

    if (! applying)
        ClearNames();

    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto propertyName = tree.getPropertyName (i).toString();
        auto found = GetKorvaleComponentByName (propertyName);
        auto* label = found != nullptr ? dynamic_cast<KorvaleLabel*> (found->component) : nullptr;

        // Properties that don't name a label component are passed over here; a value is fetched
        // below through its label's name.
        if (label == nullptr)
            continue;

        if (! applying)
            SetParamTextByLabel (label, tree.getProperty (propertyName).toString(), false);

        const juce::Identifier valueName (propertyName + "-value");

        // With no stored value the control keeps its present position.
        if (! tree.hasProperty (valueName))
            continue;

        const double value = tree.getProperty (valueName);

        // A negative number is outside the normalised range and is ignored, leaving the control
        // untouched.
        if (value >= 0.0)
            if (auto* parameter = FindByLabel (label))
                if (auto* control = parameter->control.get())
                    control->SetComponentNormalized (value, true, true, true);
    }

    if (applying)
        return;

    auto notes = tree.getChildWithName ("Module_Notes");

    for (int i = 0; i < notes.getNumChildren(); ++i)
    {
        auto state = notes.getChild (i);
        // Each saved child makes one new label, which starts with an empty text and then takes its
        // state from the node.
        auto* note = labels.add (new ModuleNoteTape (this, {}));
        addAndMakeVisible (note);
        note->LoadFromPresetTree (state);
    }
}
