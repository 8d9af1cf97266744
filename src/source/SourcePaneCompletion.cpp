// The source pane's auto-completion list: filling it from the outline, placing it, its keys and insertion.
#include "SourcePane.h"
#include "designer_ui/OruListBoxItem.h"
#include "designer_ui/mdUtilities.h"

#include <optional>

namespace
{
// The list keeps a fixed width in pixels. Its height follows the number of names up to the row
// limit below: 4 names give 4 rows, 25 names give 10.
const int listWidth = 250;
const int maximumVisibleRows = 10;

// Decides whether a typed character keeps completion going. Zero counts as one because the
// backspace key is reported as character 0. The test below 128 keeps letters outside ASCII out.
bool IsCompletionCharacter (juce::juce_wchar c)
{
    return c == 0 || (c < 128 && juce::CharacterFunctions::isLetterOrDigit (c)) || c == '$' || c == '.' || c == '_';
}
} // namespace

//==============================================================================
void CSourcePane::OnCodeEditorCharacterTyped (CKorvaleCodeEditorComponent* editor, wchar_t character)
{
    // Nothing is looked up yet: the row's tokens do not contain the new character until they are
    // rebuilt. The character and its editor wait here for OnCodeEditorLocalTokensRebuilt.
    typedCharacter = (juce::juce_wchar) character;
    typingEditor = editor;
    bCompletionPending = true;
}

void CSourcePane::OnCodeEditorFocusLost (CKorvaleCodeEditorComponent*)
{
    // Losing focus also forgets an Escape, so the same token can bring up the list again
    // afterwards.
    HideAutoCompleteList (true);
}

void CSourcePane::OnCodeEditorLocalTokensRebuilt()
{
    if (bCompletionPending && globalsServer != nullptr && globalsServer->IsAutoCompleteEnabled())
    {
        ProcessCodeEditorTypedCharacter();
        bCompletionPending = false;
    }
}

void CSourcePane::CloseAutoCompleteWindow()
{
    if (autoCompleteList != nullptr)
        autoCompleteList->setVisible (false);
}

bool CSourcePane::IsAutoCompleteWindowVisible() const
{
    return autoCompleteList != nullptr && autoCompleteList->isVisible();
}

// Closes the list. With forgetDismissal set, it also clears the line and token start that Escape
// recorded. The two are reset together, and -1 means that nothing is dismissed.
void CSourcePane::HideAutoCompleteList (bool forgetDismissal)
{
    CloseAutoCompleteWindow();

    if (forgetDismissal)
        dismissedLine = dismissedTokenStart = -1;
}

// Returns the first token that starts before index and ends no more than slack characters short of
// it, or -1. Take "foo." with foo at 0, the dot at 3 and index 4: slack 0 gives the dot, since foo
// ends at 3, while slack 1 gives foo, since 3 >= 4 - 1.
int CSourcePane::FindTokenBefore (const CKorvaleCodeEditorLine& row, int index, int slack)
{
    for (int i = 0; i < row.tokens.size(); ++i)
    {
        auto& t = row.tokens.getReference (i);

        if (t.start < index && t.start + t.length >= index - slack)
            return i;
    }

    return -1;
}

void CSourcePane::ProcessCodeEditorTypedCharacter()
{
    bAfterDot = false;
    bCompletionPending = false;
    // The editor pointer is taken out of the member, so one typed character is handled once and
    // the pointer is not kept for a later call.
    auto* editor = std::exchange (typingEditor, nullptr);

    if (editor == nullptr || globalsServer == nullptr || ! globalsServer->IsAutoCompleteEnabled() ||
        globalsServer->GetDebuggerPort() < 1)
        return;

    const auto caret = editor->getCaretPos();
    const auto line = caret.getLineNumber(), index = caret.getIndexInLine();

    // A dismissal holds for one line only, so typing on another line ends it.
    if (dismissedLine != -1 && dismissedLine != line)
        dismissedLine = dismissedTokenStart = -1;

    // A space or a semicolon, for example, ends the word and closes the list, but the dismissal on
    // this line stays.
    if (! IsCompletionCharacter (typedCharacter))
    {
        HideAutoCompleteList (false);
        return;
    }

    auto* model = autoCompleteList->GetModel();
    model->ClearItems();
    autoCompleteList->updateContent();

    const auto screenRow = line - editor->getFirstLineOnScreen();
    auto& rows = editor->getDisplayLines();

    if (screenRow < 0 || screenRow >= rows.size() || currentEditor == nullptr || currentEditor->component == nullptr)
    {
        HideAutoCompleteList (false);
        return;
    }

    if (rows[screenRow] == nullptr)
    {
        HideAutoCompleteList (true);
        return;
    }

    // The outline of the last finished parse, read in place under the lock the parse thread
    // replaces it under; a running parse is not waited for.
    auto& outlineEditor = *currentEditor->component;
    // Both locks sit in optionals so that they can be released before the end of the function. The
    // pointers and references into the parser taken below may be used only while this lock is
    // held.
    std::optional<juce::ScopedLock> outlineScope (std::in_place, outlineEditor.getTokenLock());
    const auto& parser = outlineEditor.getClassParser();

    // The look-ups below may read the debugger's class tables, which its threads fill.
    std::optional<juce::ScopedLock> classListScope;

    if (parser.debugComm != nullptr)
        classListScope.emplace (parser.debugComm->GetClassListLock());

    // The first of the pair is the class around the line, the second the method, which is null
    // when the line lies outside one.
    std::pair<const TParsedClassInfo*, const TParsedClassInfo*> found{ nullptr, nullptr };

    for (auto& top : parser.classes)
        if ((found = parser.FindClassAtLineNumber (line, top)).first != nullptr)
            break;

    if (found.first == nullptr || found.first->name.isEmpty())
    {
        HideAutoCompleteList (true);
        return;
    }

    // Only a class that the object before a dot resolves to is copied.
    const TParsedClassInfo noMethod;
    // A pointer, because it may later be turned to the resolved class. The method is bound by
    // reference, and the empty noMethod stands in when there is none, so the loops below need no
    // null check.
    const TParsedClassInfo* classInScope = found.first;
    const TParsedClassInfo& methodInScope = found.second != nullptr ? *found.second : noMethod;
    TParsedClassInfo resolved;

    auto& row = *rows[screenRow];
    juce::String prefix;
    TTokensPosition position (screenRow, 0, &rows);

    if (typedCharacter == '.')
    {
        // Slack 1 passes over the dot just typed and finds the token that ends where the dot
        // begins, which is the end of the object expression.
        if (const auto t = FindTokenBefore (row, index, 1); t >= 0)
        {
            position.tokenIndex = t;
            juce::StringArray chain;

            // After a dot, an object that cannot be resolved closes the list. The branch for words
            // falls back to the enclosing class instead.
            if (! parser.ScanForParentObject (position, chain, true) ||
                ! parser.ResolveParentListToClass (line, chain, *classInScope, methodInScope, resolved))
            {
                HideAutoCompleteList (false);
                return;
            }

            classInScope = &resolved;
            bAfterDot = true;
        }
    }
    else if (const auto t = FindTokenBefore (row, index, 0); t >= 0)
    {
        auto& token = row.tokens.getReference (t);

        // The start of a token does not change while it grows: after Escape in a word starting at
        // 8, more letters still give 8 and the list stays closed. A word starting at 15 on that
        // line opens it again.
        if (dismissedTokenStart != -1 && dismissedTokenStart == token.start)
        {
            HideAutoCompleteList (false);
            return;
        }

        const auto text = token.text.trim();
        position.tokenIndex = t;
        juce::StringArray chain;
        auto scanned = false;

        if (text != ".")
        {
            prefix = text;
            scanned = parser.ScanForParentObject (position, chain, false);
        }
        else
        {
            // The caret can stand right behind a dot without one having been typed, as when
            // backspace turns "foo.g" into "foo.". The scan then starts from the token before the
            // dot, and the prefix stays empty.
            SyntaxToken previous;
            scanned = position.DecrementToNextMeaningfulToken (previous) &&
                      parser.ScanForParentObject (position, chain, true);
        }

        // A word whose object does not resolve is completed from the enclosing class.
        if (scanned && parser.ResolveParentListToClass (line, chain, *classInScope, methodInScope, resolved))
            classInScope = &resolved;
    }

    juce::StringArray names;
    auto offer = [&] (const juce::String& name)
    {
        // Names in angle brackets, such as Java's <init>, cannot be typed as a call. The duplicate
        // test lets overloaded methods appear once.
        if (name.startsWith ("<") || names.contains (name))
            return;

        // The prefix is compared without regard to case, so "ge" finds both "getName" and "GEAR".
        // An empty prefix matches every name.
        if (bAfterDot || name.startsWithIgnoreCase (prefix))
            names.add (name);
    };

    // Nested classes are among the children too, and are left out here.
    for (auto& child : classInScope->children)
        if (! child.bIsClass)
            offer (child.name);

    for (auto& v : classInScope->variables)
        offer (v.name);

    for (auto& v : methodInScope.variables)
        offer (v.name);

    // While a word is typed, the parameters of the method too.
    if (! bAfterDot)
        for (auto& parameter : methodInScope.parameters)
            offer (parameter.name);

    // The names are copies, so the locks can go before the list is filled, in the reverse order of
    // taking them. Nothing below may touch the parser's classes.
    classListScope.reset();
    outlineScope.reset();
    // Natural order puts "item2" before "item10".
    names.sortNatural();

    for (auto& name : names)
    {
        model->AppendItem (name, juce::Uuid::null(), nullptr);
        autoCompleteList->updateContent();
    }

    if (model->getNumRows() == 0)
    {
        HideAutoCompleteList (false);
        return;
    }

    PlaceAutoCompleteList (*editor, screenRow, line, index);
}

// Places the list under the caret line, or above it when there is no room below. The list must
// already be filled, since its height comes from the number of rows.
void CSourcePane::PlaceAutoCompleteList (CKorvaleCodeEditorComponent& editor, int screenRow, int line, int index)
{
    int width = 0, height = 0;

    if (globalsServer != nullptr)
        globalsServer->GetMainComponentDimensions (width, height);

    auto* main = autoCompleteList->getParentComponent();
    const auto rowHeight = autoCompleteList->getRowHeight();
    const auto listHeight = juce::jmin (autoCompleteList->GetModel()->getNumRows(), maximumVisibleRows) * rowHeight;

    // The editor's caret line in the coordinates of the main component, where the list lives.
    const auto lineBottom = juce::Point<int> (0, editor.getLineHeight() * (screenRow + 1));
    const auto inMain = main != nullptr ? main->getLocalPoint (&editor, lineBottom) : lineBottom;
    const auto below = inMain.y;
    const auto above = below - listHeight - rowHeight;
    // With the line's bottom at 500, a list 200 high, rows of 20 and a main height of 600, the
    // list would end at 700, so it goes to 500 - 200 - 20 = 280. If the space above is too small
    // as well, it stays below.
    const auto y = (above >= 1 && below + listHeight > height) ? above : below;

    auto x = autoCompleteList->getX();

    // The horizontal position is worked out only when the list opens, so it stays put while the
    // word grows.
    if (! autoCompleteList->isVisible())
    {
        // A tab is one character but can span several columns, so the index alone would not give
        // the distance from the left edge.
        const auto column =
            IndexToColumn (index, editor.getDocument().getLine (line), editor.getDocument().getSpacesPerTab());
        const auto gutter = editor.getGutterComponent() != nullptr ? CKorvaleCodeEditorComponent::gutterWidth : 5;
        x = inMain.x + gutter + (int) (editor.getCharWidth() * (float) column);

        // A list 250 wide at x 800 in a main component 1000 wide would end at 1050, so it moves to
        // 749.
        if (x + autoCompleteList->getWidth() >= width)
            x = width - autoCompleteList->getWidth() - 1;
    }

    autoCompleteList->setBounds (x, y, autoCompleteList->getWidth(), autoCompleteList->getHeight());
    autoCompleteList->setBounds (autoCompleteList->getX(), autoCompleteList->getY(), listWidth, listHeight);
    autoCompleteList->setVisible (true);
    // The list comes to the front without taking the keyboard focus, so typing goes on in the
    // editor.
    autoCompleteList->toFront (false);
}

//==============================================================================
void CSourcePane::ProcessAutoCompleteKeyPress (const juce::KeyPress& key, CKorvaleCodeEditorComponent* editor)
{
    const auto code = key.getKeyCode();
    const auto switchedOff =
        globalsServer == nullptr || ! globalsServer->IsAutoCompleteEnabled() || globalsServer->GetDebuggerPort() < 1;

    // With completion switched off, any key closes the list. Only Escape goes on to record a
    // dismissal.
    if (code == juce::KeyPress::escapeKey || switchedOff)
    {
        CloseAutoCompleteWindow();

        if (code != juce::KeyPress::escapeKey || editor == nullptr)
            return;

        // The list stays closed for the token at the caret until the caret leaves its line.
        const auto caret = editor->getCaretPos();
        const auto screenRow = caret.getLineNumber() - editor->getFirstLineOnScreen();
        auto& rows = editor->getDisplayLines();

        if (screenRow >= 0 && screenRow < rows.size() && currentEditor != nullptr && rows[screenRow] != nullptr)
        {
            if (const auto t = FindTokenBefore (*rows[screenRow], caret.getIndexInLine(), 0); t >= 0)
            {
                dismissedLine = caret.getLineNumber();
                // ProcessCodeEditorTypedCharacter compares this start with that of the token being
                // typed.
                dismissedTokenStart = rows[screenRow]->tokens.getReference (t).start;
            }
        }

        return;
    }

    // From here on the keys act only on an open list, so backspace does not open a closed one.
    if (! IsAutoCompleteWindowVisible())
        return;

    auto* model = autoCompleteList->GetModel();
    const auto selected = autoCompleteList->getSelectedRow (0);

    auto select = [this] (int row)
    {
        autoCompleteList->selectRow (row, false, true);
        autoCompleteList->repaint();
    };

    if (code == juce::KeyPress::returnKey)
    {
        if (editor != nullptr && selected >= 0)
        {
            auto* item = model != nullptr ? model->rows[selected] : nullptr;
            InsertAutoCompleteString (item != nullptr ? item->text : juce::String(), editor);
        }

        CloseAutoCompleteWindow();
    }
    else if (code == juce::KeyPress::backspaceKey)
    {
        // Character 0 requests a new look-up without naming a typed character. The list is filled
        // again once the tokens are rebuilt without the deleted character.
        OnCodeEditorCharacterTyped (editor, 0);
    }
    else if (code == juce::KeyPress::upKey)
    {
        // The first press selects the top row, and at the top row the key does nothing.
        if (autoCompleteList->getNumSelectedRows() == 0)
            select (0);
        else if (selected > 0)
            select (selected - 1);
    }
    else if (code == juce::KeyPress::downKey)
    {
        select (autoCompleteList->getNumSelectedRows() == 0 ? 0 : selected + 1);
    }
}

void CSourcePane::InsertAutoCompleteString (const juce::String& text, CKorvaleCodeEditorComponent* editor)
{
    if (editor == nullptr || text.isEmpty())
        return;

    const auto caret = editor->getCaretPos();
    const auto line = caret.getLineNumber(), index = caret.getIndexInLine();
    const auto screenRow = line - editor->getFirstLineOnScreen();
    auto& rows = editor->getDisplayLines();

    if (screenRow < 0 || screenRow >= rows.size() || currentEditor == nullptr || rows[screenRow] == nullptr)
        return;

    // Right after a dot there is no partial word to replace, so the name goes in at the caret.
    if (bAfterDot)
    {
        editor->insertTextAtCaret (text);
        bAfterDot = false;
        return;
    }

    const auto t = FindTokenBefore (*rows[screenRow], index, 1);

    if (t < 0)
        return;

    // The typed word, with the white space the token carries before it, is replaced.
    auto& token = rows[screenRow]->tokens.getReference (t);
    const auto leading = token.text.initialSectionContainingOnly (" \t");
    // For a token " get" of length 4 with the caret at 12, the range from 8 to 12 is replaced. The
    // leading space is put back, giving " getName".
    const CKorvaleCodeDocument::Position wordStart (editor->getDocument(), line, index - token.length);
    // The second move extends the selection from the word's start back to the old caret, and the
    // insertion then replaces what is selected.
    editor->moveCaretTo (wordStart, false);
    editor->moveCaretTo (caret, true);
    editor->insertTextAtCaret (leading + text);
}

void CSourcePane::OnListBoxItemClicked (COruListbox* list, int row, const juce::MouseEvent&)
{
    if (list != autoCompleteList.get())
        return;

    auto* item = list->GetModel() != nullptr ? list->GetModel()->rows[row] : nullptr;
    const auto text = item != nullptr ? item->text : juce::String();

    if (currentEditor != nullptr && currentEditor->component != nullptr && text.isNotEmpty())
    {
        InsertAutoCompleteString (text, currentEditor->component.get());
        // The click went to the list, so the focus is handed back to let typing continue after the
        // inserted name.
        currentEditor->component->grabKeyboardFocus();
    }
}
