#pragma once

#include "java/JavaModule.h"

class KorvaleLabel;
class ControlMappingManager;

/** One performance control of the panel: its knob or button, its name label, the default name
    ("Knob 3") and the name it shows. */
class PerformParameter
{
public:
    PerformParameter (juce::String defaultName, juce::String displayName, KorvaleComponent* control,
                      KorvaleLabel* label);
    virtual ~PerformParameter();

    /** Shows the new name in the label (grey while it is the default, white otherwise); with
        undo a changed name is recorded in the open transaction. */
    virtual void SetDisplayName (juce::String newName, bool withUndo);

    KorvaleLabel* label = nullptr;
    juce::WeakReference<KorvaleComponent> control;
    juce::String defaultName;
    juce::String displayName;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (PerformParameter)
    JUCE_DECLARE_NON_COPYABLE (PerformParameter)
};

/**
    The built-in performance panel of a host's patch: a strip of knobs and buttons, each with an
    editable name label, which the user maps onto controls of other modules. Every value change
    of a panel knob or button goes to the control-mapping manager under the control's name.

    Its Java side is the shipped class com/zorrelaudio/performer/Performer, which names its knobs
    "Knob 1".. and its buttons "Button 1".. with labels "knobText<N>" and "buttonText<N>". Only a
    cabinet manager made with its built-in cabinets creates one. Message thread.
*/
class PerformPanelModule : public JavaModule,
                           public juce::Slider::Listener,
                           public juce::Button::Listener,
                           public juce::Label::Listener
{
public:
    /** Which performance controls a list takes. */
    enum TPPM_Control_Type
    {
        kNone = 0,
        kKnobs = 1,
        kButtons = 2,
        kAll = 3
    };

    explicit PerformPanelModule (KorvaleObjects* objects);
    ~PerformPanelModule() override;

    static constexpr const char* javaClassName = "com/zorrelaudio/performer/Performer";
    static constexpr const char* moduleIdText = "69fb5422-5d16-4813-be73-868585dc4a57";

    /** The jar the build ships beside korvale.jar with the panel's Java class. */
    static juce::File GetPackageJarFile();

    /** The module package around the shipped jar; empty when the jar is missing. */
    static juce::MemoryBlock MakePackage();

    /** The address of the panel's page in the online user guide. */
    static juce::String GetHelpAddress();

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override {}
    bool UsesEntireCabinet() override { return true; }
    bool CanBeDeletedByUser() override { return false; }
    int getMinWidth() override { return minimumWidth; }
    bool ControllerMappingsSavedWithAppPreferences (KorvaleComponent*) override { return true; }
    bool CanBeMoved() override { return false; }
    void SetDefaultSetup() override;
    bool ShouldSaveToPresetTree() override { return true; }
    void LoadFromPresetTree (const juce::ValueTree& tree) override;
    void SaveToPresetTree (juce::ValueTree& tree) override;
    bool ShouldDoUndoRedoForControls() override { return false; }
    void DoHelp() override;
    bool IsBuiltInModule() override { return true; }

    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button* button) override;
    void labelTextChanged (juce::Label*) override {}
    void editorShown (juce::Label* label, juce::TextEditor& editor) override;
    void editorHidden (juce::Label* label, juce::TextEditor& editor) override;

    //==============================================================================
    /** Renames the performance control with that control name; with both flags a transaction
        "Edit Performance Control Name" is opened first and a changed name recorded. */
    void UpdatePerformControlName (juce::String controlName, juce::String newName, bool withUndo, bool newTransaction);

    /** The index of the first live performance control with exactly that control name, or -1. */
    int ParamIndexByControlName (juce::String controlName);

    /** The performance control whose label it is takes the text as its name. */
    void SetParamTextByLabel (KorvaleLabel* label, juce::String text, bool withUndo);

    /** Every performance control shows its default name again. */
    void ClearNames();

    /** The default name of the performance control of that control, or empty. */
    juce::String GetDefaultNameFromKorvaleComponent (KorvaleComponent* control);

    /** The control's 0-based position among the live performance controls (of its own kind with
        sameKindOnly), or -1. */
    int GetControlIndex (KorvaleComponent* control, bool sameKindOnly);

    juce::StringArray ListOfControlNames (TPPM_Control_Type type);
    juce::StringArray ListOfFriendlyControlNames (TPPM_Control_Type type);

    /** Gives the performance control its default name (with undo) and sets it to 0. */
    void ClearControl (juce::String controlName);

    /** False when no performance control has that name. */
    bool HasDefaultName (juce::String controlName);

    /** Sets the performance control's normalised value, telling Java and the listeners. */
    void SetControlValue (juce::String controlName, double normalizedValue);

    int GetNumParameters() const { return parameters.size(); }

    /** The performance control at the index, or null. */
    PerformParameter* GetParameter (int index) const { return parameters[index].get(); }

    /** Knob kind: knobs, sliders and switches; button kind: buttons and toggles. */
    static bool IsKnobKind (KorvaleComponent* control);
    static bool IsButtonKind (KorvaleComponent* control);

private:
    void CollectPerformanceControls (bool buttons);
    PerformParameter* FindByLabel (KorvaleLabel* label);
    KorvaleLabel* FindLabel (const juce::String& prefix, int number);
    ControlMappingManager* MappingManager() const;
    void ReportValue (const juce::String& controlName, double value, const juce::String& labelPrefix);

    /** The control names, or the display names, of the performance controls the type selects. */
    juce::StringArray ListNames (TPPM_Control_Type type, bool displayNames);

    juce::Image panelPicture;
    int minimumWidth = 0;
    juce::Array<juce::WeakReference<PerformParameter>> parameters;
    juce::String textBeforeEditing;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PerformPanelModule)
    JUCE_DECLARE_NON_COPYABLE (PerformPanelModule)
};
