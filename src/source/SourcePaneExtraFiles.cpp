// The source pane's editors of a module's extra Java files.
#include "SourcePane.h"
#include "designer_ui/mdUtilities.h"

// Keeps one editor for each extra Java file and matches it to its project record by uuid. The
// module's own editor stays in slot 0 of the shared editors array and is never deleted here; the
// others follow, sorted by display name. AddJavaFile creates an editor with its text, file watch
// and breakpoints, while removals wait for the parse thread before DeleteEditor frees anything.
// The file chooser is refilled from the array, using the editor numbers as item ids, and is shown
// while there is more than one editor. Saving suspends the watch on outside files and starts it
// again afterwards.
juce::Uuid CSourcePane::GetExtraFileID (const juce::ValueTree& record)
{
    return GetExtraFileUuid (record);
}

CCodeEditor* CSourcePane::FindEditor (juce::Uuid id) const
{
    for (auto* editor : editors)
        if (editor != nullptr && editor->editorId == id)
            return editor;

    return nullptr;
}

// Returns false and creates nothing if the file already has an editor or the record has no name.
// The new editor goes behind the current one, so adding a file does not change what the user sees.
bool CSourcePane::AddJavaFile (const juce::ValueTree& record)
{
    const auto id = GetExtraFileID (record);
    const auto name = record.getProperty ("extra-file file name").toString();

    if (FindEditor (id) != nullptr || name.isEmpty())
        return false;

    auto* editor = new CCodeEditor (dynamic_cast<CCodeEditorGlobals*> (globalsServer));
    editor->listeners.add (this);
    editor->editorId = id;

    if (auto* component = editor->component.get())
    {
        auto font = GetCodeEditorFont();

        if (font.getHeight() > 0.0f)
            component->setFont (font);

        component->SetUseSpacesForTabs (! IsCodeEditorUsingTabs());

        if (editor->document.getSpacesPerTab() != GetNumSpacesPerTab())
            component->SetSpacesPerTab (GetNumSpacesPerTab());

        juce::String text;

        if (auto* buffer = record.getProperty ("extra-file buffer").getBinaryData(); buffer != nullptr)
            text = juce::String::createStringFromData (buffer->getData(), (int) buffer->getSize());

        // The content must be in place before the stored breakpoints are handled below, since
        // those are compared with the loaded lines. A record without a buffer gives an empty
        // document.
        component->loadContent (text, false);
    }

    // Only edits made outside after the editor came count as outside edits.
    const auto folder = globalsServer != nullptr ? globalsServer->GetProjectsFolder()
                                                 : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto path = GetLocalFileNameFromValueTreeExtraFile (record, folder.getFullPathName());

    if (path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile())
    {
        editor->externalFile = path;
        editor->externalFileTime = juce::Time::currentTimeMillis();
        editor->startTimer (1000);
    }

    body.addAndMakeVisible (editor);
    editor->document.setExternalUndoManager (GetUndoManager (false));

    if (currentEditor != nullptr)
        editor->setBounds (currentEditor->getBounds());

    editor->toBack();
    editor->editorNumber = nextEditorNumber++;
    editor->displayName = name;
    editor->fileName = name;

    // A stored breakpoint comes back only on a line that still reads as it did.
    for (const auto& breakpoint : record.getChildWithName ("extra file breakpoints"))
    {
        if (! breakpoint.hasProperty ("line number") || ! breakpoint.hasProperty ("line text"))
            continue;

        const int line = breakpoint["line number"];

        // The file may have become shorter since the number was stored, so a line past the end is
        // dropped.
        if (! juce::isPositiveAndBelow (line, editor->document.getNumLines()))
            continue;

        if (auto* documentLine = editor->document.getLineObject (line);
            documentLine != nullptr && documentLine->text == breakpoint["line text"].toString())
            documentLine->hasBreakpoint = true;
    }

    // Starts at 1 to keep the module's editor in slot 0. With Alpha in slot 1 and Gamma in slot 2,
    // Beta passes Alpha, stops at Gamma and goes into slot 2. Case is ignored, and an equal name
    // goes after the existing one.
    auto index = 1;

    while (index < editors.size() && editors[index]->displayName.compareIgnoreCase (name) <= 0)
        ++index;

    // The array takes ownership here; removeObject in DeleteEditor later frees the editor.
    editors.insert (index, editor);

    if (fileChooser != nullptr && fileChooser->indexOfItemId (editor->editorNumber) < 0)
        RepopulateExtraFilesComboBox();

    return true;
}

void CSourcePane::RepopulateExtraFilesComboBox()
{
    if (fileChooser == nullptr)
        return;

    // Clearing is silent, so the chooser does not report an empty selection in the middle of the
    // refill.
    fileChooser->clear (juce::dontSendNotification);

    for (auto* editor : editors)
        fileChooser->addItem (editor->displayName, editor->editorNumber);

    auto* selected = currentEditor != nullptr ? currentEditor : FindEditor (moduleEditorId);

    if (selected != nullptr)
        fileChooser->setSelectedId (selected->editorNumber, juce::sendNotificationAsync);
}

void CSourcePane::ShowFileChooser (bool show)
{
    if (fileChooser != nullptr)
        fileChooser->setVisible (show);

    resized();
}

void CSourcePane::LoadExtraJavaFilesFromSavedProject (const juce::ValueTree& list)
{
    auto added = false;

    for (const auto& record : list)
        added = AddJavaFile (record) || added;

    if (added)
        ShowFileChooser (true);
}

// Callers wait for the parse thread first, as this frees the editor at once. The module's editor
// and null are ignored.
void CSourcePane::DeleteEditor (CCodeEditor* editor)
{
    if (editor == nullptr || editor->editorId == moduleEditorId)
        return;

    // The module's editor comes to the front while the old one still exists, so the switch never
    // works on a freed editor.
    if (editor == currentEditor)
        BringEditorToTop (FindEditor (moduleEditorId), false);

    editor->listeners.remove (this);
    editors.removeObject (editor);
}

void CSourcePane::WaitForParse()
{
    // The parse thread may be reading an editor about to go: it ends first, however long it takes.
    if (! waitForThreadToExit (10000))
        waitForThreadToExit (-1);
}

void CSourcePane::RemoveExtraJavaFileEditors()
{
    WaitForParse();

    // Counts down because DeleteEditor removes the entry and shifts those behind it.
    for (int i = editors.size(); --i >= 0;)
        if (editors[i]->editorId != moduleEditorId)
            DeleteEditor (editors[i]);

    RepopulateExtraFilesComboBox();
    ShowFileChooser (false);
}

void CSourcePane::OnJavaFileAdded (const juce::ValueTree& record)
{
    if (FindEditor (GetExtraFileID (record)) != nullptr)
        return;

    AddJavaFile (record);
    RepopulateExtraFilesComboBox();

    if (editors.size() >= 2)
        ShowFileChooser (true);
}

void CSourcePane::OnJavaFileRemoved (const juce::ValueTree& record)
{
    // The wait comes before the lookup and the deletion, so no parse is reading the editor when it
    // is freed.
    WaitForParse();
    auto* editor = FindEditor (GetExtraFileID (record));

    if (editor == nullptr)
        return;

    DeleteEditor (editor);
    RepopulateExtraFilesComboBox();

    if (editors.size() == 1)
        ShowFileChooser (false);
}

// Compares the two lists by uuid and touches only the differences. From A and B to B and C, A's
// editor is deleted, C's is created, and B's keeps its text and state.
void CSourcePane::HandleJavaFilesUpdate (const juce::ValueTree& previous, const juce::ValueTree& current)
{
    const auto before = editors.size();
    WaitForParse();

    const auto contains = [] (const juce::ValueTree& list, juce::Uuid id)
    {
        for (const auto& record : list)
            if (GetExtraFileID (record) == id)
                return true;

        return false;
    };

    auto removed = 0;

    for (int i = previous.getNumChildren(); --i >= 0;)
    {
        const auto id = GetExtraFileID (previous.getChild (i));

        if (contains (current, id))
            continue;

        if (auto* editor = FindEditor (id))
        {
            DeleteEditor (editor);
            ++removed;
        }
    }

    // Only removals need this refill; AddJavaFile refills the chooser itself when its editor is
    // missing there.
    if (removed > 0)
        RepopulateExtraFilesComboBox();

    for (const auto& record : current)
        if (! contains (previous, GetExtraFileID (record)))
            AddJavaFile (record);

    const auto after = editors.size();

    // The chooser changes only when the count crosses between one editor and several, so going
    // from three to two leaves it alone.
    if (before == 1 && after > 1)
        ShowFileChooser (true);
    else if (before > 1 && after == 1)
        ShowFileChooser (false);
}

juce::String CSourcePane::GetSourceCodeForExtraJavaFile (juce::Uuid id) const
{
    // The module's id gives an empty string, just as an unknown id does, because this answers for
    // extra files only.
    auto* editor = id == moduleEditorId ? nullptr : FindEditor (id);
    return editor != nullptr ? editor->document.getAllContent() : juce::String();
}

// Must be paired with OnSaveExternalJavaFilesFinished, which clears the suspension and restarts
// the timers. It covers the module's editor too.
void CSourcePane::OnSaveExternalJavaFilesStarting()
{
    for (auto* editor : editors)
    {
        editor->externalWatchSuspended = true;
        editor->stopTimer();
        editor->externalFileTime = juce::Time::currentTimeMillis();
    }
}

void CSourcePane::OnSaveExternalJavaFilesFinished()
{
    // The save stored every editor's text: edits from here on are the unsaved ones.
    for (auto* editor : editors)
    {
        // The time is renewed before the timer starts, so the first check after the save compares
        // with a moment after the writing.
        editor->externalFileTime = juce::Time::currentTimeMillis();
        editor->document.setSavePoint();

        if (editor->externalFile.isNotEmpty() && juce::File::isAbsolutePath (editor->externalFile) &&
            juce::File (editor->externalFile).existsAsFile())
            editor->startTimer (1000);

        editor->externalWatchSuspended = false;
    }
}

void CSourcePane::OnAutoUpdateExternalCodeUpdatesFlagChanged (bool on)
{
    for (auto* editor : editors)
    {
        if (! on)
            editor->stopTimer();
        else if (editor->externalFile.isNotEmpty() && juce::File::isAbsolutePath (editor->externalFile) &&
                 juce::File (editor->externalFile).existsAsFile())
            editor->startTimer (1000);
    }
}
