// Tooltips, drops of library items, the class outline and the debugger position of the code editor.
#include "designer_ui/mdUtilities.h"
#include "LibraryDropItem.h"
#include "korvaleCodeEditorComponent.h"

namespace
{
// Values compared with tokenType; they must agree with the tokeniser's numbers. The identifier
// type keeps a call's receiver lookup from trying anything but a name.
const int tooltipIdentifierToken = 4;
const int tooltipStringToken = 7;

// Java blocks may reuse a local's name, so the name alone does not settle which one is meant. The
// code index of the pause tells which of them is live.
bool IsInVisibleRange (const CJavaVariable& v, juce::int64 codeIndex)
{
    const auto& local = v.javaLocalProperties;
    return local.firstVisibleCodeIndex <= codeIndex && codeIndex <= local.firstVisibleCodeIndex + local.visibleLength;
}

// Returns a pointer to the list's own entry, or null when the name is absent. Don't keep it beyond
// the pause: UpdateDebugInfo clears the list of paused locals.
CJavaVariable* FindLocalNamed (TMemberVariables& locals, const juce::String& name)
{
    for (auto* v : locals.variables)
        if (v->fieldName == name)
            return v;

    return nullptr;
}

/** The object id through which a field of this variable's object is read. */
juce::int64 ObjectIDFor (const CJavaVariable& v)
{
    return v.GetValueLocation();
}
} // namespace

//==============================================================================
juce::String CKorvaleCodeEditorComponent::getTooltip()
{
    return GetTooltipInternal();
}

// Finds the token under the pointer, looks up its method or variable while holding the locks, then
// releases them and builds the text. Calls give signatures, variables their value while paused in
// the debugger and otherwise their declared type. An empty string means no tooltip.
juce::String CKorvaleCodeEditorComponent::GetTooltipInternal()
{
    if (globals == nullptr || ! globals->tooltipsArmed)
        return {};

    auto typeTooltips = globals->ShouldEditorDisplayTypeTooltips();
    auto debuggerTooltips = globals->ShouldEditorDisplayDebuggerTooltips();

    if (! (typeTooltips || debuggerTooltips) || globals->IsAutoCompleteWindowVisible())
        return {};

    auto mouse = getMouseXYRelative();
    // Whole rows above the pointer plus the first row shown: at y 40 with a line height of 16 and
    // firstLineOnScreen 10, the line is 2 + 10 = 12.
    auto line = mouse.y / lineHeight + firstLineOnScreen;

    if (! juce::isPositiveAndBelow (line, document.getNumLines()))
        return {};

    // xOffset is the scroll position in columns. With xOffset 3, a gutter of 40 and characters 8
    // wide, x 100 gives 3 + 7.5, cut to column 10.
    auto column = (int) (xOffset + (double) (mouse.x - gutterWidth) / (double) charWidth);

    juce::String word, receiverName;
    bool isCall = false, hasReceiver = false, receiverFound = false, variableFound = false;
    TFullVariableInfo receiverInfo, variableInfo;
    juce::Array<TParsedClassInfo> classChain;
    juce::StringArray nameChain;

    // What the outline says of a call, gathered while the outline cannot change: the methods of
    // the receiver's class, or of the class holding the line.
    juce::StringArray receiverOutlineSignatures, callOutlineSignatures;
    juce::String callClassJNIName;
    bool callClassFound = false;
    auto* debugComm = classParser.debugComm;

    {
        // tokenLock guards parseLines and classParser, which ParseClassesAndFunctions replaces
        // under the same lock. Row and token references taken in this block must not leave it, so
        // what is needed later is copied to the variables above.
        const juce::ScopedLock tokenScope (tokenLock);

        // The lookups may read the debugger's class information.
        std::optional<juce::ScopedLock> classListScope;

        // Taken after tokenLock and released before it. Other code that needs both locks has to
        // keep this order, or two threads could block each other.
        if (debugComm != nullptr)
            classListScope.emplace (debugComm->GetClassListLock());

        auto text = document.getLine (line);
        auto tabWidth = document.getSpacesPerTab();
        // Counts a tab at its full width, which gives an upper limit for the line's columns: with
        // tabs of 4, a tab followed by "if" has 3 characters and 3 + 3 = 6 columns. Pointers
        // beyond that are over empty space.
        auto width = text.length() + (tabWidth - 1) * text.retainCharacters ("\t").length();

        if (column >= width)
            return {};

        auto* row = parseLines[line];

        // parseLines dates from the last parse and can have fewer rows than the document has now,
        // so a line that exists in the document may have no row yet.
        if (row == nullptr)
            return {};

        int hovered = -1;

        for (int i = 0; i < row->tokens.size(); ++i)
        {
            auto& token = row->tokens.getReference (i);
            auto startColumn = IndexToColumn (token.start, text, tabWidth);

            // Token starts are character indices and are converted to columns before comparing,
            // since tabs shift them. Both ends count, and the first match wins, so a column shared
            // by two neighbours goes to the left one.
            if (startColumn <= column && column <= startColumn + token.text.length())
            {
                hovered = i;
                break;
            }
        }

        if (hovered < 0)
            return {};

        TTokensPosition hoveredPosition (line, hovered, &parseLines);
        SyntaxToken hoveredToken, next;
        hoveredPosition.GetToken (hoveredToken);
        word = hoveredToken.text.trim();

        // The walks to either side use copies, because the variable lookup further down still
        // needs the position of the hovered token.
        auto forwards = hoveredPosition;
        isCall = forwards.IncrementToNextMeaningfulToken (next) && next.text.trim() == "(";

        if (isCall)
        {
            auto backwards = hoveredPosition;
            SyntaxToken dot, receiver;

            // Looks for "receiver.word(": the token before the word must be a dot and the one
            // before that a valid Java name. In "list.add(" with add hovered, the receiver is
            // list.
            if (backwards.DecrementToNextMeaningfulToken (dot) && dot.tokenType != tooltipStringToken &&
                dot.text.trim() == "." && backwards.DecrementToNextMeaningfulToken (receiver) &&
                receiver.tokenType == tooltipIdentifierToken && IsValidJavaVariableName (receiver.text.trim()))
            {
                hasReceiver = true;
                receiverName = receiver.text.trim();

                juce::Array<TParsedClassInfo> receiverClasses;
                juce::StringArray receiverNames;
                // The receiver is looked up from its own position and line, which differ from the
                // hovered ones when a call is broken across lines.
                receiverFound = classParser.FindMatchingVariable (receiverName, {}, backwards.lineIndex, receiverInfo,
                                                                  backwards, receiverClasses, receiverNames);
            }
        }

        // Done for calls as well: if no signature turns up, the code below falls back to a
        // variable of that name.
        variableFound =
            classParser.FindMatchingVariable (word, {}, line, variableInfo, hoveredPosition, classChain, nameChain);

        auto addMethodsOf = [&word] (const TParsedClassInfo& cls, juce::StringArray& signatures)
        {
            // Overloads share a name, so one word can add several signatures. Nested classes sit
            // among the children too and are left out.
            for (auto& child : cls.children)
                if (! child.bIsClass && child.name == word)
                    signatures.add (child.ComposeFunctionSignature ({}));
        };

        for (auto& top : classParser.classes)
        {
            if (! isCall)
                break;

            TParsedClassInfo found, method;

            if (hasReceiver)
            {
                // A receiver whose variable was not found adds nothing here; the methods of the
                // surrounding class would be the wrong ones for it.
                if (receiverFound && classParser.GetClassInfoByName (top, receiverInfo.variable.type, found))
                {
                    addMethodsOf (found, receiverOutlineSignatures);
                    break;
                }
            }
            else if (classParser.GetClassAtLineNumber (line, top, found, method))
            {
                // The found class is a local copy that ends with the loop pass, so its signatures
                // and JNI name are stored outside for use after the locks are released.
                addMethodsOf (found, callOutlineSignatures);
                callClassJNIName = found.jniName;
                callClassFound = true;
                break;
            }
        }
    }

    // The locks are free by now, so a slow answer from the debugger does not hold up a parse that
    // is waiting to store its results.
    if (isCall)
    {
        juce::StringArray signatures;

        if (hasReceiver)
        {
            if (receiverFound)
            {
                auto& jniName = receiverInfo.variable.typeJNIname;

                // For a receiver the debugger is asked first, and the outline fills in when there
                // is no debugger, no JNI name or no answer. For a call within the line's own class
                // it is the other way round.
                if (debugComm == nullptr || jniName.isEmpty() ||
                    ! debugComm->GetMethodSignatures (jniName, word, signatures))
                    signatures.addArray (receiverOutlineSignatures);
            }
        }
        else if (callClassFound)
        {
            signatures.addArray (callOutlineSignatures);

            if (signatures.isEmpty() && debugComm != nullptr)
                debugComm->GetMethodSignatures (callClassJNIName, word, signatures);
        }

        signatures.removeEmptyStrings();
        signatures.removeDuplicates (false);

        // Found signatures end the search even when type tooltips are off; the empty result keeps
        // the word from being treated as a variable.
        if (! signatures.isEmpty())
            return typeTooltips ? signatures.joinIntoString ("\n") : juce::String();
    }

    if (! variableFound)
        return {};

    // While paused, the value lookup has the last word: if it finds nothing, no type is shown in
    // its place.
    if (globals->IsDebuggingUnderway() && globals->IsDebugExecutionPaused() && debuggerTooltips)
        return GetDebuggerValueTooltip (variableInfo, classChain, nameChain);

    if (! typeTooltips)
        return {};

    if (variableInfo.variable.type.isNotEmpty() && variableInfo.variable.name.isNotEmpty())
        return variableInfo.variable.type + " " + variableInfo.variable.name;

    if (variableInfo.parameter.type.isNotEmpty() && variableInfo.parameter.name.isNotEmpty())
        return variableInfo.parameter.type + " " + variableInfo.parameter.name;

    return {};
}

// Returns true when thisFieldCache holds the fields of the paused object. It also hands back the
// local named this, which still belongs to pausedLocals. A static Java method has no such local,
// so the result is false there.
bool CKorvaleCodeEditorComponent::FillThisFieldCache (CJavaVariable*& thisVariable)
{
    thisVariable = FindLocalNamed (pausedLocals, "this");
    auto* link = globals->GetDebugComm();
    auto* frame = pausedCallStack.frames[selectedFrame];

    if (thisVariable == nullptr || link == nullptr || frame == nullptr)
        return false;

    link->GetValueOfLocalVariable (pausedLocation, frame->frameID, thisVariable);

    if (CJavaVariable::IsBlankID (thisVariable->objectID))
        return false;

    // The fields are fetched on the first need in a pause and reused by later hovers.
    // UpdateDebugInfo empties the cache at the next pause.
    if (thisFieldCache.isEmpty())
    {
        auto typeID = thisVariable->GetValueClass();
        globals->GetVariablesForClass (typeID, thisFieldCache, false);

        if (! globals->UpdateVariableValues (thisVariable->objectID, thisFieldCache, false))
            return false;
    }

    return ! thisFieldCache.isEmpty();
}

juce::String CKorvaleCodeEditorComponent::GetDebuggerValueTooltip (const TFullVariableInfo& info,
                                                                   const juce::Array<TParsedClassInfo>& classChain,
                                                                   const juce::StringArray& nameChain)
{
    auto* link = globals->GetDebugComm();

    if (link == nullptr)
        return {};

    auto& variable = info.variable;

    if (variable.declarationLineNumber >= 0 && variable.scopeEndLine >= 0 &&
        (pausedLine < variable.declarationLineNumber || pausedLine > variable.scopeEndLine))
        return variable.name + ": out of scope";

    // Locals are read once per pause, on the first hover that needs them; later hovers reuse the
    // list.
    if (pausedLocals.variables.isEmpty() && ! globals->GetLocalVariables (&pausedLocation, &pausedLocals, false))
        return {};

    auto* frame = pausedCallStack.frames[selectedFrame];

    if (frame == nullptr)
        return {};

    auto matchesName = [&] (const juce::String& name)
    { return name == variable.name || (info.parameter.name.isNotEmpty() && name == info.parameter.name); };

    // A plain name is tried as a local first and as a field of this second, the order in which
    // Java resolves it, so a local hides a field of the same name.
    if (classChain.isEmpty() || nameChain.isEmpty())
    {
        for (int i = pausedLocals.variables.size(); --i >= 0;)
        {
            auto* local = pausedLocals.variables.getUnchecked (i);

            if (matchesName (local->fieldName) && IsInVisibleRange (*local, pausedLocation.codeIndex))
            {
                if (! globals->GetValueOfLocalVariable (pausedLocation, frame->frameID, local))
                    return {};

                // A value that comes back empty gives no tooltip at all, not a name followed by
                // nothing.
                return local->valueString.isEmpty() ? juce::String() : local->fieldName + ": " + local->valueString;
            }
        }

        CJavaVariable* thisVariable = nullptr;

        if (! FillThisFieldCache (thisVariable))
            return {};

        for (auto* field : thisFieldCache)
            if (field->fieldName == variable.name)
                return field->valueString.isEmpty() ? juce::String() : variable.name + ": " + field->valueString;

        return {};
    }

    // A name reached through a chain such as a.b.c: start at the chain's first name.
    CJavaVariable current;
    bool haveStart = false;

    for (int i = pausedLocals.variables.size(); --i >= 0;)
    {
        auto* local = pausedLocals.variables.getUnchecked (i);

        if (local->fieldName == nameChain[0])
        {
            if (! globals->GetValueOfLocalVariable (pausedLocation, frame->frameID, local))
                return {};

            current = *local;
            haveStart = true;
        }
    }

    // The first name is no local, so it is looked for among the fields of this.
    if (! haveStart)
    {
        CJavaVariable* thisVariable = nullptr;

        if (! FillThisFieldCache (thisVariable))
            return {};

        for (auto* field : thisFieldCache)
        {
            if (field->fieldName == nameChain[0])
            {
                current = *field;
                haveStart = true;
                break;
            }
        }

        if (! haveStart)
            return {};
    }

    // Going further takes a reference type, whose fields can be listed, and either an object or a
    // field id to reach the value by.
    if (CJavaVariable::IsBlankID (current.referenceTypeID) ||
        (CJavaVariable::IsBlankID (current.objectID) &&
         CJavaVariable::IsBlankID (current.javaClassVariableProperties.fieldID)))
        return {};

    auto findField =
        [&] (const CJavaVariable& owner, std::function<bool (const juce::String&)> matches, CJavaVariable& out)
    {
        juce::OwnedArray<CJavaVariable> fields;
        link->GetVariablesForClass (owner.referenceTypeID, fields, false);

        for (auto* field : fields)
        {
            if (matches (field->fieldName))
            {
                // The field is copied out because the array owns the entries and deletes them on
                // return.
                out = *field;
                return true;
            }
        }

        return false;
    };

    // Starts at 1, as current already stands for the first name. Hovering c in a.b.c with a and b
    // in nameChain, this loop goes from a to b, and the lookup after it finds c among the fields
    // of b's entry.
    for (int i = 1; i < nameChain.size(); ++i)
    {
        CJavaVariable next;
        auto name = nameChain[i];

        if (! findField (
                current, [&] (const juce::String& n) { return n == name; }, next))
            return {};

        current = next;
    }

    CJavaVariable field;

    if (! findField (current, matchesName, field))
        return {};

    if (! globals->RetrieveVariableValue (ObjectIDFor (current), &field) || field.valueString.isEmpty())
        return {};

    return field.fieldName + ": " + field.valueString;
}

//==============================================================================
bool CKorvaleCodeEditorComponent::isInterestedInDragSource (const SourceDetails& details)
{
    auto description = details.description.toString();
    // The two descriptions a drag must carry to be accepted; other drags do not reach itemDropped.
    return description == "library function" || description == "enum";
}

void CKorvaleCodeEditorComponent::itemDropped (const SourceDetails& details)
{
    auto* tree = dynamic_cast<juce::TreeView*> (details.sourceComponent.get());

    if (tree == nullptr || tree->getRootItem() == nullptr)
        return;

    // The content comes from the tree's first selected item, not from the drag description. The
    // cast yields null for other kinds of tree item, and the drop is then ignored.
    auto* item = dynamic_cast<CLibraryDropItem*> (tree->getSelectedItem (0));

    if (item == nullptr)
        return;

    auto itemTree = item->GetDropItemTree();
    auto isEnum = itemTree.hasProperty ("itemType") && itemTree["itemType"].toString().equalsIgnoreCase ("enum");
    juce::String text;

    if (isEnum)
    {
        text = itemTree["code"].toString();
    }
    else
    {
        auto prefix = itemTree["prefix"].toString();
        auto signature = itemTree["signature"].toString();
        text = prefix.isNotEmpty() ? prefix + "." + signature : signature;
    }

    if (text.isEmpty() || document.getNumLines() == 0)
        return;

    auto position = getPositionAt (details.localPosition.x, details.localPosition.y);
    auto* dropLine = document.getLineObject (position.getLineNumber());

    // Read-only lines refuse the drop before any text is changed.
    if (dropLine == nullptr || dropLine->readOnly)
        return;

    // Offset of "<name>" within the text to insert, or -1 when there is none. It has to be shifted
    // whenever something is put in front of the text.
    int placeholder = -1;

    if (! isEnum)
    {
        if (itemTree["functionID"].toString().startsWith ("ctor"))
        {
            auto parent = itemTree["parent"].toString();

            // A constructor becomes a full declaration: parent "Intent" and signature "Intent()"
            // give "Intent <name> = new Intent();", with the placeholder at 7.
            if (parent.isNotEmpty())
                text = parent + " <name> = new " + text + ";";

            placeholder = text.indexOfWholeWordIgnoreCase ("<name>");
        }

        // Text dropped at the very start of a line takes its indentation from the nearest line
        // above that is not blank. Elsewhere in a line it goes in unchanged.
        if (position.getIndexInLine() == 0 && position.getLineNumber() > 0)
        {
            auto unit =
                useSpacesForTabs ? juce::String::repeatedString (" ", document.getSpacesPerTab()) : juce::String ("\t");

            for (int l = position.getLineNumber() - 1; l >= 0; --l)
            {
                auto above = document.getLine (l);

                if (above.isEmpty() || above.startsWithChar ('\n') || above.startsWithChar ('\r'))
                    continue;

                auto run = above.initialSectionContainingOnly (" \t");
                // Below a line that begins with a brace the text goes one level deeper: after four
                // spaces and "{", with a unit of four spaces, it gets eight, and a placeholder at
                // 7 moves to 15.
                auto indentation = above.substring (run.length()).startsWithChar ('{') ? unit + run : run;
                text = indentation + text;

                if (placeholder >= 0)
                    placeholder += indentation.length();

                break;
            }
        }
    }

    // ParseClassesAndFunctions swaps parseLines under this lock, so it cannot do so halfway
    // through the insertion.
    const juce::ScopedLock tokenScope (tokenLock);
    // Kept as a plain number so that the placeholder can be counted from it after the text has
    // changed.
    auto insertAt = position.getPosition();
    document.insert (text, insertAt, true, false, nullptr);

    if (placeholder >= 0)
    {
        grabKeyboardFocus();
        // 6 is the length of "<name>". With it selected, the next typing replaces it by a real
        // variable name.
        selectRegion (CKorvaleCodeDocument::Position (document, insertAt + placeholder),
                      CKorvaleCodeDocument::Position (document, insertAt + placeholder + 6));
    }
}

//==============================================================================
void CKorvaleCodeEditorComponent::ParseClassesAndFunctions (CClassParser* parser, CCodeEditorDebugLink* debugLink)
{
    // The text is copied under the document's edit lock; tokenizing and parsing then work on the
    // copy, so an edit on the message thread waits only for the copy.
    CKorvaleCodeDocument snapshot;
    snapshot.CopyTextFrom (document);

    juce::OwnedArray<CKorvaleCodeEditorLine> freshLines;
    CKorvaleCodeEditorLine::TokenizeDocument (snapshot, codeTokeniser, freshLines);

    // With a parser given, the outline goes to the caller's object and classParser stays as it
    // was; the rows are still exchanged, so tooltips use the new tokens.
    if (parser != nullptr)
    {
        parser->Parse (freshLines, false);

        const juce::ScopedLock tokenScope (tokenLock);
        // Parsing must come before the swap, since freshLines holds the old rows afterwards. They
        // are freed at the end of the scope, after the lock has been released.
        parseLines.swapWith (freshLines);
        return;
    }

    CClassParser fresh;
    fresh.debugComm = debugLink;
    fresh.Parse (freshLines, false);

    const juce::ScopedLock tokenScope (tokenLock);

    // Records are matched by position: what the debugger taught the last outline carries over.
    const auto common = std::min (fresh.classes.size(), classParser.classes.size());

    for (size_t i = 0; i < common; ++i)
        CClassParser::CopyJNIStuffInternal (fresh.classes[i], nullptr, classParser.classes[i], nullptr);

    parseLines.swapWith (freshLines);
    classParser.CopyResultsFrom (fresh);

    // The link the hub hands out now: the debugger's, once the source pane has made it.
    if (debugLink != nullptr)
        classParser.debugComm = debugLink;
}

// Returns a copy made under the lock, so the caller can read it at leisure while a new parse
// replaces the original.
CClassParser CKorvaleCodeEditorComponent::GetParseResults() const
{
    const juce::ScopedLock tokenScope (tokenLock);
    return classParser;
}

void CKorvaleCodeEditorComponent::SetParseResults (const CClassParser& results)
{
    const juce::ScopedLock tokenScope (tokenLock);
    classParser.CopyResultsFrom (results);
}

// Called with a new pause position. It stores where execution stands, reads the call stack and
// drops the values of the previous pause.
void CKorvaleCodeEditorComponent::UpdateDebugInfo (const TLocation& location, const juce::String& text, int line)
{
    pausedLocation = location;
    pausedLocationText = text;
    pausedLine = line;

    pausedCallStack.frames.clear();
    // Stays -1 unless a stack with at least one frame is read. The value lookups check for a
    // missing frame and then show nothing.
    selectedFrame = -1;

    if (globals != nullptr && globals->GetCallStack (location.threadID, &pausedCallStack) &&
        ! pausedCallStack.frames.isEmpty())
        selectedFrame = 0;

    // Emptying both lists is what makes the next tooltip read locals and fields anew; otherwise it
    // would show values from the earlier pause.
    thisFieldCache.clear();
    pausedLocals.variables.clear();
}
