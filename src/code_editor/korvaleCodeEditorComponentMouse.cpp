// Mouse, context menu, breakpoints, bracket matching and search-hit stepping of the code editor.
#include "host_ui/DialogLayer.h"
#include "korvaleCodeEditorComponent.h"

namespace
{
// The menu may answer after the editor has been deleted; the SafePointer then reads null and the
// choice is dropped. A result of 0 is how a juce menu reports being dismissed without a choice.
void codeEditorMenuCallback (int menuResult, juce::Component::SafePointer<CKorvaleCodeEditorComponent> editor)
{
    if (menuResult != 0 && editor != nullptr)
        editor->performPopupMenuAction (menuResult);
}

// Values compared with tokenType. Brackets and keywords inside comments and string literals must
// not count as code, so the scans below test for these two numbers, which have to stay in step
// with what the tokeniser stores.
const int commentToken = 1;
const int stringToken = 7;
} // namespace

//==============================================================================
void CKorvaleCodeEditorComponent::mouseMove (const juce::MouseEvent& e)
{
    // Tooltips stay off until the pointer is somewhere other than mousePositionAtLastKeyPress. A
    // move event at that same spot leaves them disarmed, and getTooltip then returns nothing.
    if (globals != nullptr && ! globals->tooltipsArmed && e.getPosition() != mousePositionAtLastKeyPress)
        globals->tooltipsArmed = true;

    lastMousePosition = e.getPosition();
}

// A right press ends in the context menu and returns early. Any other press places the caret and
// starts a drag, which mouseDrag continues and mouseUp ends.
void CKorvaleCodeEditorComponent::mouseDown (const juce::MouseEvent& e)
{
    lastMousePosition = e.getPosition();
    listeners.call ([] (Listener& l) { l.ShouldCloseAutoCompleteWindow(); });
    // Closing the undo transaction here keeps edits made after the click from being undone
    // together with those made before it.
    newTransaction();
    dragType = notDragging;

    // Menus open on the right button only; a Ctrl-click is a Command-click.
    if (e.mods.isRightButtonDown())
    {
        stopTimer();
        auto position = getPositionAt (e.x, e.y);
        // The clicked line is remembered because the caret need not be on it:
        // ToggleBreakpointAtCaretLine runs later, from the menu's answer, and prefers this line to
        // the caret's.
        popupMenuLine = position.getLineNumber();
        setMouseCursor (juce::MouseCursor::NormalCursor);

        // With nothing selected, the token under the pointer is selected so that the menu's
        // editing commands have something to work on. An existing selection is kept as it is.
        if (getHighlightedRegion().isEmpty())
        {
            CKorvaleCodeDocument::Position start, end;
            document.findTokenContaining (position, start, end);

            // An empty token range, where start equals end, leaves the caret and selection alone.
            if (start.getPosition() < end.getPosition())
                selectRegion (start, end);
        }

        juce::PopupMenu menu;
        menu.setLookAndFeel (&getLookAndFeel());
        addPopupMenuItems (menu, &e);

        // The callback captures a SafePointer and not this, since it can run after this method has
        // returned and the editor is gone.
        juce::Component::SafePointer<CKorvaleCodeEditorComponent> safeThis (this);
        DialogLayer::Show (DialogLayer::MakePopupMenu (menu, this), [safeThis] (const DialogLayer::Answer& answer)
                           { codeEditorMenuCallback (answer.result, safeThis); });

        RestartInactivityCountdown();
        return;
    }

    // Back to -1, so that a breakpoint toggle follows the caret again and not the line of an
    // earlier menu.
    popupMenuLine = -1;
    // Repeats drag events every 100 ms while the button is held, even with the pointer at rest, so
    // a selection can keep growing. mouseUp switches this off with 0.
    beginDragAutoRepeat (100);
    moveCaretTo (getPositionAt (e.x, e.y), e.mods.isShiftDown());
}

void CKorvaleCodeEditorComponent::mouseDrag (const juce::MouseEvent& e)
{
    lastMousePosition = e.getPosition();

    // Dragging with the right button must not disturb the selection that mouseDown kept or made
    // for the menu.
    if (! e.mods.isRightButtonDown())
        moveCaretTo (getPositionAt (e.x, e.y), true);

    if (globals != nullptr)
        globals->tooltipsArmed = true;
}

void CKorvaleCodeEditorComponent::mouseUp (const juce::MouseEvent&)
{
    newTransaction();
    beginDragAutoRepeat (0);
    dragType = notDragging;
    setMouseCursor (juce::MouseCursor::IBeamCursor);
    RestartInactivityCountdown();
}

// juce calls this for the second click and for further ones in the same series. Two clicks select
// a token, three or more the whole line.
void CKorvaleCodeEditorComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    auto position = getPositionAt (e.x, e.y);
    CKorvaleCodeDocument::Position start (position), end (position);

    if (e.getNumberOfClicks() > 2)
    {
        start.setLineAndIndex (position.getLineNumber(), 0);
        end.setLineAndIndex (position.getLineNumber() + 1, 0);

        if (position.getLineNumber() + 1 >= document.getNumLines())
            end = CKorvaleCodeDocument::Position (document, std::numeric_limits<int>::max(),
                                                  std::numeric_limits<int>::max());
    }
    else
    {
        document.findTokenContaining (position, start, end);
    }

    selectRegion (start, end);
    dragType = notDragging;
    RestartInactivityCountdown();
}

void CKorvaleCodeEditorComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.mods.isAnyMouseButtonDown())
        return;

    // The wheel is used here if at least one visible bar has movement along its own axis.
    // Otherwise the event goes to the base class, which lets a parent component scroll.
    if ((verticalScrollBar.isVisible() && wheel.deltaY != 0.0f) ||
        (horizontalScrollBar.isVisible() && wheel.deltaX != 0.0f))
    {
        // Both bars get a copy of the event with the other axis zeroed, so a diagonal movement
        // cannot push a bar by the wrong amount.
        auto vertical = wheel;
        vertical.deltaX = 0;
        verticalScrollBar.mouseWheelMove (e, vertical);

        auto horizontal = wheel;
        horizontal.deltaY = 0;
        horizontalScrollBar.mouseWheelMove (e, horizontal);
    }
    else
    {
        juce::Component::mouseWheelMove (e, wheel);
    }

    RestartInactivityCountdown();
}

//==============================================================================
void CKorvaleCodeEditorComponent::addPopupMenuItems (juce::PopupMenu& menu, const juce::MouseEvent*)
{
    namespace ids = juce::StandardApplicationCommandIDs;
    // The command ids double as menu item ids. That is why performPopupMenuAction can pass the
    // menu's result straight to performCommand, and why an item added here needs an id that
    // performCommand handles.
    const std::initializer_list<juce::CommandID> groups[] = { { ids::cut, ids::copy, ids::paste, ids::del },
                                                              { ids::selectAll },
                                                              { ids::undo, ids::redo } };

    // The editing commands, named and enabled as the command table has them, then the breakpoint toggle.
    for (auto& group : groups)
    {
        for (auto id : group)
            menu.addItem (id, GetEditingCommandName (id), IsCommandEnabled (id));

        menu.addSeparator();
    }

    menu.addItem (toggleBreakpointCommandID, TRANS ("toggle.breakpoint"));
}

void CKorvaleCodeEditorComponent::performPopupMenuAction (int menuItemID)
{
    performCommand (menuItemID);
}

//==============================================================================
void CKorvaleCodeEditorComponent::ToggleBreakpointAtCaretLine()
{
    // Passing true also accepts focus held by a child component of the editor.
    if (! hasKeyboardFocus (true))
        return;

    // A menu line of 0 or more wins over the caret. Line numbers start at 0, which leaves -1 free
    // to mean that no menu line is set.
    auto line = popupMenuLine >= 0 ? popupMenuLine : caretPos.getLineNumber();

    if (line < 0 || line >= document.getNumLines())
        return;

    bool isSet = true;

    if (auto* l = document.getLineObject (line))
    {
        l->hasBreakpoint = ! l->hasBreakpoint;
        isSet = l->hasBreakpoint;
    }

    // Listeners are told after the line object has been changed, so one that reads the document
    // back sees the new state.
    listeners.call ([=] (Listener& l) { l.OnBreakpointChanged (line, isSet); });
    repaint();
}

// Answers true for a line without tokens and for one that ends in a case label, found by walking
// back from the line's end or its first brace. Null or out-of-range input gives false, meaning no
// objection.
bool CKorvaleCodeEditorComponent::ShouldProhibitBreakpointsAtLine (
    int line, const juce::OwnedArray<CKorvaleCodeEditorLine>* tokenLines) const
{
    if (line < 0 || tokenLines == nullptr || line >= tokenLines->size())
        return false;

    auto* row = (*tokenLines)[line];

    if (row == nullptr)
        return false;

    if (row->tokens.isEmpty())
        return true;

    // The budget limits how many counted tokens the backward walk may pass. For "case 5:" it
    // starts at the colon, which is free, counts 5, and meets case with the counter at 1, below 2.
    // A longer statement uses up the budget first and is allowed.
    int startToken = row->tokens.size() - 1;
    int budget = 2;

    for (int i = 0; i < row->tokens.size(); ++i)
    {
        auto& token = row->tokens.getReference (i);

        // An opening brace after the label costs one more token, hence 3. In "case 5: {" the brace
        // and the 5 bring the counter to 2 before case is reached. Braces inside comments or
        // strings do not qualify.
        if (token.tokenType != commentToken && token.tokenType != stringToken && token.text.trim() == "{")
        {
            startToken = i;
            budget = 3;
            break;
        }
    }

    TTokensPosition position (line, startToken, tokenLines);
    SyntaxToken token;
    int counter = 0;

    if (! position.GetToken (token))
        return false;

    for (;;)
    {
        if (token.tokenType == commentToken || token.text.containsAnyOf ("\r\n"))
        {
            // passed over without counting
        }
        else if (token.tokenType == stringToken)
        {
            if (counter >= budget)
                return false;

            ++counter;
        }
        else
        {
            auto text = token.text.trim();

            if (text != ":")
            {
                // The budget is tested before the word is, so a case lying further back, such as
                // the label above an ordinary statement, does not prohibit that statement's line.
                if (counter >= budget)
                    return false;

                if (text == "case")
                    return true;

                ++counter;
            }
        }

        if (! position.DecrementToken (token))
            return false;
    }
}

//==============================================================================
bool CKorvaleCodeEditorComponent::FindMatchingBracket (CKorvaleCodeDocument::Position position,
                                                       CKorvaleCodeDocument::Position& result)
{
    auto lineIndex = position.getLineNumber();
    auto* line = document.getLineObject (lineIndex);

    // The index must fall on an existing character, because the bracket is read from the line's
    // text right after this.
    if (line == nullptr || position.getIndexInLine() < 0 || position.getIndexInLine() >= line->length)
        return false;

    auto c = line->text[position.getIndexInLine()];
    juce::OwnedArray<CKorvaleCodeEditorLine> tokenLines;

    if (c == '{' || c == '(')
    {
        // The search starts one past the bracket. Starting on it would count the bracket itself as
        // a nested one and throw the depth off by one. The backward case steps one to the left for
        // the same reason.
        CKorvaleCodeDocument::Position start (document, lineIndex, position.getIndexInLine() + 1);
        // Tokens are built into a local array from the current text, so the search does not depend
        // on parseLines or on the lock that guards it.
        rebuildLineTokens (&tokenLines, false);
        return c == '{' ? FindMatchingCharForwards (tokenLines, "}", "{", start, result)
                        : FindMatchingCharForwards (tokenLines, ")", "(", start, result);
    }

    if (c == '}' || c == ')')
    {
        CKorvaleCodeDocument::Position start;

        if (position.getIndexInLine() > 0)
        {
            start = CKorvaleCodeDocument::Position (document, lineIndex, position.getIndexInLine() - 1);
        }
        else
        {
            // A closing bracket in column 0 continues at the last character of the line above. For
            // an empty line jmax turns the -1 into index 0.
            auto* previous = document.getLineObject (lineIndex - 1);

            if (previous == nullptr)
                return false;

            start = CKorvaleCodeDocument::Position (document, lineIndex - 1,
                                                    juce::jmax (0, previous->lengthWithoutLineBreak - 1));
        }

        rebuildLineTokens (&tokenLines, false);
        return c == '}' ? FindMatchingCharBackwards (tokenLines, "{", "}", start, result)
                        : FindMatchingCharBackwards (tokenLines, "(", ")", start, result);
    }

    return false;
}

namespace
{
/** The bracket's index within a token's text: the match text first, else the nest text; -1 when neither. */
int BracketIndexInToken (const SyntaxToken& token, const juce::String& matchText, const juce::String& nestText)
{
    // A token's text can carry whitespace before the bracket, so the offset has to be added to the
    // token's start: for " {" starting at 4, the bracket is at 5.
    auto k = token.text.indexOf (matchText);
    return k >= 0 ? k : token.text.indexOf (nestText);
}

/** The match text from the start on, in either direction, passing over comments, strings and each
    nest text with its own match. */
bool FindMatchingChar (const juce::OwnedArray<CKorvaleCodeEditorLine>& lines, const juce::String& matchText,
                       const juce::String& nestText, CKorvaleCodeDocument::Position start,
                       CKorvaleCodeDocument::Position& result, bool forwards)
{
    if (start.getLineNumber() >= lines.size())
        return false;

    const int step = forwards ? 1 : -1;
    int depth = 0;

    for (int lineIndex = start.getLineNumber(); lineIndex >= 0 && lineIndex < lines.size(); lineIndex += step)
    {
        auto* row = lines[lineIndex];

        if (row == nullptr)
            continue;

        const int numTokens = row->tokens.size();

        // One loop condition serves both directions: t runs up to numTokens or down to -1, and an
        // empty row ends at once in either case.
        for (int t = forwards ? 0 : numTokens - 1; t >= 0 && t < numTokens; t += step)
        {
            auto& token = row->tokens.getReference (t);

            if (token.tokenType == commentToken || token.tokenType == stringToken)
                continue;

            auto k = BracketIndexInToken (token, matchText, nestText);

            if (k < 0)
                continue;

            auto index = token.start + k;

            // The start index matters on the first line alone; brackets on the wrong side of it
            // are passed over there, while later lines are searched in full.
            if (lineIndex == start.getLineNumber() &&
                (forwards ? index < start.getIndexInLine() : index > start.getIndexInLine()))
                continue;

            auto text = token.text.trim();

            // In "foo(a, (b))" the search from index 4 meets "(" at 7 and goes to depth 1, returns
            // to 0 at the ")" at 9, and reports the one at 10. The result is written on success
            // alone; otherwise the caller's position is untouched.
            if (text == nestText)
            {
                ++depth;
            }
            else if (text == matchText)
            {
                if (depth == 0)
                {
                    result = CKorvaleCodeDocument::Position (*start.getOwner(), lineIndex, index);
                    return true;
                }

                --depth;
            }
        }
    }

    return false;
}
} // namespace

bool CKorvaleCodeEditorComponent::FindMatchingCharForwards (const juce::OwnedArray<CKorvaleCodeEditorLine>& lines,
                                                            const juce::String& matchText, const juce::String& nestText,
                                                            CKorvaleCodeDocument::Position start,
                                                            CKorvaleCodeDocument::Position& result)
{
    return FindMatchingChar (lines, matchText, nestText, start, result, true);
}

bool CKorvaleCodeEditorComponent::FindMatchingCharBackwards (const juce::OwnedArray<CKorvaleCodeEditorLine>& lines,
                                                             const juce::String& matchText,
                                                             const juce::String& nestText,
                                                             CKorvaleCodeDocument::Position start,
                                                             CKorvaleCodeDocument::Position& result)
{
    return FindMatchingChar (lines, matchText, nestText, start, result, false);
}

//==============================================================================
void CKorvaleCodeEditorComponent::IncrementSearchResultSelection (bool forwards, bool grabFocus,
                                                                  bool restartAtCaretLine)
{
    auto numLines = document.getNumLines();

    if (numLines == 0)
        return;

    auto startLine = caretPos.getLineNumber();

    // A caret line outside the document falls back to the first line, which keeps every line index
    // used below valid.
    if (! juce::isPositiveAndBelow (startLine, numLines))
        startLine = 0;

    auto caretIndex = caretPos.getIndexInLine();
    auto step = forwards ? 1 : -1;
    bool moved = false, wrapped = false;
    auto line = startLine;

    for (int visited = 0; visited <= numLines + 1; ++visited)
    {
        if (line >= numLines)
        {
            line = 0;
            wrapped = true;
        }
        else if (line < 0)
        {
            line = numLines - 1;
            wrapped = true;
        }

        // Once another line has been visited, the caret's column no longer matters, even on
        // returning to the start line: the nearest hit from that line's edge is taken.
        if (line != startLine)
            moved = true;

        auto* l = document.getLineObject (line);
        auto& hits = l->searchHitRanges;

        if (! hits.isEmpty())
        {
            // A sole hit on the caret's line is passed over at first, so that stepping leaves it.
            // It is selected again after a full round if no other line has a hit.
            if (! moved && ! restartAtCaretLine && hits.size() == 1)
            {
                // That single hit counts as the current one.
            }
            else if (moved || restartAtCaretLine)
            {
                auto hit = forwards ? hits.getFirst() : hits.getLast();
                SelectSearchResult (line, hit.getStart(), hit.getEnd(), grabFocus);
                return;
            }
            else
            {
                // SelectSearchResult leaves the caret at the end of a hit. With hits at 2-5, 8-11
                // and 14-17 and the caret at 11, going forwards takes the one starting at 14,
                // going backwards the one ending at 5.
                if (forwards)
                {
                    for (auto& hit : hits)
                    {
                        if (hit.getStart() > caretIndex)
                        {
                            SelectSearchResult (line, hit.getStart(), hit.getEnd(), grabFocus);
                            return;
                        }
                    }
                }
                else
                {
                    for (int i = hits.size(); --i >= 0;)
                    {
                        if (hits.getReference (i).getEnd() < caretIndex)
                        {
                            SelectSearchResult (line, hits.getReference (i).getStart(), hits.getReference (i).getEnd(),
                                                grabFocus);
                            return;
                        }
                    }
                }
            }

            if (wrapped && line == startLine)
                return;
        }
        else
        {
            // A line without hits ends the search once the walk has wrapped and reached or passed
            // the start line; by then the whole document has been seen.
            auto goOn = forwards ? (line < startLine || ! wrapped) : (line > startLine || ! wrapped);

            if (! goOn)
                return;
        }

        line += step;
    }
}

void CKorvaleCodeEditorComponent::SelectSearchResult (int line, int startIndex, int endIndex, bool grabFocus)
{
    if (grabFocus)
        grabKeyboardFocus();

    // The first move drops the old selection and sets the anchor, the second extends from it. The
    // order leaves the caret at the hit's end, which the next step is measured from.
    moveCaretTo (CKorvaleCodeDocument::Position (document, line, startIndex), false);
    moveCaretTo (CKorvaleCodeDocument::Position (document, line, endIndex), true);
    repaint();
}
