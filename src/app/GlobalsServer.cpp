/*
 * Keeps the designer's settings and gives the hub's operations their shared bodies. A setting is
 * converted and checked by its table row before it lands in an array indexed by setting id, and
 * listeners hear of it afterwards. Module operations fetch the open module at each call, pass the
 * request on and give a neutral answer when there is none. Line lookups and the source export work
 * through code editors instead. The scoped guards at the end change state on the server when built
 * and reverse it when they end, so the server must outlive them.
 */
#include "core/GlobalsServer.h"
#include "DesignerSettings.h"
#include "designer_controls/ControlSet.h"
#include "code_editor/CodeEditor.h"
#include "assets/ButtonOverlay.h"
#include "components/ResourceManager.h"
#include "components/SkinObj.h"
#include "core/BoundedText.h"
#include "designer_controls/EditableControl.h"
#include "document/EditableModule.h"
#include "prefs/AtomicFile.h"
#include "prefs/LogLine.h"

namespace
{
/** The first line of the editor whose properties hold "ID" = key (and "Control ID" = controlId when given). */
int FindKeyedLine (CCodeEditor* editor, const juce::String& key, const juce::String* controlId)
{
    // A missing editor answers like a missing line, which lets callers pass GetModuleCodeEditor()
    // straight in.
    if (editor == nullptr)
        return -1;

    auto& document = editor->document;

    for (int i = 0; i < document.getNumLines(); ++i)
    {
        auto* line = document.getLineObject (i);

        // A line without properties cannot match, and must be skipped before the dereference
        // below.
        if (line == nullptr || line->properties == nullptr)
            continue;

        auto& properties = *line->properties;

        if (properties.getProperty ("ID").toString() == key &&
            (controlId == nullptr || properties.getProperty ("Control ID").toString() == *controlId))
            return i;
    }

    return -1;
}
} // namespace

//==============================================================================
CGlobalsServer::CGlobalsServer()
{
    // startsAsNow takes precedence over startsAs and is called here, so its value is worked out
    // when the server is built. Start values are converted but not passed through accepts, and no
    // listener is told.
    for (auto& row : DesignerSettings::rows)
        settingValues[(size_t) row.id] = row.AsHeld (row.startsAsNow != nullptr ? row.startsAsNow() : row.startsAs);
}

// Stores before it notifies, so a listener that reads the setting back gets the new value. A
// rejected value leaves the old one in place with no log line and no call. Setting an equal value
// still calls the listeners.
void CGlobalsServer::SetSetting (TSetting setting, const juce::var& value)
{
    const auto& row = DesignerSettings::Of (setting);
    // Conversion comes first so that accepts judges the value in the form that will be stored, not
    // as the caller passed it.
    auto held = row.AsHeld (value);

    if (row.accepts != nullptr && ! row.accepts (held))
        return;

    settingValues[(size_t) setting] = held;

    // The value is logged as a truth value, so a number such as 5 would appear as 1.
    if (row.logAs != nullptr)
        WriteLogLine (row.logAs + juce::String ((bool) held ? "1" : "0"));

    settingsListeners.call ([setting] (CSettingsListener& listener) { listener.OnSettingChanged (setting); });
}

// Applies the same conversion and check as SetSetting(), but neither logs nor calls listeners. Use
// it where a value must be put in place without setting off reactions to a change.
void CGlobalsServer::InitialiseSetting (TSetting setting, const juce::var& value)
{
    const auto& row = DesignerSettings::Of (setting);

    if (auto held = row.AsHeld (value); row.accepts == nullptr || row.accepts (held))
        settingValues[(size_t) setting] = held;
}

juce::Font CGlobalsServer::GetCodeEditorFont() const
{
    juce::Font font;

    // An empty name keeps the typeface of a fresh juce::Font; the height below applies either way.
    if (const auto typeface = GetSetting (TSetting::codeEditorTypeface).toString(); typeface.isNotEmpty())
        font.setTypefaceName (typeface);

    font.setHeight ((float) (double) GetSetting (TSetting::codeEditorFontHeight));
    return font;
}

// Asks with false so that suppression does not hide the undo manager. While transactions are
// grouped the answer is false, so later edits join the transaction that is already open.
bool CGlobalsServer::CanBeginUndoTransaction()
{
    return GetUndoManager (false) != nullptr && ! IsUndoSuspended() && ! AreTransactionsGrouped();
}

// Does nothing when no transaction may begin, so callers need not test first. Three calls made
// while transactions are grouped start none, and the edits between them stay in one undo step.
void CGlobalsServer::BeginUndoTransaction (const juce::String& name)
{
    if (CanBeginUndoTransaction())
        GetUndoManager (false)->beginNewTransaction (name);
}

// Answers none for either flag, which also keeps CanBeginUndoTransaction() false until an override
// supplies a manager.
juce::UndoManager* CGlobalsServer::GetUndoManager (bool)
{
    return nullptr;
}

// Does not go through the module, so it works with none open.
ResourceManager* CGlobalsServer::GetResourceManager()
{
    return ResourceManager::GetInstance();
}

juce::String CGlobalsServer::GetNameOfButtonOverlay (juce::Uuid id)
{
    auto* module = GetModule();
    return module != nullptr ? module->GetNameOfButtonOverlay (id) : juce::String();
}

juce::String CGlobalsServer::GetFileNameOfButtonOverlay (juce::Uuid id)
{
    auto* module = GetModule();
    return module != nullptr ? module->GetFileNameOfButtonOverlay (id) : juce::String();
}

// Ignores the name and answers the null id, which callers must read as "no such overlay".
juce::Uuid CGlobalsServer::GetUUIDOfButtonOverlay (const juce::String&, bool)
{
    return juce::Uuid::null();
}

// The overlay arrives by value, so this body destroys it on return; the caller has given it up.
void CGlobalsServer::AddButtonOverlay (std::unique_ptr<TButtonOverlay>) {}

TButtonOverlay CGlobalsServer::CreateButtonOverlayThumbnail (SkinObj&, const TButtonOverlay*, bool,
                                                             CEditableButtonBase*)
{
    TButtonOverlay none;
    // A default-built juce::Uuid is a new random id, not the null one, so each call returns an
    // overlay with a different id.
    none.id = juce::Uuid();
    return none;
}

void CGlobalsServer::AddButtonOverlaysToPropertyPanel (juce::Array<CPropertyComponentBase*>& rows, juce::Value& value,
                                                       const juce::String& label, const juce::String& tooltip,
                                                       SkinObj* skin, const juce::Identifier& property,
                                                       juce::Uuid selected, CListenerBase* owner)
{
    if (auto* module = GetModule())
        module->AddButtonOverlaysToPropertyPanel (rows, value, label, tooltip, skin, property, selected, owner);
}

// Keep the same module open until OnSkinReplacementComplete(), since each of the two calls fetches
// the module anew.
void CGlobalsServer::PrepForSkinReplacement (const juce::String& skinID)
{
    if (auto* module = GetModule())
        module->PrepForSkinReplacement (skinID);
}

void CGlobalsServer::OnSkinReplacementComplete()
{
    if (auto* module = GetModule())
        module->OnSkinReplacementComplete();
}

juce::Image* CGlobalsServer::GetThumbnailForSkin (juce::Uuid id)
{
    auto* module = GetModule();
    return module != nullptr ? module->GetThumbnailForSkin (id) : nullptr;
}

// Id and type must both match, so a skin with the right id but another type is passed over.
// Built-in skins are searched first and win over a user skin with the same pair. Empty slots are
// skipped.
SkinObj* CGlobalsServer::GetSkinByID (juce::Uuid id, const juce::String& skinType)
{
    for (int i = 0; i < NumBuiltInSkins(); ++i)
        if (auto* s = GetBuiltInSkin (i); s != nullptr && s->skinID == id && s->skinType == skinType)
            return s;

    for (int i = 0; i < NumUserSkins(); ++i)
        if (auto* s = GetUserSkin (i); s != nullptr && s->skinID == id && s->skinType == skinType)
            return s;

    return nullptr;
}

// Passes on only the switch; the reason is not used in this body.
void CGlobalsServer::EnableCodeUpdates (bool enable, const juce::String&)
{
    if (auto* module = GetModule())
        module->EnableCodeUpdatesInternal (enable);
}

// Narrows the search with the control's own id, because lines of different controls can share a
// key. The result is -1 for a null control, no editor or no match.
int CGlobalsServer::GetSourceCodeLineNumberForControl (const CEditableControl* control, const juce::String& key)
{
    if (control == nullptr)
        return -1;

    auto id = control->controlTree.getProperty (CEditableControl::UUID).toString();
    return FindKeyedLine (GetModuleCodeEditor(), key, &id);
}

void CGlobalsServer::LoadModuleSourceFromValueTree (const juce::ValueTree& moduleCode)
{
    if (auto* editor = GetModuleCodeEditor())
        editor->LoadSourceFromValueTree (moduleCode);
}

// Matches on the key alone, so the first such line wins whichever control it belongs to.
int CGlobalsServer::GetLineNumber (const juce::String& key)
{
    return FindKeyedLine (GetModuleCodeEditor(), key, nullptr);
}

juce::String CGlobalsServer::GetCodeIndentation (int level) const
{
    auto step =
        IsCodeEditorUsingTabs() ? juce::String ("\t") : juce::String::repeatedString (" ", GetNumSpacesPerTab());
    // With 3 spaces per tab and level 2 this gives 6 spaces, or 9 when the class body is indented
    // too. A negative level counts as 0.
    return (IsCodeEditorIndentingClass() ? step : juce::String()) +
           juce::String::repeatedString (step, juce::jmax (0, level));
}

//==============================================================================
int CGlobalsServer::GetNextIDForControlType (TControlTypes type)
{
    auto* module = GetModule();
    return module != nullptr ? module->GetNextID (type) : 1;
}

int CGlobalsServer::GetNumSelectedControls()
{
    auto* module = GetModule();
    return module != nullptr ? module->GetNumSelectedControls() : 0;
}

int CGlobalsServer::GetSelectionStatus (const CEditableControl* control)
{
    auto* module = GetModule();
    return module != nullptr ? module->GetSelectionStatus (control) : 0;
}

// Without a module every name reads as taken. A loop that tries names until this answers true
// therefore needs an open module, or it never ends; the same holds for the display and variable
// name checks below.
bool CGlobalsServer::IsUnusedControlName (const juce::String& name, const CEditableControl* self, bool background)
{
    auto* module = GetModule();
    return module != nullptr && module->IsUnusedControlName (name, self, background);
}

bool CGlobalsServer::IsUnusedControlDisplayName (const juce::String& name, const CEditableControl* self,
                                                 bool background)
{
    auto* module = GetModule();
    return module != nullptr && module->IsUnusedControlDisplayName (name, self, background);
}

bool CGlobalsServer::IsUnusedControlVariableName (const juce::String& name, const CEditableControl* self,
                                                  bool background)
{
    auto* module = GetModule();
    return module != nullptr && module->IsUnusedControlVariableName (name, self, background);
}

// The three strings are output parameters and keep their old contents when there is no module.
void CGlobalsServer::GenerateUniqueControlAndVariableNames (const CEditableControl* control, juce::String& variableName,
                                                            juce::String& controlName, juce::String& displayName)
{
    if (auto* module = GetModule())
        module->GenerateUniqueControlAndVariableNames (control, variableName, controlName, displayName);
}

void CGlobalsServer::SetAllControlsNeedCodeUpdated (bool needed)
{
    if (auto* module = GetModule())
        module->SetAllControlsNeedCodeUpdated (needed);
}

bool CGlobalsServer::ControlWithSameIDExists (const CEditableControl* control)
{
    auto* module = GetModule();
    return module != nullptr && module->ControlWithSameIDExists (control);
}

void CGlobalsServer::InvalidateAllControls()
{
    if (auto* module = GetModule())
        module->InvalidateAllControls();
}

CEditableControl* CGlobalsServer::GetControlWithID (juce::Uuid id)
{
    auto* module = GetModule();
    return module != nullptr ? module->GetControlWithID (id) : nullptr;
}

// Both distances are passed by reference for the module to adjust; with no module the request
// stays as it was.
void CGlobalsServer::BoundsCheckMoveRequestForSelectedControls (int& dx, int& dy)
{
    if (auto* module = GetModule())
        module->BoundsCheckMoveRequestForSelectedControls (dx, dy);
}

void CGlobalsServer::SelectControl (CEditableControl* control, bool addToSelection)
{
    if (auto* module = GetModule())
        module->SelectControl (control, addToSelection);
}

// Without a module there is no code to update, but the switch is still turned back on through the
// virtual call, so an override sees the hold end.
void CGlobalsServer::EnableCodeUpdatesAndUpdateCode (const juce::String& reason)
{
    if (auto* module = GetModule())
        module->EnableCodeUpdatesAndUpdateCode (reason);
    else
        EnableCodeUpdates (true, reason);
}

void CGlobalsServer::GetSelectedControls (juce::Array<CEditableControl*>& into)
{
    // Emptied before the module is asked, so a caller that reuses its array never keeps stale
    // pointers.
    into.clear();

    if (auto* module = GetModule())
        module->GetSelectedControls (into);
}

void CGlobalsServer::ClearSelections()
{
    if (auto* module = GetModule())
        module->ClearSelections();
}

void CGlobalsServer::AddObjectToSelections (CEditableControl* control, bool makePrimary)
{
    if (auto* module = GetModule())
        module->AddObjectToSelections (control, makePrimary);
}

int CGlobalsServer::GetNumSelectedControlsNotLinkedToControl (const CEditableControl* control)
{
    auto* module = GetModule();
    return module != nullptr ? module->GetNumSelectedControlsNotLinkedToControl (control) : 0;
}

void CGlobalsServer::LinkSelectedControls (bool undoable)
{
    if (auto* module = GetModule())
        module->LinkSelectedControls (undoable);
}

// This and the three stacking checks below answer false without a module, so no move is offered.
bool CGlobalsServer::CanBringToFront (const CEditableControl* control)
{
    auto* module = GetModule();
    return module != nullptr && module->CanBringToFront (control);
}

bool CGlobalsServer::CanBringForward (const CEditableControl* control)
{
    auto* module = GetModule();
    return module != nullptr && module->CanBringForward (control);
}

bool CGlobalsServer::CanSendToBack (const CEditableControl* control)
{
    auto* module = GetModule();
    return module != nullptr && module->CanSendToBack (control);
}

bool CGlobalsServer::CanSendBackwards (const CEditableControl* control)
{
    auto* module = GetModule();
    return module != nullptr && module->CanSendBackwards (control);
}

// Null means no copy was made, as with the two variants below; test the result before using it.
CEditableControl* CGlobalsServer::DuplicateControl (CEditableControl* control, int x, int y, bool forwardMouse)
{
    auto* module = GetModule();
    return module != nullptr ? module->DuplicateControl (control, x, y, forwardMouse) : nullptr;
}

CEditableControl* CGlobalsServer::DuplicateSelectedControls (CEditableControl* control, int dx, int dy,
                                                             bool forwardMouse)
{
    auto* module = GetModule();
    return module != nullptr ? module->DuplicateSelectedControls (control, dx, dy, forwardMouse) : nullptr;
}

CEditableControl* CGlobalsServer::DuplicateControlAndSelections (CEditableControl* control, bool forwardMouse)
{
    auto* module = GetModule();
    return module != nullptr ? module->DuplicateControlAndSelections (control, forwardMouse) : nullptr;
}

juce::Uuid CGlobalsServer::GetCurrentPropertyPanelControlID()
{
    auto* module = GetModule();
    return module != nullptr ? module->GetCurrentPropertyPanelControlID() : juce::Uuid::null();
}

void CGlobalsServer::SaveSelectedControlsAsSet (CEditableControl* control)
{
    if (auto* module = GetModule())
        module->SaveSelectedControlsAsSet (control);
}

// Takes ownership: the set is deleted here, so the caller must not touch the pointer afterwards.
void CGlobalsServer::AddControlSet (CControlSet* set, bool, bool)
{
    delete set;
}

// True means the file holds the current source, whether written now or found unchanged. False
// means there is no module or the write failed, and only the failed write is logged.
bool CGlobalsServer::ExportModuleSourceWithReadOnlyMarkerComments (juce::File& file, bool onlyIfChanged)
{
    auto* module = GetModule();

    if (module == nullptr)
        return false;

    // A temporary editor collects the text, so nothing reaches the file until the source is
    // complete.
    CCodeEditor scratch (nullptr);

    // An open module editor serves as the source to update from; without one the module supplies
    // its initial source.
    if (auto* moduleEditor = GetModuleCodeEditor())
        module->UpdateAutoGeneratedSource (moduleEditor, &scratch, true);
    else
        module->AddInitialModuleSourceToEditor (&scratch, nullptr, true);

    juce::StringArray lines;

    // getLine() includes the line ending, which must go or the join below would double it.
    for (int i = 0; i < scratch.document.getNumLines(); ++i)
        lines.add (scratch.document.getLine (i).trimCharactersAtEnd ("\r\n"));

    auto text = lines.joinIntoString ("\r\n") + "\r\n";

    // Compares line by line, so a file that differs only in LF or CRLF endings counts as unchanged
    // and is not rewritten. If the old text cannot be read, the export goes on to write.
    if (juce::String old; onlyIfChanged && BoundedText::ReadFile (file, CCodeEditor::maxFileBytes, old) &&
                          juce::StringArray::fromLines (old) == juce::StringArray::fromLines (text))
        return true;

    if (auto written = AtomicFile::WriteText (file, text, AtomicFile::usualMode, AtomicFile::Links::replace);
        written.failed())
    {
        WriteLogLine ("Export of the module source failed: " + written.getErrorMessage());
        return false;
    }

    return true;
}

//==============================================================================
ScopedUndoSuspension::ScopedUndoSuspension (CGlobalsServer* serverToQuiet, bool suspend) noexcept
    : server (suspend ? serverToQuiet : nullptr)
{
    // A count rather than a flag, so nested suspensions end only with the last one. With suspend
    // false the stored server is null, and the destructor then leaves the count alone too.
    if (server != nullptr)
        ++server->undoSuspendCount;
}

ScopedUndoSuspension::~ScopedUndoSuspension()
{
    if (server != nullptr)
        --server->undoSuspendCount;
}

// Groups nest by count: two open groups give 2, and transactions stay grouped until both are gone.
ScopedTransactionGroup::ScopedTransactionGroup (CGlobalsServer* serverToGroup) noexcept : server (serverToGroup)
{
    if (server != nullptr)
        ++server->transactionGroupCount;
}

ScopedTransactionGroup::~ScopedTransactionGroup()
{
    if (server != nullptr)
        --server->transactionGroupCount;
}

// Updates stop as soon as the hold is built; howToEnd decides whether End() only switches them on
// again or also updates the code.
ScopedCodeUpdateHold::ScopedCodeUpdateHold (CGlobalsServer* serverToHold, const juce::String& why, Ending howToEnd)
    : server (serverToHold), reason (why), ending (howToEnd)
{
    if (server != nullptr)
        server->EnableCodeUpdates (false, reason);
}

// Remembers the module so that End() updates this one rather than whichever the server has open by
// then. The module must outlive the hold.
ScopedCodeUpdateHold::ScopedCodeUpdateHold (CEditableModule& moduleToUpdate, const juce::String& why, Ending howToEnd)
    : ScopedCodeUpdateHold (moduleToUpdate.GetGlobalsServer(), why, howToEnd)
{
    module = &moduleToUpdate;
}

void ScopedCodeUpdateHold::End (const juce::String& endReason)
{
    // Cleared first: the update below may run code that ends holds of its own.
    auto* held = std::exchange (server, nullptr);

    // Reached on a second call, or when the hold never had a server, so ending twice is harmless.
    if (held == nullptr)
        return;

    // releaseOnly takes priority even when a module was given. The reason passed on is the one
    // given to End(), not the one stored at the start.
    if (ending == releaseOnly)
        held->EnableCodeUpdates (true, endReason);
    else if (module != nullptr)
        module->EnableCodeUpdatesAndUpdateCode (endReason);
    else
        held->EnableCodeUpdatesAndUpdateCode (endReason);
}

ScopedPropertyPanelHold::ScopedPropertyPanelHold (CGlobalsServer* serverToHold) : server (serverToHold)
{
    if (server != nullptr)
        server->EnablePropertyPanelUpdates (false);
}

// Always switches updates on, without restoring an earlier state, so an inner hold also ends the
// effect of an outer one if the server keeps a plain switch.
ScopedPropertyPanelHold::~ScopedPropertyPanelHold()
{
    if (server != nullptr)
        server->EnablePropertyPanelUpdates (true);
}
