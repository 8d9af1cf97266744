// The library tree of the source pane: the module API's classes, enumerations and constants.
#include "APIClassDetails.h"
#include "SourcePane.h"
#include "core/StringsTable.h"

namespace
{
// Functions of the shared component table that some controls do not have.
const juce::StringArray noResizing{ "SetSize", "SetRect" };
// Names here must match the entries of the "KorvaleComponent" table, since BuildLibrary passes
// these lists to AddTree together with that table.
const juce::StringArray noSkin{ "SetSkin", "GetSkin" };
const juce::StringArray noValue{ "SetValue" };
const juce::StringArray shape{ "SetEnabled", "IsEnabled", "SetSkin", "GetSkin" };
const juce::StringArray line{ "SetEnabled", "IsEnabled", "SetSkin", "GetSkin", "SetPosition", "SetSize",
                              "SetRect",    "GetRect",   "GetX",    "GetY",    "GetWidth",    "GetHeight" };
const juce::StringArray curve{ "SetSkin", "GetSkin", "SetValue" };

// Looks up the component functions to leave out for one control. A class without an entry gives
// nullptr, meaning nothing is hidden. The result points to one of the constant arrays above, so
// the caller neither owns nor frees it.
const juce::StringArray* HiddenComponentFunctions (const juce::String& className)
{
    // Built on the first call and kept. The key comparison is exact, so a class name spelled
    // differently from the class table finds no entry and its functions stay listed.
    static const std::map<juce::String, const juce::StringArray*> hidden{
        { "KorvaleAudioJack", &noResizing },
        { "KorvaleMidiJack", &noResizing },
        { "KorvalePolyJack", &noResizing },
        { "KorvaleCanvas", &noSkin },
        { "KorvaleImage", &noSkin },
        { "KorvaleKeyboard", &noSkin },
        { "KorvaleLabel", &noSkin },
        { "KorvaleScrollbar", &noSkin },
        { "KorvaleSoundView", &noSkin },
        { "KorvaleSwitch", &noValue },
        { "KorvaleEllipse", &shape },
        { "KorvaleRectangle", &shape },
        { "KorvaleLine", &line },
        { "KorvaleCurve", &curve },
    };

    auto found = hidden.find (className);
    return found != hidden.end() ? found->second : nullptr;
}

/** How a member's tooltip key is made: "<enum>.<member>.tooltip", none, or keyPrefix + "<member>.tooltip". */
enum class TKeyForm
{
    full,
    // MakeEnumItem leaves the tooltip key empty for this form, unless an exception row supplies
    // one.
    none,
    // The prefix "cursor." turns IBeam into "cursor.IBeam.tooltip"; an empty prefix leaves the
    // member alone, as in "Jack_Connected.tooltip".
    prefixed
};

/** One enumeration of the library, in the library's order. A member's code is "<enum>.<member>"
    unless codePrefix is set, then codePrefix + "<member>". */
struct TSourceEnumRow
{
    // Serves three uses: the title of the enumeration's row, the row's own tooltip key once
    // ".tooltip" is added, and the first half of a member's default code.
    const char* name;
    // Member names parted by exactly one space. A doubled or trailing space would make an empty
    // member, and a literal continued on the next line needs its closing space, or two names run
    // together.
    const char* members;
    TKeyForm keyForm;
    // Read for the prefixed form only; the other two forms ignore it.
    const char* keyPrefix;
    // nullptr and an empty string differ here: nullptr selects "<enum>.<member>", while an empty
    // string would give the bare member name.
    const char* codePrefix;
};

// Shared by the Justification enumerations of the button, the digital counter and the label, so an
// edit changes all three. The space that ends the first literal keeps CenteredLeft and
// CenteredRight apart.
const char* const justifications =
    "Left Right HorizCentered Top Bottom VertCentered HorizJustified Centered CenteredLeft "
    "CenteredRight CenteredTop CenteredBottom TopLeft TopRight BottomLeft BottomRight";

// clang-format off
const TSourceEnumRow sourceEnums[] = {
    // name                                      members                                                                                      key form           key prefix          code prefix
    { "ADSREnvelope.ENV_STAGE",                  "ADSR_Stage_Off ADSR_Stage_Attack ADSR_Stage_Attack_Hold ADSR_Stage_Decay ADSR_Stage_Sustain ADSR_Stage_Release", TKeyForm::full, nullptr, nullptr },
    { "BiQuadFilter.FilterType",                 "PEAKINGEQ LOWSHELF HIGHSHELF LOWPASS HIGHPASS BANDPASS NOTCH",                                 TKeyForm::full,     nullptr,            nullptr },
    { "Jack.JackType",                           "JackType_AudioInput JackType_AudioOutput JackType_MidiInput JackType_MidiOutput",             TKeyForm::prefixed, "",                 "JackType." },
    { "KorvaleButton.Justification",             justifications,                                                                                TKeyForm::none,     nullptr,            nullptr },
    { "KorvaleButton.ButtonState",               "Normal Hover Pushed Disabled",                                                                TKeyForm::none,     nullptr,            nullptr },
    { "KorvaleCurve.ControlPt1EditType",         "BothXAndYEditable XMirrorsY YMirrorsX",                                                       TKeyForm::full,     nullptr,            nullptr },
    { "KorvaleCurve.CurveType",                  "Cubic Quadratic",                                                                             TKeyForm::full,     nullptr,            nullptr },
    { "KorvaleCurve.MouseState",                 "Normal Hover Pushed Disabled ALL_Mouse_States",                                               TKeyForm::full,     nullptr,            nullptr },
    { "KorvaleDigitalCounter.Flags",             "None Top TopLeft TopRight Center BottomLeft BottomRight Bottom",                              TKeyForm::none,     nullptr,            nullptr },
    { "KorvaleDigitalCounter.Justification",     justifications,                                                                                TKeyForm::none,     nullptr,            nullptr },
    { "KorvaleImage.AnimationMode",              "Forward Backward ForwardAndBack BackAndForth",                                                TKeyForm::prefixed, "AnimationMode.",   nullptr },
    { "KorvaleKeyboard.KeyboardOrientation",     "Horizontal VerticalLeft VerticalRight",                                                       TKeyForm::full,     nullptr,            nullptr },
    { "KorvaleLabel.Justification",              justifications,                                                                                TKeyForm::none,     nullptr,            nullptr },
    { "KorvaleModule.IOPanelPolyValues",         "IOPanel_PolyPitch IOPanel_PolyGate IOPanel_PolyVelocity",                                     TKeyForm::prefixed, "",                 "IOPanelValues." },
    { "KorvaleModule.IOPanelValues",             "IOPanel_Pitch IOPanel_Gate IOPanel_Trigger IOPanel_Velocity IOPanel_Aftertouch IOPanel_Sustain "
                                                 "IOPanel_Bend IOPanel_ModWheel IOPanel_Play IOPanel_Stop IOPanel_Sync IOPanel_PlayGate",       TKeyForm::prefixed, "",                 "IOPanelValues." },
    { "KorvaleModule.MessageBoxType",            "NoIcon QuestionIcon WarningIcon InfoIcon",                                                    TKeyForm::prefixed, "",                 "MessageBoxType." },
    { "KorvaleModule.ModuleNotifications",       "Jack_Connected Jack_Disconnected Knob_Changed Slider_Changed Button_Changed Switch_Changed "
                                                 "GUI_Update_Timer Named_Timer Canvas_Painting Canvas_Painted SoundPlayback_Start SoundPlayback_End "
                                                 "Control_DragStart Control_DragOn Control_DragOff Control_DragEnd Label_Changed Scrollbar_Position "
                                                 "PolyVoices_Changed File_Dropped Preset_Loading_Start Preset_Loading_Finish Variation_Loading_Start "
                                                 "Variation_Loading_Finish Tempo_Changed Randomized VariationListChanged Object_MouseMove "
                                                 "Object_MouseLeave Object_LeftButtonDown Object_LeftButtonUp Object_RightButtonDown "
                                                 "Object_RightButtonUp Object_LeftButtonDoubleClick Key_Press Reset Keyboard_NoteOn Keyboard_NoteOff",
                                                                                                                                                TKeyForm::prefixed, "",                 "ModuleNotifications." },
    { "KorvaleModule.MouseCursorTypes",          "Parent Normal Busy IBeam Crosshair Copying PointingHand DraggingHand ResizeLeftRight ResizeUpDown "
                                                 "ResizeLeftRightUpDown ResizeLeftEdge ResizeRightEdge ResizeTopEdge ResizeBottomEdge ResizeTopLeft "
                                                 "ResizeTopRight ResizeBottomLeft ResizeBottomRight CustomCursor",                              TKeyForm::prefixed, "cursor.",          nullptr },
};

/** Members whose key or code do not follow their enumeration's form (empty: the form holds). */
struct TSourceEnumException { const char* enumName; const char* member; const char* tooltipKey; const char* code; };

// A row applies when both names match. VariationListChanged first gets
// "VariationListChanged.tooltip" from its form, then this table swaps the key, while its code
// stays "ModuleNotifications.VariationListChanged".
const TSourceEnumException enumExceptions[] = {
    { "KorvaleModule.ModuleNotifications", "VariationListChanged", "SnapshotListChanged.tooltip", "" },
    { "KorvaleModule.MouseCursorTypes",    "CustomCursor",         "",                            "KorvaleModule.MouseCursorTypes.CustomCustor" },
};

/** The constants of the values group: name, declaration, tooltip key, code. */
const char* const valueConstants[][4] = {
    { "SampleRate",   "double Values.SampleRate",   "Values.SampleRate",   "Values.SampleRate" },
    { "MsPerSample",  "double Values.MsPerSample",  "Values.MsPerSample",  "Values.MsPerSample" },
    { "SamplesPerMs", "double Values.SamplesPerMs", "Values.SamplesPerMs", "Values.SamplesPerMs" },
    { "PI",           "double Values.PI",           "Values.PI",           "Values.PI" },
    { "HALF_PI",      "double Values.HALF_PI",      "Values.HALF_PI",      "Values.HALF_PI" },
};
// clang-format on

TSourceEnumItem MakeEnumItem (const TSourceEnumRow& row, const juce::String& member)
{
    // Held as a juce::String so that + joins text and the comparisons below compare characters
    // rather than pointers.
    const juce::String name (row.name);
    // Cubic of KorvaleCurve.CurveType has no code prefix and becomes
    // "KorvaleCurve.CurveType.Cubic"; IOPanel_PolyPitch has one and becomes
    // "IOPanelValues.IOPanel_PolyPitch", without its own enumeration's name.
    TSourceEnumItem item{ member, {}, row.codePrefix != nullptr ? row.codePrefix + member : name + "." + member };

    // Hover of KorvaleCurve.MouseState gets "KorvaleCurve.MouseState.Hover.tooltip". With
    // TKeyForm::none neither branch runs.
    if (row.keyForm == TKeyForm::full)
        item.tooltipKey = name + "." + member + ".tooltip";
    else if (row.keyForm == TKeyForm::prefixed)
        item.tooltipKey = juce::String (row.keyPrefix) + member + ".tooltip";

    // Runs after the form has filled the item, so an exception wins over it. The loop does not
    // stop at a match: of two rows for the same member, the later one would count.
    for (auto& e : enumExceptions)
    {
        if (name != e.enumName || member != e.member)
            continue;

        // Key and code are tested separately, so a row can replace one and leave the other as the
        // form made it.
        if (juce::String (e.tooltipKey).isNotEmpty())
            item.tooltipKey = e.tooltipKey;

        if (juce::String (e.code).isNotEmpty())
            item.code = e.code;
    }

    return item;
}
} // namespace

// Adds one closed top-level group to the library and returns it, so that the caller can fill it.
// functionsPane is used without a test; BuildLibrary checks it before the first call. The root
// item owns the new item, so the returned pointer must not be deleted.
CValueTreeItem* CSourcePane::MakeLibraryGroup (const juce::String& nameKey, const juce::String& tooltipKey)
{
    auto& library = functionsPane->GetLibraryArea();
    // The key is also passed as the second argument, and the same is done for the tooltip.
    auto* item = new CValueTreeItem (CLibraryPane::createTree (CStringsTable::Translate (nameKey, nameKey)), &library);
    item->SetTooltip (CStringsTable::Translate (tooltipKey, tooltipKey));
    item->setOpen (false);
    library.GetRootItem()->addSubItem (item);
    return item;
}

// Fills the library from top to bottom: KorvaleSystem, KorvaleModule, then the groups for
// controls, GUI helpers, audio processing, enumerations and values. It only appends, so it expects
// a library root that holds none of these yet. The order of the calls is the order of the rows.
void CSourcePane::BuildLibrary()
{
    if (functionsPane == nullptr)
        return;

    // Every row's tooltip is translated: the keys are found by hash, not one by one.
    const CStringsTable::ScopedIndex strings;
    auto& library = functionsPane->GetLibraryArea();
    auto* root = library.GetRootItem();
    auto& api = CAPIClassDetails::GetInstance();
    // Fetched once and lent by address to every control's AddTree call below.
    const auto component = api.GetFunctionTable ("KorvaleComponent");

    // Adds one class row with its functions. Only a row of the controls branch also gets the
    // shared component table and its list of hidden functions; other classes pass nullptr for
    // both.
    const auto addClass = [&] (CValueTreeItem* parent, const TAPIClassRow& row, const juce::String& prefix)
    {
        // A local of the lambda, so the address passed to AddTree is valid only until this call
        // returns.
        const auto table = api.GetFunctionTable (row.className);
        const auto control = row.branch == TAPIBranch::controls;
        // Empty for the two root classes; a class inside a group passes its own name.
        const auto parentName = row.branch == TAPIBranch::root ? juce::String() : juce::String (row.className);
        library.AddTree (parent, row.className, &table, control ? &component : nullptr,
                         CStringsTable::Translate (row.tooltipKey, row.tooltipKey), prefix, parentName,
                         control ? HiddenComponentFunctions (row.className) : nullptr);
    };

    // Walks the whole class table for each group, so classes keep the table's order within their
    // group. A class whose branch is not asked for here, and which is not one of the root classes
    // below, gets no row.
    const auto addBranch = [&] (TAPIBranch branch, CValueTreeItem* group)
    {
        for (auto& row : CAPIClassDetails::GetClassTable())
            if (row.branch == branch)
                addClass (group, row, {});
    };

    // The system's functions are called through the class; the module's are the module's own.
    for (auto* rootClass : { "KorvaleSystem", "KorvaleModule" })
        for (auto& row : CAPIClassDetails::GetClassTable())
            if (juce::String (row.className) == rootClass)
                addClass (root, row, juce::String (rootClass) == "KorvaleSystem" ? "KorvaleSystem" : "");

    // The group has to exist before addBranch runs, because its item is the parent of the class
    // rows. The pane keeps the pointer in a member, as it does for the groups that follow.
    functionsPane->controlsItem = MakeLibraryGroup ("tree.controls", "controls.tooltip");
    addBranch (TAPIBranch::controls, functionsPane->controlsItem);
    functionsPane->guiHelpersItem = MakeLibraryGroup ("tree.guiHelpers", "guihelpers.tootlip");
    addBranch (TAPIBranch::guiHelpers, functionsPane->guiHelpersItem);
    functionsPane->audioProcessingItem = MakeLibraryGroup ("tree.audioProc", "audioProc.tooltip");
    addBranch (TAPIBranch::audioProcessing, functionsPane->audioProcessingItem);

    functionsPane->enumsItem = MakeLibraryGroup ("tree.enums", "enums.tooltip");

    for (auto& row : sourceEnums)
    {
        // Owns the items for one pass of the loop. AddEnumTree receives plain pointers to them,
        // and they are deleted when the pass ends.
        juce::OwnedArray<TSourceEnumItem> members;

        // No quote characters are given, so the split depends on spaces alone.
        for (auto& member : juce::StringArray::fromTokens (row.members, " ", {}))
            members.add (new TSourceEnumItem (MakeEnumItem (row, member)));

        // The enumeration's own key is its name plus ".tooltip" whatever its key form says; the
        // form governs the members only.
        functionsPane->AddEnumTree (functionsPane->enumsItem, row.name, juce::String (row.name) + ".tooltip",
                                    juce::Array<TSourceEnumItem*> (members.begin(), members.size()));
    }

    functionsPane->valuesItem = MakeLibraryGroup ("tree.values", "values.tooltip");
    // A juce::ValueTree is a handle to shared data, so children appended to this copy show up in
    // the group's own node.
    auto valuesNode = functionsPane->valuesItem->GetNode();

    for (auto& constant : valueConstants)
    {
        auto node = CLibraryPane::createTree (constant[0]);
        // The tooltip has the declaration on its first line and the translated text below it, as
        // in "double Values.PI" followed by its description.
        node.setProperty ("tooltip",
                          juce::String (constant[1]) + "\n" + CStringsTable::Translate (constant[2], constant[2]),
                          nullptr);
        // Gives a constant's row the same item type name as the enumerations use, though it
        // belongs to the values group.
        node.setProperty ("itemType", "enum", nullptr);
        // The row shows the short name while the code is qualified: HALF_PI carries
        // "Values.HALF_PI".
        node.setProperty ("code", constant[3], nullptr);
        valuesNode.appendChild (node, nullptr);
    }

    // The functions of Values go into the same node after the constants, so they are listed below
    // them.
    const auto values = api.GetFunctionTable ("Values");
    CLibraryPane::AddItemsToTree (valuesNode, &values, nullptr, "Values", "Values", nullptr);

    // Adding children opened the groups; the library starts with every group closed.
    for (int i = 0; i < root->getNumSubItems(); ++i)
        if (auto* group = root->getSubItem (i); group != nullptr && group->isOpen())
            group->setOpen (false);
}
