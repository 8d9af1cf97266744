/*
 * Ties the Java classes of the module API to their description files and to the method lists that
 * a debugger lookup reads. A constant table gives each class its file, JNI signature and branch.
 * Load makes two passes over it: the first reads every description file into a function table, the
 * second turns those tables into records, with the component's functions added to each control.
 * GetFunctionTable then answers by class name and GetMethodSignatures by JNI signature. Function
 * tables are matched to rows by index, so both must keep the same order.
 */
#include "APIClassDetails.h"
#include "designer_ui/csvReader.h"
#include "prefs/PlatformPaths.h"

namespace
{
using B = TAPIBranch;

// clang-format off
const std::vector<TAPIClassRow> apiClassTable
{
    // class name                               description file                        tooltip key                                      JNI signature                                             branch
    { "KorvaleModule",                          "korvaleModuleAPI.csv",                 "module.API.tooltip",                            "Lkorvale/core/KorvaleModule;",                           B::root },
    { "KorvaleSystem",                          "systemAPI.csv",                        "system.API.tooltip",                            "Lkorvale/core/KorvaleSystem;",                           B::root },
    { "KorvaleComponent",                       "componentAPI.csv",                     "",                                              "Lkorvale/core/KorvaleComponent;",                        B::component },
    { "KorvaleAnalogVUMeter",                   "analogVUMeterAPI.csv",                 "analogVUMeter.API.tooltip",                     "Lkorvale/core/KorvaleAnalogVUMeter;",                    B::controls },
    { "KorvaleAudioJack",                       "jackAPI.csv",                          "jack.API.tooltip",                              "Lkorvale/core/KorvaleAudioJack;",                        B::controls },
    { "KorvaleButton",                          "buttonAPI.csv",                        "button.API.tooltip",                            "Lkorvale/core/KorvaleButton;",                           B::controls },
    { "KorvaleCanvas",                          "canvasAPI.csv",                        "canvas.API.tooltip",                            "Lkorvale/core/KorvaleCanvas;",                           B::controls },
    { "KorvaleCurve",                           "curveAPI.csv",                         "curve.API.tooltip",                             "Lkorvale/core/KorvaleCurve;",                            B::controls },
    { "KorvaleDigitalCounter",                  "digitalCounterAPI.csv",                "counter.API.tooltip",                           "Lkorvale/core/KorvaleDigitalCounter;",                   B::controls },
    { "KorvaleEllipse",                         "ellipseAPI.csv",                       "ellipse.API.tooltip",                           "Lkorvale/core/KorvaleEllipse;",                          B::controls },
    { "KorvaleImage",                           "imageAPI.csv",                         "image.API.tooltip",                             "Lkorvale/core/KorvaleImage;",                            B::controls },
    { "KorvaleKeyboard",                        "korvaleKeyboard.csv",                  "keyboard.API.tooltip",                          "Lkorvale/core/KorvaleKeyboard;",                         B::controls },
    { "KorvaleKnob",                            "knobAPI.csv",                          "knob.API.tooltip",                              "Lkorvale/core/KorvaleKnob;",                             B::controls },
    { "KorvaleLabel",                           "labelAPI.csv",                         "label.API.tooltip",                             "Lkorvale/core/KorvaleLabel;",                            B::controls },
    { "KorvaleLED",                             "ledAPI.csv",                           "led.API.tooltip",                               "Lkorvale/core/KorvaleLED;",                              B::controls },
    { "KorvaleLine",                            "lineAPI.csv",                          "line.API.tooltip",                              "Lkorvale/core/KorvaleLine;",                             B::controls },
    { "KorvaleMidiJack",                        "midiJackAPI.csv",                      "midiJack.API.tooltip",                          "Lkorvale/core/KorvaleMidiJack;",                         B::controls },
    { "KorvalePolyJack",                        "polyJackAPI.csv",                      "polyJack.API.tooltip",                          "Lkorvale/core/KorvalePolyJack;",                         B::controls },
    { "KorvaleRectangle",                       "rectangleAPI.csv",                     "rectangle.API.tooltip",                         "Lkorvale/core/KorvaleRectangle;",                        B::controls },
    { "KorvaleScrollbar",                       "scrollbarAPI.csv",                     "scrollbar.API.tooltip",                         "Lkorvale/core/KorvaleScrollbar;",                        B::controls },
    { "KorvaleSlider",                          "sliderAPI.csv",                        "slider.API.tooltip",                            "Lkorvale/core/KorvaleSlider;",                           B::controls },
    { "KorvaleSoundView",                       "korvaleSoundViewAPI.csv",              "korvaleSoundView.API.tooltip",                  "Lkorvale/core/KorvaleSoundView;",                        B::controls },
    { "KorvaleSwitch",                          "switchAPI.csv",                        "switch.API.tooltip",                            "Lkorvale/core/KorvaleSwitch;",                           B::controls },
    { "KorvaleToggle",                          "toggleButtonAPI.csv",                  "toggle.API.tooltip",                            "Lkorvale/core/KorvaleToggle;",                           B::controls },
    { "KorvaleViewport",                        "viewportAPI.csv",                      "viewport.API.tooltip",                          "Lkorvale/core/KorvaleViewport;",                         B::controls },
    { "KorvaleVUMeter",                         "vuMeterAPI.csv",                       "vuMeter.API.tooltip",                           "Lkorvale/core/KorvaleVUMeter;",                          B::controls },
    { "KorvaleCurve.CurveChangeNotification",   "curveChangeNotificationAPI.csv",       "curveChangeNotification.API.tooltip",           "Lkorvale/core/KorvaleCurve$CurveChangeNotification;",    B::guiHelpers },
    { "KorvaleKeyPressInfo",                    "korvaleKeyPressInfoAPI.csv",           "keyPress.API.tooltip",                          "Lkorvale/core/KorvaleKeyPressInfo;",                     B::guiHelpers },
    { "KorvaleMouseKeyFlags",                   "korvaleMouseKeyFlagsAPI.csv",          "keyFlags.API.tooltip",                          "Lkorvale/core/KorvaleMouseKeyFlags;",                    B::guiHelpers },
    { "AnalogOscillator",                       "analogOscillatorAPI.csv",              "analogOscillator.API.tooltip",                  "Lkorvale/sources/AnalogOscillator;",                     B::audioProcessing },
    { "DigitalOscillator",                      "digitalOscillatorAPI.csv",             "digitalOscillator.API.tooltip",                 "Lkorvale/sources/DigitalOscillator;",                    B::audioProcessing },
    { "NoiseSource",                            "noiseSourceAPI.csv",                   "noiseSource.API.tooltip",                       "Lkorvale/sources/NoiseSource;",                          B::audioProcessing },
    { "ADSREnvelope",                           "adsrAPI.csv",                          "adsrEnvelope.API.tooltip",                      "Lkorvale/controllers/ADSREnvelope;",                     B::audioProcessing },
    { "PercussionEnvelope",                     "percussionEnvelopeAPI.csv",            "percussionEnvelope.API.tooltip",                "Lkorvale/controllers/PercussionEnvelope;",               B::audioProcessing },
    { "EnvelopeFollower",                       "envelopeFollowerAPI.csv",              "envelopeFollower.API.tooltip",                  "Lkorvale/processors/EnvelopeFollower;",                  B::audioProcessing },
    { "AnalogFilter",                           "analogFilterAPI.csv",                  "analogFilter.API.tooltip",                      "Lkorvale/processors/AnalogFilter;",                      B::audioProcessing },
    { "SaturatedAnalogFilter",                  "saturatedAnalogFilterAPI.csv",         "saturatedAnalogFilter.API.tooltip",             "Lkorvale/processors/SaturatedAnalogFilter;",             B::audioProcessing },
    { "BiQuadFilter",                           "biQuadFilterAPI.csv",                  "biQuadFilter.API.tooltip",                      "Lkorvale/processors/BiQuadFilter;",                      B::audioProcessing },
    { "DelayEffect",                            "delayEffectAPI.csv",                   "delayEffect.API.tooltip",                       "Lkorvale/effects/DelayEffect;",                          B::audioProcessing },
    { "DigitalReverbEffect",                    "digitalReverbEffectAPI.csv",           "digitalReverbEffect.API.tooltip",               "Lkorvale/effects/DigitalReverbEffect;",                  B::audioProcessing },
    { "SpringReverbEffect",                     "springReverbEffectAPI.csv",            "springReverbEffect.API.tooltip",                "Lkorvale/effects/SpringReverbEffect;",                   B::audioProcessing },
    { "TubePreamp",                             "tubePreampAPI.csv",                    "tubePreamp.API.tooltip",                        "Lkorvale/processors/TubePreamp;",                        B::audioProcessing },
    { "Limiter",                                "limiterAPI.csv",                       "limiter.API.tooltip",                           "Lkorvale/processors/Limiter;",                           B::audioProcessing },
    { "Distortion",                             "distortionAPI.csv",                    "distortion.API.tooltip",                        "Lkorvale/processors/Distortion;",                        B::audioProcessing },
    { "ClockDivider",                           "clockDividerAPI.csv",                  "clockDivider.API.tooltip",                      "Lkorvale/utility/ClockDivider;",                         B::audioProcessing },
    { "SmoothValue",                            "smoothValueAPI.csv",                   "smoothValue.API.tooltip",                       "Lkorvale/utility/SmoothValue;",                          B::audioProcessing },
    { "WaveSmoother",                           "waveSmootherAPI.csv",                  "waveSmoother.API.tooltip",                      "Lkorvale/processors/WaveSmoother;",                      B::audioProcessing },
    { "KorvaleSound",                           "korvaleSoundAPI.csv",                  "korvaleSound.API.tooltip",                      "Lkorvale/core/KorvaleSound;",                            B::audioProcessing },
    { "SamplerVoice",                           "samplerVoiceAPI.csv",                  "samplerVoice.API.tooltip",                      "Lkorvale/core/SamplerVoice;",                            B::audioProcessing },
    { "SamplerVoiceProgram",                    "samplerVoiceProgramAPI.csv",           "samplerVoiceProgram.API.tooltip",               "Lkorvale/core/SamplerVoiceProgram;",                     B::audioProcessing },
    { "SamplerVoiceProgram.SampleInfo",         "samplerVoiceProgramSampleInfoAPI.csv", "samplerVoiceProgram.SampleInfo.API.tooltip",    "Lkorvale/core/SamplerVoiceProgram$SampleInfo;",          B::audioProcessing },
    { "KorvaleAudioDevice",                     "korvaleAudioDeviceAPI.csv",            "KorvaleAudioDevice.API.tooltip",                "Lkorvale/core/KorvaleAudioDevice;",                      B::audioProcessing },
    { "Values",                                 "valuesAPI.csv",                        "",                                              "Lkorvale/core/Values;",                                  B::values },
};
// clang-format on

/** The function table's type: the class name, but for the root classes and the component. */
juce::Identifier TableType (const TAPIClassRow& row)
{
    const juce::String name (row.className);

    // The two root classes share a branch, so they are told apart by name to get different types.
    // The names compared are those of the constant table: renaming a row there without changing it
    // here would let its table fall through to the plain class name.
    if (name == "KorvaleModule")
        return "module API";

    if (name == "KorvaleSystem")
        return "KorvaleSystem API";

    // The component is recognised by its branch, not its name, so any row put in that branch would
    // get this same type.
    if (row.branch == TAPIBranch::component)
        return "component API";

    return name;
}
} // namespace

CAPIClassDetails& CAPIClassDetails::GetInstance()
{
    // The initialiser runs once, on the first call, and the language makes other threads that
    // arrive meanwhile wait for it. Load finishes inside it, so no caller gets the object before
    // its tables are filled. The price is that the first call reads all the description files;
    // later calls only return the object.
    static const auto instance = []
    {
        auto loaded = std::make_unique<CAPIClassDetails>();
        loaded->Load (PlatformPaths::GetHelpFolder());
        return loaded;
    }();

    return *instance;
}

// The reference is to a constant of this file, so it does not depend on Load. A row's position
// here is also the position of its function table.
const std::vector<TAPIClassRow>& CAPIClassDetails::GetClassTable()
{
    return apiClassTable;
}

// Accepts the class name as the table spells it or the full dotted name, both matched exactly and
// with case. "KorvaleKnob" and "korvale.core.KorvaleKnob" both give "Lkorvale/core/KorvaleKnob;".
// Only the constant table is searched, so this works before anything is loaded. Other types, such
// as "int" or an array of a listed class, give an empty text.
juce::String CAPIClassDetails::GetJNISignatureOfType (const juce::String& javaType)
{
    for (auto& row : apiClassTable)
    {
        const juce::String signature (row.jniSignature);
        // Dropping the leading "L" and the closing ";" and turning "/" and "$" into dots gives the
        // name as Java source writes it. "Lkorvale/core/KorvaleCurve$CurveChangeNotification;"
        // becomes "korvale.core.KorvaleCurve.CurveChangeNotification". The nested class is
        // therefore found with a dot before its last part, not with "$", and not by
        // "CurveChangeNotification" alone.
        const auto dotted = signature.substring (1, signature.length() - 1).replaceCharacters ("/$", "..");

        if (javaType == row.className || javaType == dotted)
            return signature;
    }

    return {};
}

void CAPIClassDetails::Load (const juce::File& helpFolder)
{
    details.clear();
    classList.clear();
    functionTables.clear();

    // First pass: one function table for each row, the component's included.
    for (auto& row : apiClassTable)
    {
        juce::ValueTree table (TableType (row));
        auto file = helpFolder.getChildFile (row.descriptionFile);
        LoadOverridableFunctionsFile (file, table);
        // The table is added whatever came of reading its file. Skipping one here would shift all
        // later tables against their rows, and GetFunctionTable would hand out the functions of
        // another class.
        functionTables.add (table);
    }

    // Fetched only after the first pass, when every table is filled, so the controls get the
    // component's functions wherever its row stands. The tree is a handle to the shared data, not
    // a deep copy, and it outlives the loop below, which passes its address on.
    const auto component = GetFunctionTable ("KorvaleComponent");

    // Second pass: one record for each row, in table order. Controls such as KorvaleKnob get their
    // own functions and the component's; the root, helper, audio and value classes get only their
    // own.
    for (int i = 0; i < (int) apiClassTable.size(); ++i)
    {
        // The component itself is given an invalid tree, which iterates as empty. Its record thus
        // exists without methods: GetMethodSignatures knows the class but finds no signature under
        // it.
        auto& row = apiClassTable[(size_t) i];

        // The component's functions reach the debugger only through the controls' records.
        if (row.branch == TAPIBranch::component)
            LoadClassDebugInfoFromValueTree ({}, row.jniSignature, nullptr);
        else
            LoadClassDebugInfoFromValueTree (functionTables.getReference (i), row.jniSignature,
                                             row.branch == TAPIBranch::controls ? &component : nullptr);
    }
}

// Looks up by the class name of the constant table, not by the type of the tree: "KorvaleModule"
// finds the tree whose type is "module API", while "module API" finds nothing. The result shares
// its data with the stored table, so a change made through it shows up there as well.
juce::ValueTree CAPIClassDetails::GetFunctionTable (const juce::String& className) const
{
    // The second bound keeps the index inside functionTables when fewer tables than rows are
    // present, as before Load has run.
    for (int i = 0; i < (int) apiClassTable.size() && i < functionTables.size(); ++i)
        if (className == apiClassTable[(size_t) i].className)
            return functionTables[i];

    // An invalid tree tells an unknown or not yet loaded class from a known one whose table is
    // merely empty.
    return {};
}

// Builds one record from a class's own table and, when parentApiTree is not null, from that table
// too. Both trees are only read during the call and no pointer to them is kept. The record is
// stored even when no method comes out of it, so that the class is known to later lookups.
void CAPIClassDetails::LoadClassDebugInfoFromValueTree (const juce::ValueTree& apiTree,
                                                        const juce::String& jniSignature,
                                                        const juce::ValueTree* parentApiTree)
{
    // The record is held in details, while classList below receives just the plain pointer to it.
    // An entry of classList is therefore usable only as long as details keeps its record.
    auto* record = details.add (std::make_unique<TJDWPClassDetails>());
    record->jniName = jniSignature;

    // The class's own functions come first and the inherited ones after them, which is also the
    // order in which GetMethodSignatures returns them. Nothing here merges equal entries: a
    // function present in both tables is added from each.
    for (auto* table : { &apiTree, parentApiTree })
    {
        if (table == nullptr)
            continue;

        for (const auto& function : *table)
        {
            const auto name = function[TFunctionStorage::functionName].toString();
            const auto signature = function[TFunctionStorage::fullSignature].toString();
            const auto returnType = function[TFunctionStorage::returnType].toString();

            // A property that is absent reads as an empty text, so an incomplete entry is caught
            // here along with a blank one. Without a name it could not be looked up, and without a
            // signature there would be nothing to show. A missing return type is no reason to
            // skip.
            if (name.isEmpty() || signature.isEmpty())
                continue;

            TMethodCombinedInfo method;
            method.methodInfo.methodName = name;
            // The return type is put in front as text: "double" and "GetValue()" give "double
            // GetValue()". Without a return type the signature stands alone, with no leading
            // space.
            method.signature = returnType.isEmpty() ? signature : returnType + " " + signature;
            record->methods.add (method);
        }
    }

    // The record joins the list last, when its name and methods are complete, so a lookup that
    // takes the same lock cannot meet it half filled. The lock is held only for this step, not
    // while the tables are walked.
    const juce::ScopedLock listScope (GetClassListLock());
    classList.add (record);
}

// The result tells whether the class is known, not whether the method was found: a known class
// without such a method gives true and adds nothing. Signatures are appended, and whatever the
// caller's array already held stays in it.
bool CAPIClassDetails::GetMethodSignatures (const juce::String& classJNIName, const juce::String& methodName,
                                            juce::StringArray& signatures)
{
    // Held until the method returns, because the walk also reads the records behind the pointers,
    // while LoadClassDebugInfoFromValueTree may want to append to the list.
    const juce::ScopedLock listScope (GetClassListLock());

    for (auto* record : classList)
    {
        // The name must be in JNI form, such as "Lkorvale/core/KorvaleKnob;". A dotted or short
        // name matches no record; GetJNISignatureOfType turns those into this form.
        if (record->jniName != classJNIName)
            continue;

        // There is no stop at the first match, since overloads share a name: two functions called
        // "SetValue" with different parameters give two signatures.
        for (auto& method : record->methods)
            if (method.methodInfo.methodName == methodName && method.signature.isNotEmpty())
                signatures.add (method.signature);

        // The first record with the name settles the answer; a later one with the same name would
        // not be looked at.
        return true;
    }

    // No record carries this name, and the caller's array is unchanged.
    return false;
}
