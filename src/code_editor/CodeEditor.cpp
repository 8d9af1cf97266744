/*
 * Hosts a code-editor component on a document that also works without it, and adds per-line
 * properties, breakpoints and a watch on an external file. Loading fills the text first and then
 * attaches the line records, because these are found by line number. For the watch, the timer
 * detects a newer file and sends an action message to this same object, whose handler reads the
 * file and either loads it or asks about unsaved edits. The timer stops on detection and is
 * started again once the change has been dealt with. Events from the component are passed on to
 * the editor's own listeners.
 */
#include "CodeEditor.h"

#include "core/BoundedFile.h"
#include "core/BoundedText.h"
#include "host_ui/DialogLayer.h"
#include "prefs/LogLine.h"

const juce::String CCodeEditor::fileUpdatedExternallyMessage ("FILE_UPDATED_EXTERNALLY");

CCodeEditor::CCodeEditor (CCodeEditorGlobals* server) : globals (server)
{
    // An opaque component must fill its whole area, which paint does in both of its branches.
    setOpaque (true);

    component = std::make_unique<CKorvaleCodeEditorComponent> (document, &tokenizer, server);
    addAndMakeVisible (component.get());
    component->addListener (this);

    component->setColour (CKorvaleCodeEditorComponent::backgroundColourId, juce::Colour (0xffffffff));
    component->setColour (CKorvaleCodeEditorComponent::lineNumberTextId, juce::Colour (0xff80ff80));

    // The editor listens to its own broadcaster, so a change found in timerCallback is handled in
    // a later message rather than inside the timer call.
    addActionListener (this);
}

CCodeEditor::~CCodeEditor()
{
    // The timer and the self-registration end first, so no callback arrives during teardown. The
    // component goes while the document and tokenizer it was built on still exist.
    stopTimer();
    removeActionListener (this);
    debugRecords.clear();
    component.reset();
}

void CCodeEditor::paint (juce::Graphics& g)
{
    if (auto* v4 = dynamic_cast<juce::LookAndFeel_V4*> (&juce::LookAndFeel::getDefaultLookAndFeel()))
        g.fillAll (v4->getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::windowBackground));
    else
        g.fillAll (juce::Colours::lightgrey);
}

void CCodeEditor::resized()
{
    if (component != nullptr)
        component->setBounds (0, 0, juce::jmax (0, getWidth()), juce::jmax (0, getHeight()));
}

bool CCodeEditor::IsCodeEditorUsingTabs() const
{
    return component != nullptr && ! component->IsUsingSpacesForTabs();
}

int CCodeEditor::GetNumSpacesPerTab() const
{
    // The fallback of 3 matches the width SetSearchText gives the document when there is no
    // component.
    return component != nullptr ? document.getSpacesPerTab() : 3;
}

void CCodeEditor::FillLinePropertiesTree (juce::ValueTree& tree) const
{
    document.FillLinePropertiesTree (tree);
}

namespace
{
// Looked up once: a large source has one record per line, each read through these keys.
const juce::Identifier lineNumberKey ("line number");
const juce::Identifier readOnlyKey ("read only");
const juce::Identifier breakpointKey ("breakpoint");
const juce::Identifier lineTextKey ("line text");
} // namespace

void CCodeEditor::LoadSourceFromValueTree (const juce::ValueTree& source)
{
    // A missing property gives empty text, so the editor ends up empty rather than keeping its old
    // source.
    auto text = source.getProperty ("MODULE.SOURCE", juce::String()).toString();

    if (component != nullptr)
    {
        component->loadContent (text, false);
    }
    else
    {
        document.remove (0, document.getNumCharacters(), false, false);
        document.insert (text, 0, false, false, nullptr);
    }

    auto lineProperties = source.getChildWithName ("line properties");

    if (! lineProperties.isValid())
        return;

    // Counted after the new text is in, so the records below are checked against the lines they
    // belong to.
    const auto numLines = document.getNumLines();

    for (int i = 0; i < numLines; ++i)
        if (auto* line = document.getLineObject (i))
        {
            line->readOnly = false;
            line->properties.reset();
        }

    for (const auto& info : lineProperties)
    {
        // A record without a number becomes -1 and is skipped, as is one past the end: with 10
        // lines, only 0 to 9 are accepted.
        auto n = (int) info.getProperty (lineNumberKey, -1);
        auto* line = n >= 0 && n < numLines ? document.getLineObject (n) : nullptr;

        if (line == nullptr)
            continue;

        if ((int) info.getProperty (readOnlyKey, 0) == 1)
            line->readOnly = true;

        // The presence of the key sets the breakpoint, whatever its value, while read-only needs
        // the value 1.
        if (info.hasProperty (breakpointKey))
            line->hasBreakpoint = true;

        // A ValueTree is a reference to shared data, so the line takes a deep copy; later changes
        // to it don't reach the source tree. Only the first child is used.
        if (info.getNumChildren() > 0)
            line->properties = std::make_unique<juce::ValueTree> (info.getChild (0).createCopy());
    }
}

// Adds breakpoints to the text already loaded and clears none. A record counts only if it has all
// four keys and its stored text equals the line now at that number, so a breakpoint is not put on
// a line whose content has changed.
void CCodeEditor::UpdateBreakpointsFromSourceValueTree (const juce::ValueTree& source)
{
    auto lineProperties = source.getChildWithName ("line properties");

    if (! lineProperties.isValid())
        return;

    for (auto info : lineProperties)
    {
        if (! (info.hasProperty (breakpointKey) && info.hasProperty (readOnlyKey) && info.hasProperty (lineTextKey)))
            continue;

        auto lineText = info[lineTextKey].toString();

        if (! info.hasProperty (lineNumberKey))
            continue;

        auto n = (int) info[lineNumberKey];

        if (auto* line = document.getLineObject (n); line != nullptr && line->text == lineText)
            line->hasBreakpoint = true;
    }
}

// Remembers breakpoints by the ID pair in the line's properties, since line numbers may shift
// before RestoreEditorState runs. Breakpoints on lines without both IDs are not kept, and each
// call replaces the previous snapshot.
void CCodeEditor::SaveEditorState()
{
    savedBreakpoints.clear();
    savedLineCount = document.getNumLines();

    for (int i = 0; i < document.getNumLines(); ++i)
    {
        auto* line = document.getLineObject (i);

        if (line == nullptr || ! line->hasBreakpoint || line->properties == nullptr)
            continue;

        auto& tree = *line->properties;

        if (tree.hasProperty ("ID") && tree.hasProperty ("Control ID"))
            savedBreakpoints.add ({ tree["ID"].toString(), tree["Control ID"].toString(), i });
    }
}

void CCodeEditor::RestoreEditorState()
{
    for (auto& saved : savedBreakpoints)
    {
        // The search reaches one saved line count either side of the old position, clipped to the
        // document. With 100 saved lines, a breakpoint at index 40 and 200 lines now, from is
        // max(0, -60) = 0 and to is min(140, 200) = 140, so indices 0 to 139 are searched.
        auto from = juce::jmax (0, saved.lineIndex - savedLineCount);
        auto to = juce::jmin (saved.lineIndex + savedLineCount, document.getNumLines());

        for (int i = from; i < to; ++i)
        {
            auto* line = document.getLineObject (i);

            if (line == nullptr || line->properties == nullptr)
                continue;

            auto& tree = *line->properties;

            if (tree.hasProperty ("ID") && tree.hasProperty ("Control ID") && tree["ID"].toString() == saved.lineKey &&
                tree["Control ID"].toString() == saved.controlID)
            {
                line->hasBreakpoint = true;
                // The first match wins, so each saved breakpoint marks at most one line.
                break;
            }
        }
    }

    if (component != nullptr)
        component->repaint();
}

void CCodeEditor::SetTypeface (const juce::String& typefaceName)
{
    if (component == nullptr || typefaceName.isEmpty())
        return;

    auto font = component->getFont();
    font.setTypefaceName (typefaceName);
    component->setFont (font);
}

void CCodeEditor::SetFontHeight (float height)
{
    // Heights from 4 to 100 inclusive are accepted; others leave the font as it is.
    if (component == nullptr || height < 4.0f || height > 100.0f)
        return;

    component->setFont (component->getFont().withHeight (height));
}

void CCodeEditor::SetSearchText (const juce::String& text)
{
    document.setSearchText (text);

    if (component == nullptr)
        document.setSpacesPerTab (3);

    // Runs for an empty text too, so the hits of the previous search don't stay behind.
    document.UpdateSearchHits (0, document.getNumLines() - 1);

    if (component == nullptr)
        return;

    if (text.isNotEmpty())
        component->IncrementSearchResultSelection (true, false, true);

    component->repaint();
}

//==============================================================================
void CCodeEditor::timerCallback()
{
    // Returns with the timer still running, so polling picks up again by itself once the
    // suspension ends.
    if (externalWatchSuspended)
        return;

    if (globals == nullptr || ! globals->ShouldAutoUpdateExternallyEditedSourceFiles())
    {
        stopTimer();
        return;
    }

    juce::File file (externalFile);

    if (externalFile.isEmpty() || ! juce::File::isAbsolutePath (externalFile) || ! file.existsAsFile())
    {
        stopTimer();
        return;
    }

    auto modified = file.getLastModificationTime().toMilliseconds();

    if (modified > externalFileTime)
    {
        // Stopping the timer and recording the new time before sending means one change produces
        // one message.
        stopTimer();
        externalFileTime = modified;
        sendActionMessage (fileUpdatedExternallyMessage);
    }
}

void CCodeEditor::actionListenerCallback (const juce::String& message)
{
    if (message == fileUpdatedExternallyMessage)
    {
        externalUpdatePending = true;
        QueryAndUpdateFromExternalFile();
    }
}

void CCodeEditor::QueryAndUpdateFromExternalFile()
{
    // The pending flag stays set on this return, so a later call can still handle the change after
    // the suspension or the open question ends.
    if (! externalUpdatePending || externalWatchSuspended || externalQuestionOpen)
        return;

    externalUpdatePending = false;

    if (externalFile.isEmpty() || ! juce::File::isAbsolutePath (externalFile))
        return;

    juce::File file (externalFile);

    if (! file.existsAsFile())
        return;

    juce::String text;

    if (! BoundedText::ReadFile (file, maxFileBytes, text))
    {
        // Never replace the editor's text with the empty text of an unreadable file. A regular file
        // may be read again once its writer is done; a device or a FIFO never holds source.
        WriteLogLine ("Could not read the externally changed file " + file.getFullPathName());

        if (BoundedFile::IsRegularFile (file))
        {
            // The timer reports again only when the file's time passes the one already recorded,
            // as when its writer saves more; the flag also lets a direct call retry.
            externalUpdatePending = true;
            startTimer (1000);
        }

        return;
    }

    if (! document.HasUnsavedEdits())
    {
        LoadExternalText (text);
        return;
    }

    // The editor holds edits that were never saved: ask rather than silently discard them.
    externalQuestionOpen = true;
    auto request = MakeExternalChangeQuestion (file, this);

    // The answer may come after the editor is deleted, hence the safe pointer. The text is
    // captured by value, so reloading uses what was read before the question was shown.
    juce::Component::SafePointer<CCodeEditor> safeThis (this);
    DialogLayer::Show (request,
                       [safeThis, text] (const DialogLayer::Answer& answer)
                       {
                           if (safeThis == nullptr)
                               return;

                           safeThis->externalQuestionOpen = false;

                           if (answer.result == 1)
                           {
                               safeThis->LoadExternalText (text);
                           }
                           else
                           {
                               // Keeping the edits moves the threshold to now, so the same file
                               // version doesn't ask again. If the file was written at 5000 ms and
                               // the answer comes at 9000, the next question needs a file time
                               // above 9000.
                               safeThis->externalFileTime = juce::Time::currentTimeMillis();
                               safeThis->startTimer (1000);
                           }
                       });
}

DialogLayer::Request CCodeEditor::MakeExternalChangeQuestion (const juce::File& file, juce::Component* parent)
{
    auto request =
        DialogLayer::MakeMessageBox (DialogLayer::Icon::question, TRANS ("externalSourceChanged.title"),
                                     TRANS ("externalSourceChanged.message") + "\n" + file.getFullPathName(),
                                     { TRANS ("Reload"), TRANS ("Keep My Edits") }, "external source changed");
    request.parent = parent;
    return request;
}

void CCodeEditor::LoadExternalText (const juce::String& text)
{
    if (component != nullptr)
        component->loadContent (text, false);

    externalFileTime = juce::Time::currentTimeMillis();
    // Restarts the polling that timerCallback stopped when it found the change.
    startTimer (1000);
}

//==============================================================================
void CCodeEditor::OnBreakpointChanged (int line, bool isSet)
{
    listeners.call ([&] (Listener& l) { l.OnBreakpointChanged (line, isSet, this); });
}

void CCodeEditor::OnInactivityTimerTriggered (CKorvaleCodeEditorComponent*)
{
    // Listeners receive this editor in place of the component that raised the event.
    listeners.call ([this] (Listener& l) { l.OnCodeEditorInactivityTimerTriggered (this); });
}

void CCodeEditor::OnCharacterTyped (CKorvaleCodeEditorComponent* editorComponent, wchar_t character)
{
    listeners.call ([&] (Listener& l) { l.OnCodeEditorCharacterTyped (editorComponent, character); });
}

void CCodeEditor::OnFocusLost (CKorvaleCodeEditorComponent* editorComponent)
{
    listeners.call ([&] (Listener& l) { l.OnCodeEditorFocusLost (editorComponent); });
}

void CCodeEditor::ShouldCloseAutoCompleteWindow()
{
    listeners.call ([] (Listener& l) { l.CloseAutoCompleteWindow(); });
}

void CCodeEditor::HandleAutoCompleteKeyPress (const juce::KeyPress& key, CKorvaleCodeEditorComponent* editorComponent)
{
    listeners.call ([&] (Listener& l) { l.ProcessAutoCompleteKeyPress (key, editorComponent); });
}

void CCodeEditor::OnLocalTokensRebuilt()
{
    listeners.call ([] (Listener& l) { l.OnCodeEditorLocalTokensRebuilt(); });
}
