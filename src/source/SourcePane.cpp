/*
 * Builds the pane that shows Java editors beside a functions column, and edits the module's source
 * as the module and its controls change. Changes arrive as listener calls, which find the affected
 * lines by their "ID" and "Control ID" properties, replace or remove them, and restart the
 * countdown to the next parse. These edits go to the editor that carries moduleEditorId, while
 * currentEditor decides which editor is visible and which one the find bar steps through. The
 * indentation commands share one loop, RewriteLines, and differ in the small function they hand
 * it. Results from worker threads come in as action messages, and the destructor ends those
 * threads before it releases what they read.
 */
#include "SourcePane.h"
#include "designer_ui/mdLookAndFeel.h"

namespace
{

// Takes off all carriage returns and line feeds at the end, so "a\r\n" becomes "a"; breaks inside
// the text stay.
juce::String WithoutLineBreak (const juce::String& text)
{
    return text.trimCharactersAtEnd ("\r\n");
}

// Length of the unbroken run of one character at the start. Mixed indentation counts up to the
// first other character: two spaces, a tab and a space give 2 for ' ' and 0 for a tab.
int CountLeading (const juce::String& text, juce::juce_wchar character)
{
    int count = 0;

    while (count < text.length() && text[count] == character)
        ++count;

    return count;
}
} // namespace

// The order matters: the debugger client exists before the class link that is built on it, and the
// functions column and resizer bar exist before the first layout.
CSourcePane::CSourcePane (CGlobalsServer* server) : CBasePane (server, 250, 300, "source code"), juce::Thread ("parser")
{
    titleBar.titleText = juce::translate ("tab:code");

    if (server != nullptr)
        if (auto* lookAndFeel = server->GetLookAndFeelManager())
            setLookAndFeel (lookAndFeel);

    auto* editor = editors.add (new CCodeEditor (dynamic_cast<CCodeEditorGlobals*> (server)));
    body.addAndMakeVisible (editor);

    if (server != nullptr)
        editor->document.setExternalUndoManager (server->GetUndoManager (false));

    // GetModuleCodeEditor() finds the module's editor by this id, so the updates of generated code
    // reach nothing until it is set.
    editor->editorId = moduleEditorId;
    currentEditor = editor;
    // The number doubles as the editor's item id in the file chooser. Counting starts at 1 because
    // a juce::ComboBox reserves id 0 for "nothing selected".
    editor->editorNumber = nextEditorNumber++;
    editor->displayName = juce::translate ("module.source");
    editor->listeners.add (this);

    if (editor->component != nullptr)
        editor->component->SetUseSpacesForTabs (! bUsingTabs);

    // Added hidden; LaunchFindInterface() shows it, and resized() gives it room only while it is
    // visible.
    body.addChildComponent (searchBar);
    searchBar.AddListener (this);

    functionsPane = std::make_unique<CFunctionsAndVariablesPane> (server);
    body.addAndMakeVisible (functionsPane.get());
    functionsPane->AddListener (this);

    // Item 0 is the functions column, 1 the bar, 2 the editor area. Negative preferred sizes are
    // proportions for JUCE's layout manager, so the column starts with 30% and the editors with
    // 70%, while the bar stays 4 pixels wide.
    layout.setItemLayout (0, 100, 5000, -0.3);
    layout.setItemLayout (1, 4, 4, 4);
    layout.setItemLayout (2, findBarMinimumWidth, 5000, -0.7);
    resizerBar = std::make_unique<CResizerBar> (&layout, 1, true);
    body.addAndMakeVisible (resizerBar.get());

    fileChooser = std::make_unique<juce::ComboBox> ("File Chooser Combo Box");
    body.addChildComponent (fileChooser.get());
    fileChooser->addItem (editor->displayName, editor->editorNumber);
    // The notification is delivered later from the message loop, when the listener added below is
    // in place; comboBoxChanged() then brings the editor to the front.
    fileChooser->setSelectedId (editor->editorNumber, juce::sendNotificationAsync);
    fileChooser->addListener (this);

    // The pane listens to its own broadcaster: a message sent from another thread comes back in
    // actionListenerCallback() on the message thread.
    addActionListener (this);

    debugComm = std::make_unique<CDebugComm> (server);
    debugComm->AddListener (this);
    debuggerClassLink = std::make_unique<CDebuggerClassLink> (*debugComm, CAPIClassDetails::GetInstance());

    autoCompleteList = std::make_unique<COruListbox> (juce::String());
    autoCompleteList->setAlwaysOnTop (true);
    autoCompleteList->AddListener (this);

    if (server != nullptr)
        server->AddComponentToMain (autoCompleteList.get());

    autoCompleteList->setVisible (false);

    // resized() returns early until both the bar and the functions column exist, so the children
    // get their first real layout here.
    resized();
    BuildLibrary();
    AddBasicModuleFunctionsToModulePane();

    // The find bar's buttons, the resizer bar and the functions column's least width.
    SetMinimumWidth (juce::jmax (GetMinimumWidth(), findBarButtonsWidth + resizerBar->getWidth() + 175));
}

CSourcePane::~CSourcePane()
{
    // A parse under way ends before the editors and the class link it reads go; its hand-over
    // message is dropped. The cache loader fills the debugger: it ends before the debugger goes.
    signalThreadShouldExit();
    // Waits up to 10 seconds for run() to return; after that JUCE ends the thread by force.
    stopThread (10000);
    StopLoadingBrowseInfo();

    // The session's thread calls into the pane: it ends before anything of the pane goes. The
    // editors' outlines keep a pointer to the class link: they are not read from here on.
    debugComm->RemoveListener (this);
    // The class link was built on a reference to the client, so it goes first.
    debuggerClassLink.reset();
    debugComm.reset();

    removeActionListener (this);
    autoCompleteList->RemoveListener (this);
    autoCompleteList.reset();

    // The module is reached through the server and not owned here; it would otherwise keep a
    // pointer to a deleted listener.
    if (auto* module = GetModule())
        module->RemoveListener (this);

    for (auto* editor : editors)
        editor->listeners.remove (this);

    // Cleared before the editors are deleted, so that a callback during their deletion finds null
    // and not a dangling pointer.
    currentEditor = nullptr;
    editors.clear();
    resizerBar.reset();

    if (fileChooser != nullptr)
        fileChooser->removeListener (this);

    fileChooser.reset();
    searchBar.RemoveListener (this);
    functionsPane.reset();
    // JUCE expects a look-and-feel to have no users left when it is deleted, so the component lets
    // go of the server's one.
    setLookAndFeel (nullptr);
}

//==============================================================================
CCodeEditor* CSourcePane::GetModuleCodeEditor() const
{
    // Searches by id and not by position; callers have to cope with null.
    for (auto* editor : editors)
        if (editor->editorId == moduleEditorId)
            return editor;

    return nullptr;
}

// The sequence hides all editors, switches currentEditor, then lays out. The switch must come
// before resized(), which sets visibility from currentEditor and would otherwise show the previous
// editor again.
void CSourcePane::BringEditorToTop (CCodeEditor* editor, bool grabFocus)
{
    if (editor == nullptr)
        return;

    for (auto* e : editors)
        e->setVisible (false);

    const auto changed = editor != currentEditor;
    currentEditor = editor;
    editor->setVisible (true);
    editor->toFront (grabFocus);

    // No notification here: comboBoxChanged() would call back into this method.
    if (fileChooser != nullptr && fileChooser->getSelectedId() != editor->editorNumber)
        fileChooser->setSelectedId (editor->editorNumber, juce::dontSendNotification);

    resized();

    // The rows are rebuilt on a real change of editor; bringing the front editor up again leaves
    // the functions column as it is.
    if (changed)
        ResetModulePaneForEditor (editor, false);
}

//==============================================================================
void CSourcePane::ScheduleParse()
{
    // While a project opens, many changes arrive in a row from loading and not from editing, so
    // they start no countdown.
    if (IsOpeningProject())
        return;

    if (auto* editor = GetModuleCodeEditor(); editor != nullptr && editor->component != nullptr)
        editor->component->RestartInactivityTimer();
}

// The line is found by its "ID" property, so it is still hit after lines above it were added or
// removed. When no line has the key nothing is replaced, but the parse is still scheduled.
void CSourcePane::ReplaceKeyedLine (const juce::String& key,
                                    const std::function<juce::String (CEditableModule&)>& generate)
{
    auto* editor = GetModuleCodeEditor();

    if (editor == nullptr)
        return;

    // The generator needs a module to take its text from, so without one the line stays as it is.
    auto* module = GetModule();

    if (module == nullptr)
        return;

    auto line = editor->document.GetLineNumberContainingValue ("ID", key);

    if (line >= 0 && line < editor->document.getNumLines())
        editor->document.ReplaceLine (line, generate (*module), false);

    ScheduleParse();
}

void CSourcePane::OnPackageNameChanged (const juce::String&)
{
    ReplaceKeyedLine ("package", [] (CEditableModule& m) { return m.GeneratePackageDeclaration(); });
}

// The class name stands in two generated lines, the declaration and the constructor's title. Each
// replacement schedules a parse, but the second merely restarts the countdown of the first.
void CSourcePane::OnClassNameChanged (const juce::String&)
{
    ReplaceKeyedLine ("class declaration", [] (CEditableModule& m) { return m.GenerateClassDeclaration(); });
    ReplaceKeyedLine ("ctor", [] (CEditableModule& m) { return m.GenerateModuleConstructorTitle(); });
}

// Shared by the width, manufacturer, type and name callbacks, which all regenerate the same
// constructor line.
void CSourcePane::UpdateConstructorSuperCall()
{
    ReplaceKeyedLine ("super", [] (CEditableModule& m) { return m.GenerateModuleConstructorSuperCall(); });
}

void CSourcePane::OnModuleBackgroundChanged (const juce::String&)
{
    if (auto* module = GetModule())
        module->UpdateSetSkinStatement (GetModuleCodeEditor(), true);

    ScheduleParse();
}

void CSourcePane::OnControlInitializationCodeRegenerated()
{
    ScheduleParse();
}

void CSourcePane::OnNewControlAdded (CEditableControl* control)
{
    auto* editor = GetModuleCodeEditor();
    auto* module = GetModule();

    if (editor == nullptr || control == nullptr || module == nullptr)
        return;

    // Registered before the check for an opening project, so that controls loaded from a project
    // also report their later changes.
    control->AddListener (this);

    // A project being opened already holds the control's lines in its stored source.
    if (IsOpeningProject())
        return;

    module->AddControlVariableDeclarationToEditor (control, editor, -1);

    // The new control's block goes last in the controls' initialization, before its closing bracket.
    auto& document = editor->document;
    // The position is looked up after the declaration has been added, since that insertion can
    // shift the lines below it. Without a keyed closing bracket, the line that ends the
    // constructor's variable initialization serves as the position.
    auto bracket = document.GetLineNumberContainingValue ("ID", "control.init.bracket");

    if (bracket < 0)
        bracket = document.GetLineNumberContainingValue ("ID", "ctor variable init end");

    module->AddControlInitializationSourceToEditor (control, editor, bracket);
    ScheduleParse();
}

void CSourcePane::OnControlDeleted (const juce::String& id)
{
    auto* editor = GetModuleCodeEditor();

    if (editor == nullptr)
        return;

    auto& document = editor->document;

    for (int i = document.getNumLines(); --i >= 0;)
    {
        auto* line = document.getLineObject (i);

        if (line == nullptr || line->properties == nullptr)
            continue;

        auto value = line->properties->getProperty ("Control ID");

        // The string test keeps lines without a "Control ID" out: their void value converts to an
        // empty string and would match an empty id.
        if (value.isString() && value.toString() == id)
            document.RemoveLine (i, false);
    }

    ScheduleParse();
}

// Regenerates a control's lines in three ways: under the code-update lock it just notes that work
// is pending, for an ordinary control it updates initialization and declaration, and for a
// background object it deletes the generated lines.
void CSourcePane::UpdateSourceForControl (CEditableControl* control)
{
    if (control == nullptr || IsOpeningProject())
        return;

    auto* editor = GetModuleCodeEditor();

    if (editor == nullptr)
        return;

    if (IsCodeUpdatingDisabled())
    {
        // The change is not lost: OnPropertyChanged() sees this flag on a later property change
        // and calls the update again.
        control->codeUpdatePending = true;
        return;
    }

    // Saving and restoring enclose both branches below; a return added between them would leave
    // the saved state unrestored.
    editor->SaveEditorState();

    if (! (bool) control->controlTree.getProperty (CEditableControl::idIsBackgroundObject))
    {
        control->UpdateAllSourceInitialization (editor, false);
        control->UpdateControlDeclaration (editor);
    }
    else
    {
        control->DeleteAllAutoGeneratedSourceCode (editor);
    }

    editor->RestoreEditorState();
    ScheduleParse();
}

// Catches up on an update that the lock held back; without a pending one the property change
// leaves the source alone. If the lock is still held, UpdateSourceForControl() sets the flag
// again. A change of z-order does not trigger the catch-up.
void CSourcePane::OnPropertyChanged (CEditableControl* control, const juce::String& property)
{
    if (control != nullptr && property != "Z-Order changed" && control->codeUpdatePending)
        UpdateSourceForControl (control);
}

int CSourcePane::GetLineNumber (const juce::String& key) const
{
    auto* editor = GetModuleCodeEditor();
    return editor != nullptr ? editor->document.GetLineNumberContainingValue ("ID", key) : -1;
}

// Both properties have to match, because lines of different controls can carry the same "ID" key.
// The first match from the top wins.
int CSourcePane::GetLineNumberForControl (const CEditableControl* control, const juce::String& key) const
{
    auto* editor = GetModuleCodeEditor();

    if (editor == nullptr || control == nullptr)
        return -1;

    auto id = control->controlTree.getProperty (CEditableControl::UUID).toString();
    auto& document = editor->document;

    for (int i = 0; i < document.getNumLines(); ++i)
    {
        auto* line = document.getLineObject (i);

        if (line != nullptr && line->properties != nullptr && line->properties->getProperty ("ID").toString() == key &&
            line->properties->getProperty ("Control ID").toString() == id)
            return i;
    }

    return -1;
}

juce::String CSourcePane::GetModuleSourceCode() const
{
    auto* editor = GetModuleCodeEditor();
    return editor != nullptr ? editor->document.getAllContent() : juce::String();
}

void CSourcePane::FillLinePropertiesTree (juce::ValueTree& tree) const
{
    if (auto* editor = GetModuleCodeEditor())
        editor->FillLinePropertiesTree (tree);
}

void CSourcePane::LoadModuleSourceFromValueTree (const juce::ValueTree& moduleCode)
{
    if (auto* editor = GetModuleCodeEditor())
        editor->LoadSourceFromValueTree (moduleCode);
}

// The lock is a counter, so holders can nest: two disabling calls need two enabling ones, the
// count going 1, 2, 1, 0. The reason is not used.
void CSourcePane::EnableCodeUpdates (bool enable, const juce::String&)
{
    // Not clamped: an unbalanced release goes below 0, which counts as enabled.
    codeUpdateCount += enable ? -1 : 1;
}

//==============================================================================
juce::String CSourcePane::GetStandardCodeIndentation() const
{
    auto* editor = GetModuleCodeEditor();

    // A tab is also the answer when there is no module editor to ask.
    if (editor == nullptr || editor->component == nullptr || editor->IsCodeEditorUsingTabs())
        return "\t";

    return juce::String::repeatedString (" ", editor->GetNumSpacesPerTab());
}

// With four-space steps, two steps give 8 spaces, or 12 when the class body is indented as well.
// Negative steps count as 0 but keep the class indent.
juce::String CSourcePane::GetCodeIndentation (int steps) const
{
    auto step = GetStandardCodeIndentation();
    auto classIndent = globalsServer != nullptr && globalsServer->IsCodeEditorIndentingClass();
    return (classIndent ? step : juce::String()) + juce::String::repeatedString (step, juce::jmax (0, steps));
}

juce::Font CSourcePane::GetCodeEditorFont() const
{
    if (currentEditor == nullptr || currentEditor->component == nullptr)
        return {};

    return currentEditor->component->getFont();
}

void CSourcePane::SetCodeEditorTypeface (const juce::String& typeface)
{
    for (auto* editor : editors)
        editor->SetTypeface (typeface);
}

void CSourcePane::SetCodeEditorFontHeight (float height)
{
    for (auto* editor : editors)
        editor->SetFontHeight (height);
}

// Falls back to 3 when no editor is in front.
int CSourcePane::GetNumSpacesPerTab() const
{
    return currentEditor != nullptr ? currentEditor->GetNumSpacesPerTab() : 3;
}

// The setting reaches all editors, but existing text is rewritten in the module source alone, and
// just when the setting really changes.
void CSourcePane::SetCodeEditorUsingTabs (bool useTabs, bool rewriteCode)
{
    auto old = bUsingTabs;
    bUsingTabs = useTabs;

    for (auto* editor : editors)
        if (editor->component != nullptr)
            editor->component->SetUseSpacesForTabs (! useTabs);

    auto* moduleEditor = GetModuleCodeEditor();

    if (old == useTabs || ! rewriteCode || moduleEditor == nullptr)
        return;

    auto width = moduleEditor->document.getSpacesPerTab();

    if (! useTabs)
    {
        ConvertTabsToSpaces (width, allLines);
        return;
    }

    if (width < 1 || width > 9)
        return;

    // Whole steps become tabs and the rest stays as spaces: at width 4, ten leading spaces become
    // two tabs and two spaces. A line that starts with a tab has no leading spaces and is left
    // alone.
    RewriteLines (0, moduleEditor->document.getNumLines(), allLines,
                  [width] (juce::String& text)
                  {
                      auto count = CountLeading (text, ' ');

                      if (count == 0)
                          return false;

                      text = juce::String::repeatedString ("\t", count / width) +
                             juce::String::repeatedString (" ", count % width) + text.substring (count);
                      return true;
                  });
}

void CSourcePane::SetNumSpacesPerTab (int spaces, bool rewriteCode)
{
    auto* moduleEditor = GetModuleCodeEditor();

    if (moduleEditor == nullptr || spaces < 1 || spaces > 9)
        return;

    // Read before the loop below, which changes the module editor's width too; afterwards the old
    // width could no longer be compared or used for the rewrite.
    auto oldWidth = moduleEditor->document.getSpacesPerTab();

    for (auto* editor : editors)
        if (editor->component != nullptr && editor->document.getSpacesPerTab() != spaces)
            editor->component->SetSpacesPerTab (spaces);

    // Indentation made of tab characters follows the new width by itself, so just space
    // indentation needs rewriting.
    if (oldWidth == spaces || ! rewriteCode || oldWidth < 1 || moduleEditor->IsCodeEditorUsingTabs())
        return;

    RewriteCodeSpacesPerTab (oldWidth, spaces, allLines);
}

void CSourcePane::SetCodeEditorIndentingClass (bool indent, bool rewriteCode)
{
    if (! rewriteCode)
        return;

    // The server must still report the previous setting at this point. If it were switched first,
    // both values would be equal and the code would not be rewritten.
    auto old = globalsServer != nullptr && globalsServer->IsCodeEditorIndentingClass();

    if (indent == old)
        return;

    if (indent)
        AddClassIndent (IsCodeEditorUsingTabs(), GetNumSpacesPerTab(), allLines);
    else
        RemoveClassIndent (IsCodeEditorUsingTabs(), GetNumSpacesPerTab(), allLines);
}

// The numbers are usable just when the answer is true; on false either one may be -1, or the
// closing line may not come after the opening one.
bool CSourcePane::GetClassOpeningAndClosingBracketLineNumbers (int& opening, int& closing) const
{
    auto* editor = GetModuleCodeEditor();

    if (editor == nullptr)
    {
        opening = closing = -1;
        return false;
    }

    opening = editor->document.GetLineNumberContainingValue ("ID", "class open bracket");
    closing = editor->document.GetLineNumberContainingValue ("ID", "class closing bracket");
    return opening >= 0 && closing >= 0 && closing > opening && closing < editor->document.getNumLines();
}

void CSourcePane::AddClassIndent (bool usingTabs, int spacesPerTab, TCodeType type)
{
    int opening = -1, closing = -1;

    if (spacesPerTab < 1 || spacesPerTab > 9 || ! GetClassOpeningAndClosingBracketLineNumbers (opening, closing))
        return;

    auto step = usingTabs ? juce::String ("\t") : juce::String::repeatedString (" ", spacesPerTab);

    RewriteLines (opening + 1, closing, type,
                  [&step] (juce::String& text)
                  {
                      // Blank lines stay blank and do not gain trailing whitespace.
                      if (text.isNotEmpty())
                          text = step + text;

                      return true;
                  });
}

void CSourcePane::RemoveClassIndent (bool usingTabs, int spacesPerTab, TCodeType type)
{
    int opening = -1, closing = -1;

    if (spacesPerTab < 1 || spacesPerTab > 9 || ! GetClassOpeningAndClosingBracketLineNumbers (opening, closing))
        return;

    auto step = usingTabs ? juce::String ("\t") : juce::String::repeatedString (" ", spacesPerTab);

    RewriteLines (opening + 1, closing, type,
                  [&step] (juce::String& text)
                  {
                      // Takes off one complete step or nothing: with four-space steps, a line
                      // indented by 2 keeps its 2 spaces.
                      if (text.startsWith (step))
                          text = text.substring (step.length());

                      return true;
                  });
}

// Rescales leading spaces from one step width to another. Neither the module editor's own width
// setting nor the other editors are touched.
void CSourcePane::RewriteCodeSpacesPerTab (int oldSpaces, int newSpaces, TCodeType type)
{
    auto* editor = GetModuleCodeEditor();

    if (editor == nullptr || oldSpaces < 1)
        return;

    RewriteLines (0, editor->document.getNumLines(), type,
                  [oldSpaces, newSpaces] (juce::String& text)
                  {
                      auto count = CountLeading (text, ' ');

                      if (count == 0)
                          return false;

                      // Spaces beyond the last whole step are carried over unchanged. From 3 to 4,
                      // seven leading spaces are 2 steps and 1 left over, which gives 8 + 1 = 9.
                      auto steps = count / oldSpaces;
                      text = juce::String::repeatedString (" ", steps * newSpaces) +
                             juce::String::repeatedString (" ", count - steps * oldSpaces) + text.substring (count);
                      return true;
                  });
}

void CSourcePane::ConvertTabsToSpaces (int spacesPerTab, TCodeType type)
{
    auto* editor = GetModuleCodeEditor();

    if (editor == nullptr || spacesPerTab < 1 || spacesPerTab > 9)
        return;

    RewriteLines (0, editor->document.getNumLines(), type,
                  [spacesPerTab] (juce::String& text)
                  {
                      auto count = CountLeading (text, '\t');

                      if (count == 0)
                          return false;

                      // Two leading tabs at width 4 become 8 spaces. Tabs further along the line
                      // are kept.
                      text = juce::String::repeatedString (" ", count * spacesPerTab) + text.substring (count);
                      return true;
                  });
}

// The common loop of the indentation commands. The range is clamped to the document, and its end
// is fixed beforehand, which relies on a replacement leaving the number of lines the same.
void CSourcePane::RewriteLines (int first, int last, TCodeType type, const std::function<bool (juce::String&)>& rewrite)
{
    auto* editor = GetModuleCodeEditor();

    if (editor == nullptr)
        return;

    auto& document = editor->document;
    last = juce::jmin (last, document.getNumLines());

    for (int i = juce::jmax (0, first); i < last; ++i)
    {
        auto* line = document.getLineObject (i);

        // allLines passes both flag tests, so it takes read-only and editable lines alike.
        if (line == nullptr || (type == readOnlyLines && ! line->readOnly) || (type == editableLines && line->readOnly))
            continue;

        // The rewriters get the bare text. With the line break left on, AddClassIndent() would
        // take an empty line for a filled one and indent it.
        auto text = WithoutLineBreak (line->text);

        if (rewrite (text))
            document.ReplaceLine (i, text, false);
    }
}

//==============================================================================
void CSourcePane::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff535353));
}

void CSourcePane::resized()
{
    CBasePane::resized();

    // A layout can be asked for while the pane is still being built, before these two exist.
    if (resizerBar == nullptr || functionsPane == nullptr)
        return;

    auto w = body.getWidth();
    auto h = body.getHeight();

    // The third item is null: the manager reserves space for the editor area, and the code below
    // places what goes into it.
    juce::Component* items[] = { functionsPane.get(), resizerBar.get(), nullptr };
    layout.layOutComponents (items, 3, 0, 0, w, h, false, true);

    // The editor area never gets narrower than the find bar needs.
    if (getWidth() - resizerBar->getX() - resizerBar->getWidth() < findBarMinimumWidth)
    {
        // The bar moves left until the find bar fits. The least width is 147 for the buttons plus
        // 75 for the text, 222; in a pane 500 wide with a bar of 4, the bar stops at 500 - 4 - 222
        // = 274, and the functions column becomes 274 wide.
        resizerBar->setBounds (getWidth() - resizerBar->getWidth() - findBarMinimumWidth, 0, resizerBar->getWidth(),
                               resizerBar->getHeight());
        functionsPane->setBounds (functionsPane->getX(), functionsPane->getY(), resizerBar->getX(),
                                  functionsPane->getHeight());
    }

    auto left = juce::jmin (resizerBar->getRight(), w);
    auto editorWidth = w - left;
    auto top = 0;
    auto editorHeight = h;

    if (fileChooser != nullptr && fileChooser->isVisible())
    {
        // Up to 300 wide: an editor area of 500 gives 324 - 24 = 300, one of 200 gives 176.
        fileChooser->setBounds (left + 32, 4, juce::jmin (editorWidth, 324) - 24, 24);
        // The chooser takes 24 + 8 = 32 pixels from the top. The limit to h keeps the editors'
        // height from going negative in a very low pane.
        top = juce::jmin (fileChooser->getHeight() + 8, h);
        editorHeight = h - top;
    }

    if (searchBar.isVisible())
    {
        searchBar.setBounds (left, top, editorWidth, findBarHeight);
        // With the chooser shown as well, the editors begin at 32 + 24 + 8 = 64.
        top = juce::jmin (top + findBarHeight + 8, h);
        editorHeight = h - top;
    }

    for (auto* editor : editors)
    {
        // Hidden editors get the same bounds, so they already have the right size when they come
        // to the front.
        editor->setBounds (left, top, editorWidth, editorHeight);
        editor->setVisible (editor == currentEditor);
    }
}

void CSourcePane::OnMinimized()
{
    for (auto* editor : editors)
        editor->setVisible (false);

    if (resizerBar != nullptr)
        resizerBar->setVisible (false);

    if (functionsPane != nullptr)
        functionsPane->setVisible (false);
}

void CSourcePane::OnRestored()
{
    for (auto* editor : editors)
        editor->setVisible (true);

    if (resizerBar != nullptr)
        resizerBar->setVisible (true);

    if (functionsPane != nullptr)
        functionsPane->setVisible (true);
}

void CSourcePane::SaveToPropertiesFile (juce::PropertiesFile& file, const juce::String& prefix)
{
    CBasePane::SaveToPropertiesFile (file, prefix);

    auto* moduleEditor = GetModuleCodeEditor();

    // Stored as a proportion, so it also suits another window size: 300 beside 700 gives 0.3, the
    // bar not counted. Without a real width on both sides the earlier value in the file stays.
    if (moduleEditor != nullptr && functionsPane != nullptr && moduleEditor->getWidth() > 0 &&
        functionsPane->getWidth() > 0)
        file.setValue (funcsAreaWidthKey, (double) functionsPane->getWidth() /
                                              (double) (functionsPane->getWidth() + moduleEditor->getWidth()));

    if (functionsPane != nullptr)
    {
        auto functionsHeight = functionsPane->GetModuleFunctionsArea().getHeight();
        auto libraryHeight = functionsPane->GetLibraryArea().getHeight();

        // Also a proportion: a library 200 high below or above functions of 300 gives 0.4.
        if (functionsHeight > 0 && libraryHeight > 0)
            file.setValue (libraryHeightKey, (double) libraryHeight / (double) (libraryHeight + functionsHeight));
    }
}

void CSourcePane::LoadFromPropertiesFile (const juce::PropertiesFile& file, const juce::String& prefix)
{
    CBasePane::LoadFromPropertiesFile (file, prefix);

    auto width = file.getDoubleValue (funcsAreaWidthKey, 0.0);

    // A missing key reads as 0.0 and fails this test, as does a value of 1 or more; the
    // constructor's 30 to 70 split then stays.
    if (width > 0.0 && width < 1.0)
    {
        layout.setItemLayout (0, 100, 5000, -width);
        // The two proportions add up to 1. The least width of 100 is smaller than the find bar
        // needs, but resized() enforces that limit itself.
        layout.setItemLayout (2, 100, 5000, -(1.0 - width));
        resized();
    }

    if (functionsPane != nullptr)
        functionsPane->SetLibraryProportion (file.getDoubleValue (libraryHeightKey, 0.0));
}

//==============================================================================
void CSourcePane::actionListenerCallback (const juce::String& message)
{
    // The texts are the constants declared in the class, and senders have to use the same ones; an
    // unknown message falls through without effect.
    if (message == executionStoppedMessage)
    {
        ShowExecutionLocation();
    }
    else if (message == repaintMessage)
    {
        // Sent when execution pauses or goes on; marks of an earlier stop go once it goes on.
        if (! IsDebugExecutionPaused())
            ClearExecutionMarks();

        repaint();
    }
    else if (message == parseCompleteMessage)
    {
        OnParseComplete (true);
    }
    else if (message == parseUnchangedMessage)
    {
        OnParseComplete (false);
    }
    else if (message == browseInfoLoadedMessage)
    {
        // The Java classes are known now: the outline is made again with them.
        ScheduleParse();
    }
}

void CSourcePane::comboBoxChanged (juce::ComboBox* box)
{
    if (box != fileChooser.get())
        return;

    for (auto* editor : editors)
    {
        // An empty selection has id 0, which matches no editor because the numbers start at 1.
        if (editor->editorNumber == box->getSelectedId())
        {
            BringEditorToTop (editor, true);
            return;
        }
    }
}

//==============================================================================
void CSourcePane::LaunchFindInterface()
{
    auto& field = searchBar.GetSearchField();

    if (searchBar.isVisible())
    {
        if (! field.isEmpty())
            field.selectAll();
    }
    else
    {
        // Shown before the text is set: OnSearchTextChanged() drops text that arrives while the
        // bar is hidden, so the hits would not be marked.
        searchBar.setVisible (true);
        searchBar.SetSearchText (searchBar.lastSearchText);

        if (! field.isEmpty())
            field.selectAll();

        // The bar takes its space from the editors, so they are laid out again.
        resized();
    }

    // A selection on one line is what the user wants to find.
    if (currentEditor != nullptr && currentEditor->component != nullptr)
    {
        auto* component = currentEditor->component.get();
        const auto start = component->getSelectionStart(), end = component->getSelectionEnd();

        if (start.getLineNumber() == end.getLineNumber())
        {
            const auto selected = component->getTextInRange (component->getHighlightedRegion());

            if (selected.isNotEmpty())
            {
                // Overrides the previous search text restored above, so a selection in the editor
                // wins over the last search.
                searchBar.SetSearchText (selected);
                field.selectAll();
            }
        }
    }

    // Comes last, when the bar is visible, since a hidden component cannot take the keyboard
    // focus.
    field.grabKeyboardFocus();
}

void CSourcePane::CloseSearchInterface (bool clear)
{
    // Hidden before the marks are cleared: a late report from the field is then ignored and cannot
    // bring them back.
    searchBar.setVisible (false);
    searchBar.lastSearchText = searchBar.GetSearchField().getText();

    // This clears the editors' marks directly and leaves the field's text, so closing does not
    // wipe what was searched for.
    if (clear)
        OnClearSearchButtonClicked();

    resized();
}

void CSourcePane::OnSearchTextChanged (const juce::String& text)
{
    // The field reports its changes later; one that arrives after the bar closed is stale.
    if (! searchBar.isVisible())
        return;

    // Hidden editors are searched too, so their hits are already marked when one of them comes to
    // the front.
    for (auto* editor : editors)
        editor->SetSearchText (text);
}

void CSourcePane::OnNextSearchButtonClicked()
{
    if (currentEditor != nullptr && currentEditor->component != nullptr)
        currentEditor->component->IncrementSearchResultSelection (true, false, false);
}

void CSourcePane::OnPrevSearchButtonClicked()
{
    if (currentEditor != nullptr && currentEditor->component != nullptr)
        currentEditor->component->IncrementSearchResultSelection (false, false, false);
}

void CSourcePane::OnSearchEnterKeyPressed (bool backwards)
{
    if (backwards)
        OnPrevSearchButtonClicked();
    else
        OnNextSearchButtonClicked();
}

void CSourcePane::OnClearSearchButtonClicked()
{
    for (auto* editor : editors)
        editor->SetSearchText ({});
}

void CSourcePane::OnCloseSearchButtonClicked()
{
    // As in CloseSearchInterface(), hiding comes first so that a delayed text report cannot mark
    // hits again.
    searchBar.setVisible (false);
    OnClearSearchButtonClicked();

    // The field that had the focus is gone from view, so typing continues in the editor; the
    // Escape key takes this path too.
    if (currentEditor != nullptr && currentEditor->component != nullptr)
        currentEditor->component->grabKeyboardFocus();

    resized();
}
