/*
 * Writes the Java source of a module into a code editor and keeps it in step with the module's
 * tree and controls. Many generated lines carry a key under "ID", and later updates find their
 * place by that key rather than by a fixed line number. What the user types lives in the editable
 * lines directly below certain keyed lines. A full rewrite therefore collects those sections,
 * empties the editor, writes the template and puts each section back under its key. Import from an
 * external file takes the same path but finds the sections by marker comments. Smaller updates
 * replace only the constructor with its InitializeControls methods, the variable declarations or
 * the skin statement.
 */
#include "EditableModule.h"

#include "core/GlobalsServer.h"
#include "code_editor/CodeEditor.h"
#include "core/BoundedText.h"
#include "designer_ui/mdUtilities.h"
#include "host_ui/DialogLayer.h"
#include "prefs/LogLine.h"

#include <sys/stat.h>
#include <unordered_map>

namespace
{
/** One overridable function of the module class as the template writes it. */
struct TModuleFunction
{
    // The Java line without its opening brace; it is written as code and, when there is a
    // description, also inside the comment block above the function.
    const char* signature;
    const char* overrideKey;
    const char* signatureKey;
    // Marks the read-only line directly above the user's code. The same text names the section in
    // LoadUserCodeFromDocument and in commentMarkers, so a change here has to be made in both, or
    // the user's code is no longer found.
    const char* preUserKey;
    const char* postUserKey;
    // Forms the marker comments of an exported file, and may differ from the keys: Destroy goes
    // with keys that begin with Shutdown.
    const char* sectionName;
    // Follows the opening marker on its line. Without marker comments a fixed text is written
    // instead and this one is not used.
    const char* openingText;
    // In the order of the source: leading and closing are read-only lines before and after the
    // user's section. Defaults and trailing are editable lines inside it, with three blank lines
    // between them, and are written only when no user code is put back.
    juce::StringArray description, leading, defaults, trailing, closing;
};

const char* const separatorLine = "//-------------------------------------------------------------------------------";

// Builds the switch statement a new Notify function starts with. The step is one level of
// indentation inside the switch; the caller adds the indentation of the function body in front of
// each line.
juce::StringArray NotifySwitch (const juce::String& step)
{
    static const char* const entries[] = {
        "Knob_Changed:   // doubleValue is the new KorvaleKnob value",
        "Slider_Changed:   // doubleValue is the new slider value",
        "Button_Changed:   // doubleValue is the new button/toggle button value",
        "Switch_Changed:   // doubleValue is the new switch value",
        "Jack_Connected:   // longValue is the new cable ID",
        "Jack_Disconnected:   // All cables have been disconnected from this jack",
        "GUI_Update_Timer:   // Called every 50ms (by default) if turned on",
        "Object_MouseMove:   // called when mouse is over an object that receives mouse notifications. 'object' "
        "parameter is a KorvaleMouseKeyFlags object.",
        "Object_MouseLeave:  // called when mouse leaves an object that receives mouse notifications. 'object' "
        "parameter is a KorvaleMouseKeyFlags object.",
        "Object_LeftButtonDown:   // called when user left-clicks on an object that receives mouse notifications. "
        "'object' parameter is a KorvaleMouseKeyFlags object.",
        "Object_LeftButtonUp:   // called when user releases left mouse button on an object that receives mouse "
        "notifications. 'object' parameter is a KorvaleMouseKeyFlags object.",
        "Object_RightButtonDown:   // called when user releases right mouse button on an object that receives mouse "
        "notifications. 'object' parameter is a KorvaleMouseKeyFlags object.",
        "Object_RightButtonUp:   // called when user right-clicks on an object that receives mouse notifications",
        "Object_LeftButtonDoubleClick: // called when user left-button double-clicks on an object that receives mouse "
        "notifications",
        "// Less common notifications:",
        "Named_Timer:   // object contains a String with the name of the timer that has fired",
        "Canvas_Painting:   // About to paint canvas.  object is a java.awt.Rectangle with painting boundaries",
        "Canvas_Painted:   // Canvas painting is complete",
        "Control_DragStart:    // A user has started dragging on a control that has been marked as draggable",
        "Control_DragOn:       // This control has been dragged over during a drag operation. object contains the "
        "dragged object",
        "Control_DragOff:      // This control has been dragged over during a drag operation. object contains the "
        "dragged object",
        "Control_DragEnd:      // A user has ended their drag on a control that has been marked as draggable",
        "Label_Changed:        // The text of an editable text control has changed",
        "SoundPlayback_Start:   // A sound has begun playback",
        "SoundPlayback_End:     // A sound has ended playback",
        "Scrollbar_Position:    // longValue is the new scrollbar position",
        "PolyVoices_Changed:    // longValue is the new number of poly voices",
        "File_Dropped:     // 'object' is a String containing the file path",
        "Preset_Loading_Start:   // called when preset loading begins",
        "Preset_Loading_Finish:  // called when preset loading finishes",
        "Variation_Loading_Start:    // sent when a variation is about to load",
        "Variation_Loading_Finish:   // sent when a variation has just finished loading",
        "Tempo_Changed:     // doubleValue is the new tempo",
        "Randomized:     // called when the module's controls get randomized",
        "VariationListChanged:   // sent when a variation gets added, deleted, or renamed, or the variations list "
        "gets reordered",
        "Key_Press:     // sent when module has keyboard focus and a key is pressed; object is a "
        "KorvaleKeyPressInfo object",
        "Reset:    // sent when the module has been reset to default settings",
        "Keyboard_NoteOn:   // sent when a note has been pressed on a KorvaleKeyboard object. longValue is the note "
        "value ( 0-127 )",
        "Keyboard_NoteOff:   // sent when a note has been released on a KorvaleKeyboard object. longValue is the "
        "note value ( 0-127 )",
        "Curve_Changed:   // sent when user has edited a curve's value. 'object' will be a "
        "KorvaleCurve.CurveChangeNotification object.",
    };

    juce::StringArray lines{ "switch( notification )", "{" };
    const int count = (int) std::size (entries);

    for (int i = 0; i < count; ++i)
    {
        juce::String entry (entries[i]);

        // An entry that is itself a comment is copied as one line. Any other becomes a case with
        // empty braces and a break, its explanation staying behind the colon on the case line.
        if (entry.startsWith ("//"))
        {
            lines.add (step + entry);
        }
        else
        {
            lines.add (step + "case " + entry);
            lines.add (step + "{");
            lines.add (step + "}");
            lines.add (step + "break;");
        }

        // Puts a blank line between entries but not between the last one and the closing brace.
        if (i < count - 1)
            lines.add ({});
    }

    lines.add ("}");
    return lines;
}

// Lists the functions in the order they appear in the source. Each entry fills TModuleFunction
// field by field, so an added or moved field has to be followed in every entry.
juce::Array<TModuleFunction> ModuleFunctions (const juce::String& step)
{
    const char* const ownCode = "   Add your own code here";
    juce::Array<TModuleFunction> functions;

    functions.add ({ "public void Initialize()",
                     "Initialize.override",
                     "Initialize.signature",
                     "Initialize.pre-user",
                     "Initialize.post-user",
                     "Initialize",
                     "   Add your own initialization code here",
                     { "Initialize will get called shortly after your module's constructor runs. You can use it to",
                       "do any initialization that the auto-generated code doesn't handle." },
                     {},
                     {},
                     {},
                     {} });
    // The call to super is a leading line: it is read-only and runs before whatever the user adds.
    functions.add ({ "public void Destroy()",
                     "Shutdown.override",
                     "Shutdown.signature",
                     "Shutdown.pre-user",
                     "Shutdown.post-user",
                     "Destroy",
                     "   Add your own module-getting-deleted code here",
                     { "Destroy will get called just before your module gets deleted. You can use it to perform any",
                       "cleanup that's not handled automatically by Java." },
                     { "super.Destroy();" },
                     {},
                     {},
                     {} });
    // The switch and the return belong to the editable part, so the user can change both, and code
    // put back from an earlier source brings its own.
    functions.add ({ "public boolean Notify( KorvaleComponent component, ModuleNotifications notification, double "
                     "doubleValue, long longValue, int x, int y, Object object )",
                     "Notify.override",
                     "Notify.signature",
                     "Notify.pre-user",
                     "Notify.post-user",
                     "Notify",
                     "   Add your own notification handling code between this line and the notify-close comment",
                     { "Notify will get called when various events occur - control values changing, timers firing, "
                       "etc." },
                     {},
                     NotifySwitch (step),
                     { "return false;" },
                     {} });
    functions.add ({ "public void ProcessSample()",
                     "ProcessSample.override",
                     "ProcessSample.Signature",
                     "ProcessSample.pre-user",
                     "ProcessSample.post-user",
                     "ProcessSample",
                     "   Add your own process-sampling code here",
                     { "ProcessSample is called once per sample. Usually it's where you read",
                       "from input jacks, process audio, and write it to your output jacks.",
                       "Since ProcesssSample gets called 48,000 times per second, offload CPU-intensive operations",
                       "to other threads when possible and avoid calling native functions." },
                     {},
                     {},
                     {},
                     {} });
    functions.add ({ "public void ProcessBypassedSample()",
                     "ProcessBypassedSample.override",
                     "ProcessBypassedSample.Signature",
                     "ProcessBypassedSample.pre-user",
                     "ProcessBypassedSample.post-user",
                     "ProcessBypassedSample",
                     ownCode,
                     { "ProcessBypassedSample gets called instead of ProcessSample when you've checked the \"Can Be "
                       "Bypassed\" box",
                       "and a user has bypassed your module. If your module processes data from input jacks and then "
                       "sends it to",
                       "output jack(s), make ProcessBypassedSample just send the data from the input jacks to the "
                       "output jacks without",
                       "processing it." },
                     {},
                     {},
                     {},
                     {} });
    functions.add ({ "public String GetTooltipText( KorvaleComponent component )",
                     "GetTooltipText.override",
                     "GetTooltipText.signature",
                     "GetTooltipText.pre-user",
                     "GetTooltipText.post-user",
                     "GetTooltipText",
                     ownCode,
                     { "Gets called when a tooltip is about to display for a control. Override it if",
                       "you want to change what the tooltip displays - if you want a knob to work in logarithmic "
                       "fashion,",
                       "for instance, you can translate the knob's current value to a log-based string and display "
                       "it here." },
                     {},
                     {},
                     { "return super.GetTooltipText( component );" },
                     {} });
    // Here the call to super is a closing line: it stands below the user's section, is read-only
    // and is written whether or not user code was put back.
    functions.add ({ "public void EditComponentValue( KorvaleComponent component, double newValue, String newText )",
                     "EditComponentValue.override",
                     "EditComponentValue.signature",
                     "EditComponentValue.pre-user",
                     "EditComponentValue.post-user",
                     "EditComponentValue",
                     ownCode,
                     { "Gets called after a user clicks on a tooltip and types in a new value for a control. Override "
                       "this if",
                       "you've changed the default tooltip display (translating a linear value to logarithmic, for "
                       "instance)",
                       "in GetTooltipText()." },
                     {},
                     {},
                     {},
                     { "super.EditComponentValue( component, newValue, newText );" } });
    functions.add ({ "public void OnUndoRedo( String undoType, double newValue, Object optionalObject )",
                     "OnUndoRedo.override",
                     "OnUndoRedo.signature",
                     "OnUndoRedo.pre-user",
                     "OnUndoRedo.post-user",
                     "OnUndoRedo",
                     ownCode,
                     { "If you've created custom undo events via calls to CreateUndoEvent, you'll need to",
                       "process them in this function when they get triggered by undo/redo actions." },
                     {},
                     {},
                     {},
                     {} });
    functions.add ({ "public byte[] GetStateInformation()",
                     "GetStateInformation.override",
                     "GetStateInformation.signature",
                     "GetStateInformation.pre-user",
                     "GetStateInformation.post-user",
                     "GetStateInformation",
                     ownCode,
                     { "Gets called when the module's state gets saved, typically when the user saves a preset with",
                       "this module in it. Korvale Modular will automatically save the states of knobs, sliders, "
                       "etc.,",
                       "but if you have any custom state information you need to save, return it from this "
                       "function." },
                     {},
                     {},
                     { "return null;" },
                     {} });
    functions.add ({ "public void SetStateInformation(byte[] stateInfo)",
                     "SetStateInformation.override",
                     "SetStateInformation.signature",
                     "SetStateInformation.pre-user",
                     "SetStateInformation.post-user",
                     "SetStateInformation",
                     ownCode,
                     { "Gets called when this module's state is getting restored, typically when a user opens a "
                       "preset with",
                       "this module in it. The stateInfo parameter will contain whatever custom data you stored in "
                       "GetStateInformation()." },
                     {},
                     {},
                     {},
                     {} });
    functions.add ({ "public byte[] GetStateInformationForVariations()",
                     "GetStateInformationorVariations.override",
                     "GetStateInformationorVariations.signature",
                     "GetStateInformationForVariations.pre-user",
                     "GetStateInformationorVariations.post-user",
                     "GetStateInformationForVariations",
                     ownCode,
                     { "Gets called when a user saves a variation with this module in it.",
                       "Korvale Modular will automatically save the states of knobs, sliders, etc.,",
                       "but if you have any custom state information you need to save, return it from this "
                       "function." },
                     {},
                     {},
                     { "return GetStateInformation();" },
                     {} });
    // The default hands the data to SetStateInformation, just as the getter above returns
    // GetStateInformation, so variations behave like presets until the user writes something else.
    functions.add ({ "public void SetStateInformationForVariations(byte[] stateInfo)",
                     "SetStateInformationForVariations.override",
                     "SetStateInformationForVariations.signature",
                     "SetStateInformationForVariations.pre-user",
                     "SetStateInformationForVariations.post-user",
                     "SetStateInformationForVariations",
                     ownCode,
                     { "Gets called when a user loads a variation with this module in it.",
                       "The stateInfo parameter will contain whatever custom data you stored in "
                       "GetStateInformationForVariations()." },
                     {},
                     { "SetStateInformation(stateInfo);" },
                     {},
                     {} });
    return functions;
}

/** Appends or inserts one read-only generated line, keyed when key is given. */
void WriteLine (CKorvaleCodeDocument& document, const juce::String& text, int index, const juce::String& key = {},
                bool readOnly = true, const juce::String& controlID = {}, const juce::String& treeType = {})
{
    // A line without a key gets no property tree, so it can't be looked up later and is only
    // reached by its position.
    if (key.isEmpty())
    {
        document.AddGeneratedLine (text, index, readOnly, {});
        return;
    }

    // Made once: a name made from text is looked up in the framework's shared pool each time.
    static const juce::Identifier idKey ("ID"), controlIdKey ("Control ID");

    // The tree's type is normally the key itself. A caller may give another type, as the last
    // InitializeControls brace does with its method name, while "ID" still holds the key.
    juce::ValueTree properties (treeType.isNotEmpty() ? treeType : key);
    properties.setProperty (idKey, key, nullptr);

    if (controlID.isNotEmpty())
        properties.setProperty (controlIdKey, controlID, nullptr);

    document.AddGeneratedLine (text, index, readOnly, std::move (properties));
}

/** Appends or inserts one read-only generated line of a control, keyed by a name made once. */
void WriteControlLine (CKorvaleCodeDocument& document, const juce::String& text, int index, const juce::Identifier& key,
                       const juce::String& controlID)
{
    static const juce::Identifier idKey ("ID"), controlIdKey ("Control ID");

    // Same layout of properties as in WriteLine, but the key arrives as a ready identifier. That
    // spares a lookup for each of the many lines a module's controls produce.
    juce::ValueTree properties (key);
    properties.setProperty (idKey, key.toString(), nullptr);

    if (controlID.isNotEmpty())
        properties.setProperty (controlIdKey, controlID, nullptr);

    document.AddGeneratedLine (text, index, true, std::move (properties));
}

/** The stored module type when it is one of the type choices; a damaged one would break the source. */
juce::String JavaModuleType (const juce::var& stored)
{
    // The type goes into the super call without quotes, so only text from the list of choices may
    // pass.
    auto text = stored.toString();
    return CEditableModule::GetModuleTypeValues().contains (text) ? text
                                                                  : juce::String (CEditableModule::defaultModuleType);
}

/** The stored width when it is a decimal number "inches.tenths"; a damaged one would break the source. */
juce::String JavaModuleWidth (const juce::var& stored)
{
    // Both halves must be digits: "3.5" splits into "3" and "5" and is kept. "3" has no second
    // half, "1.2.3" leaves "2.3", and "-1.0" has a sign, so these three give the default width.
    auto text = stored.toString();
    auto whole = text.upToFirstOccurrenceOf (".", false, false);
    auto tenths = text.fromFirstOccurrenceOf (".", false, false);
    auto isNumber = [] (const juce::String& digits)
    { return digits.isNotEmpty() && digits.containsOnly ("0123456789"); };

    return isNumber (whole) && isNumber (tenths) ? text : juce::String (CEditableModule::defaultWidthInches);
}

/** The file's modification time to the millisecond: the framework reads whole seconds only on this
    platform, and an edit in the same second as the last save or import would go unnoticed. */
juce::Time GetModificationTimeInMilliseconds (const juce::File& file)
{
    struct stat info;

    // When the system call fails, the framework's coarser time is used instead.
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return file.getLastModificationTime();

    // Seconds and nanoseconds are brought to milliseconds: 5 seconds and 250000000 nanoseconds
    // give 5000 + 250 = 5250.
    return juce::Time ((juce::int64) info.st_mtim.tv_sec * 1000 + (juce::int64) info.st_mtim.tv_nsec / 1000000);
}

bool IsForeground (const CEditableControl* control)
{
    // A control without the property counts as foreground; null does not.
    return control != nullptr && ! (bool) control->controlTree.getProperty (CEditableControl::idIsBackgroundObject);
}
} // namespace

//==============================================================================
bool AddUserCodeToEditor (CCodeEditor* editor,
                          const juce::Array<CEditableModule::TUserCodeSectionsInformation>& sections,
                          const juce::String& beginKey, int)
{
    // Appends the stored section for beginKey as editable lines and says whether there was one. On
    // false the caller writes its default lines instead. The unnamed number has no effect.
    if (editor == nullptr)
        return false;

    for (auto& section : sections)
    {
        if (section.beginCodeKey != beginKey)
            continue;

        auto& document = editor->document;

        for (int i = 0; i < section.userCode.size(); ++i)
        {
            document.AddLine (section.userCode[i], -1, false, nullptr, true);

            // Breakpoints are kept as indexes within the section, so they stay with their line
            // wherever the section lands in the new text. The line just appended is fetched as the
            // second last of the document.
            if (section.breakpointLines.contains (i))
                if (auto* line = document.getLineObject (document.getNumLines() - 2))
                    line->hasBreakpoint = true;
        }

        return true;
    }

    return false;
}

//==============================================================================
juce::String CEditableModule::GeneratePackageDeclaration() const
{
    // Without a package name the text is empty, yet the line is still written and keyed, so the
    // place for the declaration exists in the source.
    auto name = moduleTree.getProperty (packageName).toString();
    return name.isEmpty() ? juce::String() : juce::String ("package %PACKAGE_NAME%;").replace ("%PACKAGE_NAME%", name);
}

juce::String CEditableModule::GenerateClassDeclaration() const
{
    return juce::String ("public class %MODULE_NAME% extends KorvaleModule")
        .replace ("%MODULE_NAME%", moduleTree.getProperty (className).toString());
}

// Writes the whole source from top to bottom by appending, so the document should be empty
// beforehand. With sections null, or a key missing from them, the template's own starting lines
// are used. Marker comments are for a source that will be read back by
// ImportModuleSourceFromExternalFile.
void CEditableModule::AddInitialModuleSourceToEditor (CCodeEditor* editor,
                                                      juce::Array<TUserCodeSectionsInformation>* sections,
                                                      bool withMarkerComments)
{
    if (editor == nullptr)
        return;

    auto& document = editor->document;
    auto restore = [&] (const juce::String& key)
    { return sections != nullptr && AddUserCodeToEditor (editor, *sections, key, 0); };

    // The editor reacts once to the whole new text rather than to each of its lines.
    const CKorvaleCodeDocument::ScopedBulkEdit bulk (document);

    WriteLine (document, GeneratePackageDeclaration(), -1, "package");
    WriteLine (document, {}, -1);
    WriteLine (document, {}, -1, "imports start");

    for (auto* import :
         { "import korvale.controllers.*;", "import korvale.core.*;", "import korvale.core.Jack.JackType;",
           "import korvale.sources.*;", "import korvale.utility.*;", "import korvale.processors.*;",
           "import korvale.effects.*;", "import java.awt.*;" })
        WriteLine (document, import, -1);

    WriteLine (document, {}, -1, "imports start");
    WriteLine (document,
               withMarkerComments ? "//[user-imports]   Add your own imports here" : "// Add your own imports here", -1,
               "user imports");

    // A user section is the run of editable lines below its keyed line, so a new source needs some
    // blank ones to type in. With markers the section is bounded by text instead, and none are
    // added.
    if (! restore ("user imports") && ! withMarkerComments)
        for (int i = 0; i < 3; ++i)
            WriteLine (document, {}, -1, {}, false);

    if (withMarkerComments)
        WriteLine (document, "//[/user-imports]", -1);

    WriteLine (document, {}, -1);
    WriteLine (document, {}, -1);
    // The opening brace follows on a line of its own further down. That leaves room between the
    // two for the user's section, for instance an implements clause.
    WriteLine (document, GenerateClassDeclaration(), -1, "class declaration");

    if (withMarkerComments)
        WriteLine (document, "//[user-inheritance]", -1);

    if (! restore ("class declaration") && ! withMarkerComments)
        WriteLine (document, {}, -1, {}, false);

    if (withMarkerComments)
        WriteLine (document, "//[/user-inheritance]", -1);

    WriteLine (document, "{", -1, "class open bracket");
    WriteLine (document, {}, -1);

    AddModuleConstructorSourceToEditor (editor, -1);

    // One level of indentation: a tab, or as many spaces as the editor is set to. Without a
    // globals server a tab is used.
    auto step = globalsServer == nullptr ? juce::String ("\t")
                : globalsServer->IsCodeEditorUsingTabs()
                    ? juce::String ("\t")
                    : juce::String::repeatedString (" ", globalsServer->GetNumSpacesPerTab());
    // Functions are indented only when the editor is set to indent the contents of a class;
    // otherwise they start at the left edge.
    auto member = globalsServer != nullptr && globalsServer->IsCodeEditorIndentingClass() ? step : juce::String();
    auto body = globalsServer != nullptr ? globalsServer->GetCodeIndentation (1) : juce::String ("\t");
    auto bypassable = (bool) moduleTree.getProperty (idCanBeBypassed, false);

    for (auto& function : ModuleFunctions (step))
    {
        // The function is left out of a module that can't be bypassed. What the user wrote in it
        // is kept in bypassedSampleSection by UpdateAutoGeneratedSource and comes back when the
        // setting does.
        if (juce::String (function.sectionName) == "ProcessBypassedSample" && ! bypassable)
            continue;

        if (! function.description.isEmpty())
        {
            WriteLine (document, member + separatorLine, -1);
            WriteLine (document, member + "//  " + function.signature, -1);
            WriteLine (document, {}, -1);

            for (auto& line : function.description)
                WriteLine (document, member + member + "//  " + line, -1);

            WriteLine (document, member + separatorLine, -1);
        }

        // The three keys mark the annotation, the signature and, further down, the closing brace.
        WriteLine (document, member + "@Override", -1, function.overrideKey);
        WriteLine (document, member + function.signature, -1, function.signatureKey);
        WriteLine (document, member + "{", -1);

        for (auto& line : function.leading)
            WriteLine (document, body + line, -1);

        auto opening = withMarkerComments
                           ? "//[user-" + juce::String (function.sectionName) + "]" + function.openingText
                           : juce::String ("// add your own code here");
        WriteLine (document, body + opening, -1, function.preUserKey);

        // The defaults and trailing lines belong to the user's section. Writing them next to code
        // that was put back would repeat them, for example a second "return false;" in Notify.
        if (! restore (function.preUserKey))
        {
            for (auto& line : function.defaults)
                WriteLine (document, body + line, -1, {}, false);

            for (int i = 0; i < 3; ++i)
                WriteLine (document, body, -1, {}, false);

            for (auto& line : function.trailing)
                WriteLine (document, body + line, -1, {}, false);
        }

        if (withMarkerComments)
            WriteLine (document, body + "//[/user-" + function.sectionName + "]", -1);

        // Written after the closing marker and read-only, so these lines are not taken for user
        // code on the next rewrite.
        for (auto& line : function.closing)
            WriteLine (document, body + line, -1);

        WriteLine (document, member + "}", -1, function.postUserKey);
        WriteLine (document, {}, -1);
        WriteLine (document, {}, -1);
    }

    WriteLine (document, member + "// Auto-generated variables", -1, "auto-generated variables");

    // Inserted directly below the heading just written. The end line follows afterwards, so the
    // declarations come to stand between the two keyed lines.
    AddControlVariableDeclarationsToEditor (
        editor, document.GetLineNumberContainingValue ("ID", "auto-generated variables") + 1);

    // EnableCodeUpdatesAndUpdateCode clears everything between this line and the heading, so
    // nothing but declarations may be written in between.
    WriteLine (document, {}, -1, "auto-generated variables end");
    WriteLine (document, {}, -1);
    WriteLine (document,
               member + (withMarkerComments ? "//[user-code-and-variables]    Add your own variables and functions here"
                                            : "// Add your own variables and functions here"),
               -1, "user code and variables");

    // The answer is kept because the closing marker has to come before the blank lines. Unlike the
    // sections above, this one gets its blank lines with markers as well.
    auto restoredCode = restore ("user code and variables");

    if (withMarkerComments)
        WriteLine (document, member + "//[/user-code-and-variables]", -1);

    if (! restoredCode)
        for (int i = 0; i < 5; ++i)
            WriteLine (document, {}, -1, {}, false);

    WriteLine (document, "}", -1, "class closing bracket");
    WriteLine (document, {}, -1);
    document.AddLine (" ", document.getNumLines(), true, nullptr, false);
}

//==============================================================================
juce::String CEditableModule::GenerateModuleConstructorTitle() const
{
    return juce::String ("public %MODULE_NAME%( long moduleID, KorvaleObjects korvaleObjects )")
        .replace ("%MODULE_NAME%", moduleTree.getProperty (className).toString());
}

juce::String CEditableModule::GenerateModuleConstructorSuperCall() const
{
    // The module name is escaped because it goes inside a Java string literal. The type and the
    // width stand outside quotes and are replaced by defaults when they don't have the expected
    // form.
    auto body = globalsServer != nullptr ? globalsServer->GetCodeIndentation (1) : juce::String();

    return (body + "super( moduleID, korvaleObjects, \"%NAME%\", %TYPE%, %WIDTH% );")
        .replace ("%NAME%", EscapeJavaStringText (moduleTree.getProperty (idModuleName).toString()))
        .replace ("%TYPE%", JavaModuleType (moduleTree.getProperty (moduleType)))
        .replace ("%WIDTH%", JavaModuleWidth (moduleTree.getProperty (widthInches)));
}

// Writes the constructor and the InitializeControls methods it calls. A line above 0 inserts from
// there on; any other value appends to the document.
void CEditableModule::AddModuleConstructorSourceToEditor (CCodeEditor* editor, int line)
{
    if (editor == nullptr)
        return;

    auto& document = editor->document;
    auto member = globalsServer != nullptr ? globalsServer->GetCodeIndentation (0) : juce::String();
    auto body = globalsServer != nullptr ? globalsServer->GetCodeIndentation (1) : juce::String();
    // Hands out the position for one line and moves on: starting at 10 it gives 10, 11, 12. When
    // appending it gives -1 each time.
    auto next = [&line] { return line > 0 ? line++ : -1; };

    WriteLine (document, member + GenerateModuleConstructorTitle(), next(), "ctor");
    WriteLine (document, member + "{", next());
    WriteLine (document, GenerateModuleConstructorSuperCall(), next(), "super");
    WriteLine (document, {}, next(), "ctor variable init start");

    int foreground = 0;

    for (auto* control : controls)
        if (IsForeground (control))
            ++foreground;

    const int perMethod = 75;
    // Rounds up to whole methods: 75 foreground controls give (75 + 74) / 75 = 1, 76 give 2, and
    // none give 0, in which case no calls are written either.
    auto methods = (foreground + perMethod - 1) / perMethod;

    // The first method has no number and the next is InitializeControls2. The names built further
    // down for the methods themselves must follow the same rule, or the generated Java would call
    // methods that don't exist.
    for (int n = 1; n <= methods; ++n)
        WriteLine (document, body + "InitializeControls" + (n > 1 ? juce::String (n) : juce::String()) + "();", next());

    WriteLine (document, {}, next(), "ctor variable init end");
    WriteLine (document, member + "}", next(), "ctor.end");
    WriteLine (document, {}, next());

    // Needs the line keyed "ctor.end", as a new skin statement goes in directly before the closing
    // brace. It therefore can't run before that brace is written.
    UpdateSetSkinStatement (editor, true);

    // The bypass statement goes above the skin statement if there is one, otherwise directly above
    // the closing brace.
    auto anchor = document.GetLineNumberContainingValue ("ID", "module.SetSkin");

    if (anchor < 0)
        anchor = document.GetLineNumberContainingValue ("ID", "ctor.end");

    if (anchor >= 0)
        WriteLine (document,
                   body + ((bool) moduleTree.getProperty (idCanBeBypassed, false) ? "canBeBypassed = true;"
                                                                                  : "canBeBypassed = false;"),
                   anchor, "bypass.statement");

    // Looked up again, because the skin and bypass statements inserted above have moved the brace
    // down.
    auto end = document.GetLineNumberContainingValue ("ID", "ctor.end");

    // Without foreground controls there is nothing to initialize, and while code updates are held
    // the methods are left out. The lines up to here have been written in either case.
    if ((globalsServer != nullptr && globalsServer->GetCodeUpdateReferenceCount() > 0) || controls.isEmpty() ||
        foreground == 0 || end < 0)
        return;

    // From here on the code inserts at explicit positions, even if the constructor was appended.
    // The blank line written after the brace is pushed down and ends up below the methods.
    WriteLine (document, {}, end + 1, "control:init:start");
    auto position = end + 2;
    // Runs on from one method to the next, so no control is written twice. With 80 foreground
    // controls the first method takes 75 and the second the other 5.
    int walk = 0;

    for (int g = 1; g <= methods; ++g)
    {
        auto name = "InitializeControls" + (g > 1 ? juce::String (g) : juce::String());
        WriteLine (document, "void " + name + "()", position);
        WriteLine (document, "{", position + 1);
        auto q = position + 2;
        int counted = 0;

        for (; walk < controls.size() && counted < perMethod; ++walk)
        {
            auto* control = controls[walk];

            // Background controls are stepped over without being counted, in line with the count
            // that fixed the number of methods.
            if (! IsForeground (control))
                continue;

            // Returns the position after the lines it wrote, which differs from control to
            // control, so it has to be taken over for the next one.
            q = AddControlInitializationSourceToEditor (control, editor, q);
            ++counted;
        }

        // Only the brace of the last method gets a key, with the method's name as the type of its
        // tree; the earlier ones are plain lines.
        if (g == methods)
            WriteLine (document, "}", q, "control.init.bracket", true, {}, name);
        else
            WriteLine (document, "}", q);

        WriteLine (document, {}, q + 1);
        position = q + 2;
    }

    // RegenerateModuleConstructorCode looks for this key to learn how far the generated block
    // reaches.
    WriteLine (document, {}, position, "control:init:end");
}

// Brings the skin statement in the constructor in line with the module's skin: removed, replaced
// or inserted. When it is missing and addIfMissing is false, nothing is written.
void CEditableModule::UpdateSetSkinStatement (CCodeEditor* editor, bool addIfMissing)
{
    if (editor == nullptr)
        return;

    auto& document = editor->document;
    auto skinID = moduleTree.getProperty (skinUUID).toString();
    auto skinLine = document.GetLineNumberContainingValue ("ID", "module.SetSkin");
    auto end = document.GetLineNumberContainingValue ("ID", "ctor.end");

    if (skinID.isEmpty())
    {
        // An empty skin means no statement at all, so an old one is taken out.
        if (skinLine >= 0)
            document.RemoveLine (skinLine, false);

        return;
    }

    auto body = globalsServer != nullptr ? globalsServer->GetCodeIndentation (1) : juce::String();
    auto text = (body + "SetSkin( \"%SKIN_NAME%\" );").replace ("%SKIN_NAME%", EscapeJavaStringText (skinID));

    if (skinLine >= 0)
    {
        document.ReplaceLine (skinLine, text, false);
    }
    else if (end >= 0 && addIfMissing)
    {
        // With the brace at 20, the statement goes in at 20 and the brace moves to 21. The blank
        // line put in at 19 then shifts them to 21 and 22. Positions read before this call are no
        // longer valid.
        WriteLine (document, text, end, "module.SetSkin");
        WriteLine (document, {}, end - 1);
    }
}

// Writes the statements that create and set up one foreground control and returns the next free
// position. For null, a background control, one without a Java class or a negative position it
// writes nothing and returns line unchanged, so the caller can go on with the result either way.
int CEditableModule::AddControlInitializationSourceToEditor (CEditableControl* control, CCodeEditor* editor, int line)
{
    if (control == nullptr || editor == nullptr || control->GetJavaClassName().isEmpty() || ! IsForeground (control) ||
        line < 0)
        return line;

    auto& document = editor->document;
    auto body = globalsServer != nullptr ? globalsServer->GetCodeIndentation (1) : juce::String();
    auto id = control->controlTree.getProperty (CEditableControl::UUID).toString();
    // Each line carries the control's id besides its key, which ties it to its control among many
    // lines with the same key. The position moves on with each line written.
    auto add = [&] (const juce::Identifier& key, const juce::String& text)
    { WriteControlLine (document, text, line++, key, id); };

    static const juce::Identifier blankLine ("blank line"), newLine ("control.new"), addLine ("AddComponent"),
        mouseLine ("wants mouse notifications"), highResolutionLine ("control.high resolution"),
        positionLine ("control.SetPosition"), sizeLine ("control.SetSize"), skinLine ("control.SetSkin");

    add (blankLine, {});
    // The order matters in the generated Java: the object has to be created before it is added and
    // before the later statements use it.
    add (newLine, body + control->GenerateNewStatement());
    add (addLine, body + control->GenerateAddComponentCode());
    add (mouseLine, body + control->GenerateWantsMouseNotificationCode());

    // From here on statements depend on the control, so the number of lines is not fixed.
    if ((bool) control->controlTree.getProperty (CEditableControl::idIsHighResolution, false))
        add (highResolutionLine, body + control->GenerateHighResolutionCode());

    if (control->ShouldHaveSetPositionStatement())
        add (positionLine, body + control->GenerateSetPositionCode());

    if (control->ShouldHaveSetSizeStatement())
        add (sizeLine, body + control->GenerateSetSizeCode());

    if (control->HasSkins())
        add (skinLine, body + control->GenerateSetSkinCode());

    // The control appends its own lines last and reports where they end.
    return control->AddCustomInitializationCodeToEditor (editor, line);
}

// Inserts one declaration and says whether it did, so that the caller knows if the position has to
// move on. A negative line means directly below the heading.
bool CEditableModule::AddControlVariableDeclarationToEditor (CEditableControl* control, CCodeEditor* editor, int line)
{
    if (control == nullptr || editor == nullptr)
        return false;

    auto& document = editor->document;

    if (line < 0)
        line = document.GetLineNumberContainingValue ("ID", "auto-generated variables") + 1;

    // When the heading is missing the lookup gives a negative number and the addition above makes
    // it 0, so the test for less than 1 also covers that case.
    if (line < 1 || control->GetJavaClassName().isEmpty() || ! IsForeground (control))
        return false;

    static const juce::Identifier declarationLine ("control.declaration");
    auto member = globalsServer != nullptr ? globalsServer->GetCodeIndentation (0) : juce::String();
    WriteControlLine (document, member + control->GenerateDeclarationCode(), line, declarationLine,
                      control->controlTree.getProperty (CEditableControl::UUID).toString());
    return true;
}

// The line must be a real position of at least 1. The search for the heading in
// AddControlVariableDeclarationToEditor serves single calls, and a position counted up from -1
// would not fit it.
void CEditableModule::AddControlVariableDeclarationsToEditor (CCodeEditor* editor, int line)
{
    // Each control's declaration stands above those of the controls before it. Written from the
    // last control on, each line goes below the one written before instead of pushing all of
    // them down, which made a module's declarations cost the square of its controls.
    for (int i = controls.size(); --i >= 0;)
        if (AddControlVariableDeclarationToEditor (controls.getUnchecked (i), editor, line))
            ++line;
}

// Replaces the constructor and the InitializeControls methods and leaves the rest of the source
// alone. It does nothing while code updates are held. A caller that saves and restores the editor
// state itself passes false.
void CEditableModule::RegenerateModuleConstructorCode (bool keepEditorState)
{
    auto* editor = globalsServer != nullptr ? globalsServer->GetModuleCodeEditor() : nullptr;

    if (editor == nullptr || globalsServer->GetCodeUpdateReferenceCount() > 0)
        return;

    if (keepEditorState)
        editor->SaveEditorState();

    auto& document = editor->document;
    auto start = document.GetLineNumberContainingValue ("ID", "ctor");
    auto finish = document.GetLineNumberContainingValue ("ID", "control:init:end");

    // Without foreground controls the end line of the methods was not written and its lookup gives
    // a negative number, so the block then ends at the constructor's brace.
    if (finish < start)
        finish = document.GetLineNumberContainingValue ("ID", "ctor.end");

    if (finish >= start && start >= 1 && finish >= 1)
    {
        // The one line more is the blank line that closes the generated block. The new text brings
        // its own, so none pile up from one rewrite to the next.
        document.RemoveLines (start, finish + 1, false);

        // Written apart and put in at once: written line by line in the middle of the source,
        // each line moved every line below it, which grew with the square of the controls.
        CCodeEditor constructor (nullptr);
        AddModuleConstructorSourceToEditor (&constructor, -1);
        document.InsertLinesFrom (constructor.document, start);
        allControlsNeedCodeUpdated = false;
    }

    if (keepEditorState)
        editor->RestoreEditorState();
}

// Ends one hold on code updates and, when more than one control is waiting or all are marked,
// rewrites the constructor and the declarations once for all of them.
void CEditableModule::EnableCodeUpdatesAndUpdateCode (const juce::String& reason)
{
    if (globalsServer == nullptr)
        return;

    // With a count above 1 an outer hold is still in place, so this call only gives up its own
    // share and the rewrite is left to the last one.
    if ((GetNumControlsWithPendingCodeUpdates() <= 1 && ! allControlsNeedCodeUpdated) ||
        globalsServer->GetCodeUpdateReferenceCount() > 1)
    {
        globalsServer->EnableCodeUpdates (true, reason);
        return;
    }

    // The rewrite below covers every control, so the waiting marks are dropped before updates are
    // let through again.
    for (auto* control : controls)
        if (control != nullptr)
            control->codeUpdatePending = false;

    // Must come before the rewrite: RegenerateModuleConstructorCode returns at once while the
    // count is above 0.
    globalsServer->EnableCodeUpdates (true, reason);

    // Saved once ahead of both rewrites and restored after the second. This is why the constructor
    // is rewritten with false.
    if (auto* editor = globalsServer->GetModuleCodeEditor())
        editor->SaveEditorState();

    RegenerateModuleConstructorCode (false);

    auto* editor = globalsServer->GetModuleCodeEditor();

    if (editor != nullptr)
    {
        auto& document = editor->document;
        auto first = document.GetLineNumberContainingValue ("ID", "auto-generated variables");

        if (first >= 0)
        {
            // Looked up after the constructor was replaced, as that can shift every line below it.
            auto last = document.GetLineNumberContainingValue ("ID", "auto-generated variables end");

            if (last >= 2)
            {
                if (last - 1 >= first + 1)
                    document.RemoveLines (first + 1, last - 1, false);

                AddControlVariableDeclarationsToEditor (editor, first + 1);
            }
        }

        editor->RestoreEditorState();
    }

    allControlsNeedCodeUpdated = false;
}

//==============================================================================
void CEditableModule::LoadUserCodeFromDocument (juce::Array<TUserCodeSectionsInformation>& sections,
                                                const CCodeEditor* editor) const
{
    // Collects the user's code from a keyed source: for each known key, the editable lines
    // directly below it up to the first read-only one. With no editor the result is an empty list,
    // which makes a rewrite use its defaults.
    sections.clear();

    if (editor == nullptr)
        return;

    auto& document = editor->document;
    auto numLines = document.getNumLines();

    // Each key's first line, found in one walk over the lines instead of one walk per key.
    std::unordered_map<juce::String, int> keyLines;
    static const juce::Identifier idKey ("ID");

    for (int i = 0; i < numLines; ++i)
        if (auto* tree = document.getLineObject (i)->properties.get())
            if (auto* id = tree->getPropertyPointer (idKey); id != nullptr && id->isString())
                keyLines.try_emplace (id->toString(), i);

    // A key that is not in the source is passed over, such as the one for ProcessBypassedSample in
    // a module that can't be bypassed.
    for (auto* key : { "user imports", "class declaration", "Initialize.pre-user", "Shutdown.pre-user",
                       "Notify.pre-user", "ProcessSample.pre-user", "ProcessBypassedSample.pre-user",
                       "GetTooltipText.pre-user", "GetStateInformation.pre-user", "SetStateInformation.pre-user",
                       "GetStateInformationForVariations.pre-user", "SetStateInformationForVariations.pre-user",
                       "OnUndoRedo.pre-user", "EditComponentValue.pre-user", "user code and variables" })
    {
        auto found = keyLines.find (key);

        if (found == keyLines.end())
            continue;

        auto keyLine = found->second;

        TUserCodeSectionsInformation section;
        section.beginCodeKey = key;
        auto anyText = false;

        for (int i = keyLine + 1; i < numLines; ++i)
        {
            auto* line = document.getLineObject (i);

            if (line == nullptr || line->readOnly)
                break;

            auto text = line->text.upToFirstOccurrenceOf ("\n", false, false);

            // The document's last line never ends with a break; a trailing carriage return is no user text.
            text = text.trimCharactersAtEnd ("\r");

            // The index is taken before the line is added, so the first line of the section has
            // index 0. AddUserCodeToEditor counts in the same way.
            if (line->hasBreakpoint)
                section.breakpointLines.add (section.userCode.size());

            section.userCode.add (text);
            anyText = anyText || text.trim().isNotEmpty();
        }

        // A section of nothing but blank lines is dropped, so the next rewrite fills it with the
        // template's defaults again.
        if (anyText)
            sections.add (section);
    }
}

// Rewrites the whole source around the user's code. Either editor may be null and then stands for
// the module's own, so with both null the source is renewed in place, and with another target it
// is written out there.
void CEditableModule::UpdateAutoGeneratedSource (CCodeEditor* sourceEditor, CCodeEditor* targetEditor,
                                                 bool withMarkerComments)
{
    auto* moduleEditor = globalsServer != nullptr ? globalsServer->GetModuleCodeEditor() : nullptr;

    if (targetEditor == nullptr)
        targetEditor = moduleEditor;

    if (sourceEditor == nullptr)
        sourceEditor = moduleEditor;

    if (sourceEditor == nullptr || targetEditor == nullptr)
        return;

    juce::Array<TUserCodeSectionsInformation> sections;
    // Has to come before the target is emptied, since source and target can be the same editor.
    LoadUserCodeFromDocument (sections, sourceEditor);

    auto kept = false;

    for (auto& section : sections)
    {
        if (section.beginCodeKey == "ProcessBypassedSample.pre-user")
        {
            // Remembers the latest code of the function while it is still in the source, because
            // the rewrite leaves the function out once the module can't be bypassed.
            bypassedSampleSection = section;
            kept = true;
            break;
        }
    }

    // The module can be bypassed, but the old source did not have the function yet: the remembered
    // code is added so that it reappears in the new text.
    if (! kept && (bool) moduleTree.getProperty (idCanBeBypassed, false) && ! bypassedSampleSection.userCode.isEmpty())
        sections.add (bypassedSampleSection);

    // With a component the text is emptied through it; an editor without one has its document
    // cleared directly.
    if (targetEditor->component != nullptr)
        targetEditor->component->loadContent ({}, false);
    else
        targetEditor->document.RemoveLines (0, targetEditor->document.getNumLines() - 1, false);

    AddInitialModuleSourceToEditor (targetEditor, &sections, withMarkerComments);
}

//==============================================================================
namespace
{
/** The marker comments around one user section of an exported module source. */
struct TCommentMarkers
{
    // Opening and closing are looked for at the start of a line, and the lines between the two are
    // the user's.
    const char* opening;
    const char* closing;
    const char* beginKey;
    // False lets a file pass without this section; a missing or misplaced marker of a required one
    // stops the import.
    bool required;
};

// The rows have to agree with the markers AddInitialModuleSourceToEditor writes and with the keys
// it puts sections back under. The two differ in places: the Destroy markers belong to
// "Shutdown.pre-user".
const TCommentMarkers commentMarkers[] = {
    { "//[user-imports]", "//[/user-imports]", "user imports", true },
    { "//[user-inheritance]", "//[/user-inheritance]", "class declaration", true },
    { "//[user-Initialize]", "//[/user-Initialize]", "Initialize.pre-user", true },
    { "//[user-Destroy]", "//[/user-Destroy]", "Shutdown.pre-user", true },
    { "//[user-Notify]", "//[/user-Notify]", "Notify.pre-user", true },
    { "//[user-ProcessSample]", "//[/user-ProcessSample]", "ProcessSample.pre-user", true },
    { "//[user-ProcessBypassedSample]", "//[/user-ProcessBypassedSample]", "ProcessBypassedSample.pre-user", false },
    { "//[user-GetTooltipText]", "//[/user-GetTooltipText]", "GetTooltipText.pre-user", true },
    { "//[user-EditComponentValue]", "//[/user-EditComponentValue]", "EditComponentValue.pre-user", true },
    { "//[user-OnUndoRedo]", "//[/user-OnUndoRedo]", "OnUndoRedo.pre-user", true },
    { "//[user-GetStateInformation]", "//[/user-GetStateInformation]", "GetStateInformation.pre-user", true },
    { "//[user-SetStateInformation]", "//[/user-SetStateInformation]", "SetStateInformation.pre-user", true },
    { "//[user-GetStateInformationForVariations]", "//[/user-GetStateInformationForVariations]",
      "GetStateInformationForVariations.pre-user", true },
    { "//[user-SetStateInformationForVariations]", "//[/user-SetStateInformationForVariations]",
      "SetStateInformationForVariations.pre-user", true },
    { "//[user-code-and-variables]", "//[/user-code-and-variables]", "user code and variables", true },
};
} // namespace

// Stores the time as text in the module tree and outside the undo history, so undoing an edit does
// not bring back an older time. The unnamed flag has no effect.
void CEditableModule::SetModuleExternalSourceFileLastModTime (const juce::Time& time, bool)
{
    if (moduleTree.isValid())
        moduleTree.setProperty (idModuleSourceFileWriteDate, time.toISO8601 (true), nullptr);
}

// Imports the module's external source file if it has changed since the recorded time, asking
// first when the editor holds edits that are not saved.
void CEditableModule::CheckAndUpdateModuleSourceFromExternalFile()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (globalsServer == nullptr || ! globalsServer->ShouldAutoImportModuleSource())
        return;

    auto stored = moduleTree.getProperty (idModuleSourceFileWriteDate).toString();
    auto path = globalsServer->GetModuleExternalSourceFileName();

    // With no recorded time there is nothing to compare with, so a file is never picked up on its
    // own until one has been stored.
    if (stored.isEmpty() || path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return;

    juce::File file (path);

    if (! file.existsAsFile() ||
        GetModificationTimeInMilliseconds (file).toMilliseconds() <= juce::Time::fromISO8601 (stored).toMilliseconds())
        return;

    // Also after a failed import: the same faulty file is not tried again until it changes.
    SetModuleExternalSourceFileLastModTime (GetModificationTimeInMilliseconds (file), false);

    auto* moduleEditor = globalsServer->GetModuleCodeEditor();

    // Nothing typed would be lost in this case, so the import runs without a question.
    if (moduleEditor == nullptr || ! moduleEditor->document.HasUnsavedEdits())
    {
        ImportModuleSourceFromExternalFile (file, false);
        return;
    }

    // The import replaces the editor's text and its undo history: typing not yet saved is only
    // given up when the user says so. The window comes back to the front when the question
    // closes; the time stored above keeps that from asking again.
    if (externalSourceQuestionOpen)
        return;

    // Set until the answer arrives. A further change of the file meanwhile opens no second
    // question, and the answer reads the file as it is then.
    externalSourceQuestionOpen = true;
    auto request = CCodeEditor::MakeExternalChangeQuestion (file, moduleEditor);

    // The answer may come after this module has been destroyed. The weak pointer shows that
    // without touching the module, so it has to be tested before any member is used.
    std::weak_ptr<bool> alive = lifetime;
    DialogLayer::Show (request,
                       [this, alive, file] (const DialogLayer::Answer& answer)
                       {
                           if (alive.expired())
                               return;

                           externalSourceQuestionOpen = false;

                           // Only the answer 1 goes ahead, and the file may have been deleted
                           // while the question was open.
                           if (answer.result != 1 || ! file.existsAsFile())
                               return;

                           ImportModuleSourceFromExternalFile (file, false);
                           // The time is read again, as the file can have changed between the
                           // first look and the answer; with the old time the same text would be
                           // imported twice.
                           SetModuleExternalSourceFileLastModTime (GetModificationTimeInMilliseconds (file), false);
                       });
}

// Reads the file into a temporary editor, takes the user sections from between their markers and
// rewrites the module's source with them. The module editor keeps its text until every marker has
// been checked, so a faulty file does not leave it half replaced.
void CEditableModule::ImportModuleSourceFromExternalFile (const juce::File& file, bool showAlert)
{
    juce::String text;

    if (! BoundedText::ReadFile (file, CCodeEditor::maxFileBytes, text))
    {
        WriteLogLine ("ImportModuleSourceFromExternalFile: could not read " + file.getFullPathName());
        return;
    }

    auto* moduleEditor = globalsServer != nullptr ? globalsServer->GetModuleCodeEditor() : nullptr;
    // Remembered because emptying the editor loses the scroll position; it is set again after the
    // rewrite.
    auto firstVisibleLine = moduleEditor != nullptr && moduleEditor->component != nullptr
                                ? moduleEditor->component->getFirstLineOnScreen()
                                : 0;

    CCodeEditor temporary (nullptr);

    if (temporary.component != nullptr)
        temporary.component->loadContent (text, false);
    else
        temporary.document.AddLine (text, -1, false, nullptr, false);

    auto& document = temporary.document;

    // The present sections are needed only for their breakpoints, which a text file does not
    // carry.
    juce::Array<TUserCodeSectionsInformation> current, imported;
    LoadUserCodeFromDocument (current, moduleEditor);

    for (auto& row : commentMarkers)
    {
        auto start = document.GetLineNumberStartingWithText (row.opening);
        auto end = document.GetLineNumberStartingWithText (row.closing);
        juce::String failure, marker, alertKey;

        if (start < 0)
        {
            if (! row.required)
            {
                // A file without this optional function does not wipe out the user's code for it:
                // the remembered section is passed on instead.
                imported.add (bypassedSampleSection);
                continue;
            }

            failure = ", missing marker tag ";
            marker = row.opening;
            alertKey = "sourceImportError.start";
        }
        else if (end < 0)
        {
            failure = ", missing marker tag ";
            marker = row.closing;
            alertKey = "sourceImportError.start";
        }
        else if (end <= start)
        {
            failure = ", invalid marker tag set ";
            marker = row.opening;
            alertKey = "sourceImportError.order";
        }

        if (failure.isNotEmpty())
        {
            // An optional section with a broken pair of markers is left out, and the import goes
            // on.
            if (! row.required)
                continue;

            auto message =
                "Can't import source from file \"" + file.getFullPathName() + "\"" + failure + "\"" + marker + "\"";

            WriteLogLine (message, TWithoutLogger::drop);

            // The message goes to the output only for a module with a recorded file time; the log
            // gets it either way.
            if (globalsServer != nullptr &&
                moduleTree.getProperty (idModuleSourceFileWriteDate).toString().isNotEmpty())
                globalsServer->PostOutputString (message);

            if (showAlert)
                DialogLayer::ShowModal (
                    DialogLayer::MakeMessageBox (DialogLayer::Icon::warning, TRANS ("sourceImportError.title"),
                                                 TRANS (alertKey) + " " + marker, { TRANS ("OK") }));

            // The first faulty required section ends the import, so later ones are not reported in
            // the same run.
            return;
        }

        TUserCodeSectionsInformation section;
        section.beginCodeKey = row.beginKey;

        // Takes the lines strictly between the markers: with markers at 10 and 14 these are 11, 12
        // and 13. The line breaks are cut off, as each line gets its own when it is written again.
        for (int i = start + 1; i < end; ++i)
            section.userCode.add (document.getLine (i).trimCharactersAtEnd ("\r\n"));

        for (auto& existing : current)
        {
            if (existing.beginCodeKey == section.beginCodeKey)
            {
                // Breakpoints are taken over by their place in the section. One on the third line
                // stays on the third line, even if the file has other text there now.
                section.breakpointLines = existing.breakpointLines;
                break;
            }
        }

        // Markers directly below each other give no lines, and the template's defaults are then
        // written. Blank lines between them do count as content here, unlike in
        // LoadUserCodeFromDocument.
        if (! section.userCode.isEmpty())
            imported.add (section);

        // Kept as the latest version of the bypass code, so it outlives a time in which the module
        // can't be bypassed.
        if (! row.required)
            bypassedSampleSection = section;
    }

    if (moduleEditor == nullptr)
        return;

    // From here on the old text is gone; all checks that can stop the import lie above.
    if (moduleEditor->component != nullptr)
        moduleEditor->component->loadContent ({}, true);
    else
        moduleEditor->document.RemoveLines (0, moduleEditor->document.getNumLines() - 1, false);

    // Written without marker comments: in the editor the sections are recognized by keyed and
    // read-only lines, and the markers serve only the file.
    AddInitialModuleSourceToEditor (moduleEditor, &imported, false);

    if (moduleEditor->component != nullptr)
        moduleEditor->component->scrollToLine (firstVisibleLine);

    ListModuleSectionsAgain();
}

// Has the module pane built anew for the module's editor, since the rewrite has replaced the lines
// it referred to.
void CEditableModule::ListModuleSectionsAgain()
{
    if (globalsServer != nullptr)
        globalsServer->ResetModulePaneForEditor (globalsServer->GetModuleCodeEditor(), true);
}
