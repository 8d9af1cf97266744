/*
 * Shows debugger variables as tree rows, each bound to one value tree node whose children become
 * its sub-rows. Opening a row runs from itemOpennessChanged into refreshSubItems, which asks the
 * debugger for missing data, has the output pane add child nodes and lets MakeSubItems build a row
 * per child and look up its record. Batch mode holds back refreshes that arrive while nodes are
 * being edited, and releasing it runs the postponed one. Arrays keep their elements first and
 * their slice placeholders at the end of the child list, and the counting and expanding code
 * relies on that order.
 */
#include "VariablesValueTreeItem.h"
#include "debugger/DebugComm.h"
#include "debugger/OutputPane.h"
#include "debugger/VariablesTreeView.h"
#include "designer_ui/DesignerColourIds.h"

namespace VariablesRowNames
{
const juce::Identifier name ("name");
const juce::Identifier type ("type");
const juce::Identifier tooltip ("tooltip");
// Links a node to its record: MakeSubItems looks the record up by this id, and a row whose node
// lacks it keeps a null variable.
const juce::Identifier variableUuid ("variable uuid");
const juce::Identifier variablePlaceholder ("variable placeholder");
const juce::Identifier preventExpansion ("prevent expansion");
// A one-time request for a fresh lookup; refreshSubItems removes it as soon as it acts on it.
const juce::Identifier needsVarsLookedUp ("needs vars looked up");
// This name and the next two serve both as node type and as marker property; the tests in this
// code look at the property.
const juce::Identifier expandArrayPlaceholder ("expand array placeholder");
const juce::Identifier expandAllArrayPlaceholder ("expand all array placeholder");
const juce::Identifier expandArraySubchild ("expand array subchild");
const juce::Identifier arrayPlaceholderID ("array placeholder ID");
} // namespace VariablesRowNames

namespace ids = VariablesRowNames;

CVariablesValueTreeItem::CVariablesValueTreeItem (const juce::ValueTree& node, CGlobalsServer* server)
    : CGlobalsClient (server), valueTree (node)
{
    // A ValueTree is a handle to a shared node, so changes made through another handle to the same
    // node reach this row too.
    valueTree.addListener (this);
}

CVariablesValueTreeItem::~CVariablesValueTreeItem()
{
    valueTree.removeListener (this);
    clearSubItems();
}

CDebugComm* CVariablesValueTreeItem::Debugger() const
{
    // Null without a globals server, so callers check the result before they ask the debugger
    // anything.
    return globalsServer != nullptr ? globalsServer->GetDebuggerComm() : nullptr;
}

bool CVariablesValueTreeItem::CountsAsArray (const CJavaVariable* record)
{
    // A JNI signature of an array starts with a bracket, as "[I" does for int[]. A null record
    // counts as no array, so rows without a record can be passed in.
    return record != nullptr &&
           (record->javaClassVariableProperties.fieldValueType == vtArray || record->jniName.startsWith ("["));
}

CVariablesValueTreeItem* CVariablesValueTreeItem::GetSubRow (int index) const
{
    // The result is null for an index out of range as well as for a row of another class.
    return dynamic_cast<CVariablesValueTreeItem*> (getSubItem (index));
}

COutputPane* CVariablesValueTreeItem::FindOutputPane() const
{
    // A row that has not been added to a tree has no owner view, and so finds no pane.
    auto* view = getOwnerView();

    if (view == nullptr)
        return nullptr;

    for (auto* component = view->getParentComponent(); component != nullptr;
         component = component->getParentComponent())
        if (auto* pane = dynamic_cast<COutputPane*> (component))
            return pane;

    return nullptr;
}

void CVariablesValueTreeItem::RemoveAllNodeChildren()
{
    // Going backwards keeps the remaining indices valid. Each removal notifies the listeners, so
    // treeHasChanged runs for this row every time.
    for (int i = valueTree.getNumChildren(); --i >= 0;)
        valueTree.removeChild (i, nullptr);
}

//==============================================================================
void CVariablesValueTreeItem::refreshSubItems()
{
    // Only a flag is kept, so several requests during a batch collapse into one refresh when
    // SetBatchMode releases the row.
    if (batchMode)
    {
        refreshPending = true;
        return;
    }

    // A slice placeholder never builds sub-rows; opening it just announces its id, which
    // ExpandArrayForSubItem can resolve. ActionBroadcaster delivers through the message queue, so
    // this call has returned before a receiver can rebuild the tree and delete this row.
    if (IsArrayExpansionPlaceholderChild())
    {
        if (valueTree.hasProperty (ids::arrayPlaceholderID))
            sendActionMessage ("array placeholder expanded." + valueTree[ids::arrayPlaceholderID].toString());

        return;
    }

    // The old sub-rows go first because they hold plain pointers to records, and the class
    // variables may be emptied further down.
    clearSubItems();
    auto* pane = FindOutputPane();

    if (valueTree.hasProperty (ids::variablePlaceholder))
        return;

    // Remembers whether this call turned batch mode on, so that it is turned off again once. While
    // it is on, a nested refreshSubItems, such as the one from UpdateArrayExpansionPlaceholders,
    // is postponed instead of running in the middle of these edits.
    bool switchedOn = false;
    auto switchOn = [&]
    {
        if (! batchMode)
        {
            batchMode = true;
            switchedOn = true;
        }
    };

    auto* debugComm = Debugger();

    if (valueTree.getNumChildren() == 1)
    {
        if (variable != nullptr && ((! CountsAsArray (variable) && variable->NeedsToLookUpClassVars()) ||
                                    valueTree.hasProperty (ids::needsVarsLookedUp)))
        {
            switchOn();
            valueTree.removeProperty (ids::needsVarsLookedUp, nullptr);
            variable->classVars.clear (true);

            if (debugComm != nullptr)
                debugComm->GetVariablesForClass (variable, false);
        }

        auto child = valueTree.getChild (0);

        // The placeholder gives way to real content only while the row is open, so closed rows
        // cost no fetch of their contents.
        if (child.hasProperty (ids::variablePlaceholder) && IsExplicitlyOpen() &&
            ! (bool) child.getProperty (ids::preventExpansion, false))
        {
            switchOn();

            if (variable != nullptr && pane != nullptr)
            {
                if (! CountsAsArray (variable))
                {
                    valueTree.removeChild (child, nullptr);
                    pane->AddVariableSubItemsToTree (valueTree, variable);
                }
                else if (debugComm != nullptr && debugComm->NumArrayElements (variable, 0) > 0)
                {
                    valueTree.removeChild (child, nullptr);
                    pane->RefreshAndExpandArray (variable, valueTree, 0, -1);
                    UpdateArrayExpansionPlaceholders();
                }
            }
        }
    }

    if (valueTree.getNumChildren() >= 1)
    {
        // The steps above can have created rows already; clearing again keeps MakeSubItems from
        // adding a second set.
        clearSubItems();
        MakeSubItems (pane);
    }
    else if (variable != nullptr && variable->classVars.isEmpty() && variable->jniName.startsWith ("L"))
    {
        // An object whose fields were never asked for: ask now and show them.
        switchOn();

        if (debugComm != nullptr)
            debugComm->GetVariablesForClass (variable, false);

        if (pane != nullptr)
            pane->AddVariableSubItemsToTree (valueTree, variable);

        // With still no child, a postponed refresh could land in this same branch and ask the
        // debugger again, so it is dropped.
        if (valueTree.getNumChildren() == 0)
            refreshPending = false;

        // Batch mode ends here rather than at the bottom: a postponed refresh runs first, and its
        // rows are then cleared and built once more from the final children. Resetting switchedOn
        // keeps the last lines from releasing it twice.
        switchedOn = false;
        SetBatchMode (false);
        clearSubItems();

        if (valueTree.getNumChildren() > 0)
            MakeSubItems (pane);
    }
    else
    {
        clearSubItems();
    }

    if (switchedOn && batchMode)
        SetBatchMode (false);
}

void CVariablesValueTreeItem::MakeSubItems (COutputPane* pane)
{
    auto* debugComm = Debugger();

    for (auto child : valueTree)
    {
        auto* item = new CVariablesValueTreeItem (child, globalsServer);

        // A row made during a batch must join it, or its own refreshes would run at once. The
        // later release reaches it through its parent.
        if (batchMode)
            item->batchMode = true;

        if (pane != nullptr)
        {
            // The pane is connected before the row enters the tree, so it hears of the row's first
            // opening.
            item->AddListener (pane);
            item->addActionListener (pane);

            if (child.hasProperty (ids::variableUuid))
            {
                const juce::Uuid id (child[ids::variableUuid].toString());

                if (auto* record = pane->FindRecordForRow (id))
                {
                    item->variable = record;

                    if (! record->valueUpToDate && debugComm != nullptr)
                    {
                        // A vtOther record is read through the location of this row's own value,
                        // so it needs a parent record. Other records are read from the selected
                        // stack frame, and are marked up to date only if that read succeeds, so a
                        // failed one is tried again at the next rebuild.
                        if (record->javaLocalProperties.type == vtOther)
                        {
                            if (variable != nullptr)
                                debugComm->RetrieveVariableValue (variable->GetValueLocation(), record);
                        }
                        else if (debugComm->GetValueOfLocalVariable (pane->GetSelectedFrameLocation(),
                                                                     pane->GetSelectedFrameID(), record))
                        {
                            record->valueUpToDate = true;
                        }
                    }
                }
            }
        }

        // The tree owns the item from here on and deletes it in clearSubItems.
        addSubItem (item);
    }
}

void CVariablesValueTreeItem::SetBatchMode (bool on)
{
    // Sub-rows come first, even if this row is already in the wanted state. On release, this row's
    // own refresh may delete them, so they must be done before it.
    for (int i = 0; i < getNumSubItems(); ++i)
        if (auto* sub = GetSubRow (i))
            sub->SetBatchMode (on);

    if (batchMode == on)
        return;

    // The flag has to change before the refresh below, which would otherwise only be postponed
    // again.
    batchMode = on;

    if (! on && refreshPending)
    {
        refreshSubItems();
        refreshPending = false;
    }
}

//==============================================================================
bool CVariablesValueTreeItem::mightContainSubItems()
{
    // Asks the node, not the rows, so a row can be opened before its sub-rows have been built.
    return valueTree.getNumChildren() > 0;
}

juce::String CVariablesValueTreeItem::getUniqueName() const
{
    // TreeView identifies items by this name when it saves and restores openness, so siblings that
    // share a name cannot be told apart there.
    return valueTree[ids::name].toString();
}

juce::String CVariablesValueTreeItem::getTooltip()
{
    return valueTree[ids::tooltip].toString();
}

void CVariablesValueTreeItem::itemOpennessChanged (bool isNowOpen)
{
    if (isNowOpen)
    {
        // Rows that already exist are kept, and the listeners are then not told of the opening.
        if (getNumSubItems() == 0)
        {
            refreshSubItems();

            // Counting down and checking the index again allows a listener to remove itself or
            // others during the call.
            for (int i = listeners.size(); --i >= 0;)
                if (i < listeners.size())
                    listeners.getUnchecked (i)->OnSubTreeOpened (this);
        }

        return;
    }

    clearSubItems();

    // A closed array forgets its elements. The placeholder keeps the row openable, and the next
    // opening fetches from the first element again.
    if (CountsAsArray (variable))
    {
        RemoveAllNodeChildren();

        if (FindOutputPane() != nullptr)
            COutputPane::AddPlaceholderChild (valueTree, "<empty>");
    }
}

void CVariablesValueTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    auto* view = dynamic_cast<CVariablesTreeView*> (getOwnerView());
    const auto name = valueTree[ids::name].toString();

    // In any other tree view there are no column bars to align to, so only the name is drawn.
    if (view == nullptr)
    {
        auto& scheme = juce::LookAndFeel::getDefaultLookAndFeel();
        auto* v4 = dynamic_cast<juce::LookAndFeel_V4*> (&scheme);
        g.setColour (v4 != nullptr ? v4->getCurrentColourScheme().getUIColour (
                                         juce::LookAndFeel_V4::ColourScheme::UIColour::defaultText)
                                   : juce::Colours::black);
        g.setFont (15.0f);
        g.drawText (name, 4, 0, width - 4, height, juce::Justification::centredLeft, true);
        return;
    }

    bool enabled = true;

    for (juce::Component* c = view; c != nullptr; c = c->getParentComponent())
        enabled = enabled && c->isEnabled();

    const auto colourId = ! enabled      ? treeItemDisabledTextColourId
                          : isSelected() ? treeItemSelectedTextColourId
                                         : treeItemTextColourId;

    g.setColour (view->findColour (colourId));
    g.setFont (15.0f);

    // The bars are placed in view coordinates while drawing starts at the row's indent, so the
    // indent is subtracted from positions. With the first bar at 160 and an indent of 40, the name
    // gets 160 - 40 - 8 = 112 pixels from x = 4 and ends 4 pixels before the bar.
    const auto indent = getItemPosition (true).getX();
    auto* bar0 = view->GetNumResizerBars() > 0 ? view->GetResizerBar (0) : nullptr;
    auto* bar1 = view->GetNumResizerBars() > 1 ? view->GetResizerBar (1) : nullptr;

    auto draw = [&] (const juce::String& text, int x, int w)
    {
        if (w > 0)
            g.drawText (text, x, 0, w, height, juce::Justification::centredLeft, true);
    };

    if (bar0 == nullptr)
        return;

    draw (name, 4, bar0->getX() - indent - 8);

    if (bar1 == nullptr)
        return;

    auto typeText = valueTree[ids::type].toString();

    // The type is copied to the node once. Setting it triggers another repaint through
    // valueTreePropertyChanged, but by then the text is no longer empty and is not set again.
    if (typeText.isEmpty() && variable != nullptr && variable->translatedType.isNotEmpty())
    {
        typeText = variable->translatedType;
        valueTree.setProperty (ids::type, typeText, nullptr);
    }

    if (CountsAsArray (variable))
    {
        // A negative count means the size has not been asked for; the answer is kept in the record
        // so that later paints need no debugger call.
        if (variable->numArrayElements < 0)
            if (auto* debugComm = Debugger())
                variable->numArrayElements = debugComm->NumArrayElements (variable, 0);

        const auto at = typeText.indexOf ("[]");

        // Only the first pair of brackets gets the size: "int[][]" with 12 elements is drawn as
        // "int[12][]". The node keeps the text without the number.
        if (at >= 0)
            typeText = typeText.substring (0, at) + "[" + juce::String (juce::jmax (0, variable->numArrayElements)) +
                       "]" + typeText.substring (at + 2);
    }

    const auto bar1Right = bar1->getX() + bar1->getWidth();
    draw (typeText, bar1Right + 8 - indent, view->getWidth() - bar1Right - 16);

    // A value that is not up to date is left blank rather than drawn stale.
    if (variable != nullptr && variable->valueUpToDate && variable->valueString.isNotEmpty())
        draw (variable->valueString, bar0->getX() + bar0->getWidth() + 8 - indent,
              bar1->getX() - bar0->getX() - bar0->getWidth() - 16);
}

//==============================================================================
void CVariablesValueTreeItem::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    repaintItem();
}

void CVariablesValueTreeItem::ChildrenChanged (const juce::ValueTree& parent)
{
    // ValueTree listeners also hear of changes in deeper nodes; those belong to the rows below and
    // are ignored here.
    if (parent == valueTree)
        treeHasChanged();
}

void CVariablesValueTreeItem::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&)
{
    ChildrenChanged (parent);
}

void CVariablesValueTreeItem::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int)
{
    ChildrenChanged (parent);
}

void CVariablesValueTreeItem::valueTreeChildOrderChanged (juce::ValueTree& parent, int, int)
{
    ChildrenChanged (parent);
}

//==============================================================================
bool CVariablesValueTreeItem::IsArrayExpansionPlaceholderChild() const
{
    return valueTree.hasProperty (ids::expandArrayPlaceholder) ||
           valueTree.hasProperty (ids::expandAllArrayPlaceholder);
}

bool CVariablesValueTreeItem::HasArrayExpansionPlaceholderChild() const
{
    const auto n = valueTree.getNumChildren();

    // The next-slice placeholder is last when it stands alone and second to last once the
    // expand-all one follows it.
    return (n >= 1 && valueTree.getChild (n - 1).hasProperty (ids::expandArrayPlaceholder)) ||
           (n >= 2 && valueTree.getChild (n - 2).hasProperty (ids::expandArrayPlaceholder));
}

int CVariablesValueTreeItem::GetNumArraySubItems() const
{
    const auto n = valueTree.getNumChildren();
    // Starts from all children and takes off the placeholders: 50 elements followed by both slice
    // placeholders are 52 children and give 50, while a lone "<empty>" child gives 0.
    auto count = n;

    if (n > 0 && valueTree.getChild (0).hasProperty (ids::variablePlaceholder))
        --count;

    if (HasArrayExpansionPlaceholderChild())
        --count;

    if (n > 0 && valueTree.getChild (n - 1).hasProperty (ids::expandAllArrayPlaceholder))
        --count;

    return count;
}

void CVariablesValueTreeItem::AppendPlaceholder (bool expandAll, int hiddenCount)
{
    const juce::Identifier kind = expandAll ? ids::expandAllArrayPlaceholder : ids::expandArrayPlaceholder;
    juce::ValueTree placeholder (kind);
    placeholder.setProperty (ids::type, juce::String(), nullptr);
    placeholder.setProperty (ids::preventExpansion, true, nullptr);
    placeholder.setProperty (kind, true, nullptr);
    placeholder.setProperty (ids::name,
                             expandAll
                                 ? juce::translate ("varTree.expandAll").replace ("%NUM%", juce::String (hiddenCount))
                                 : juce::translate ("varTree.more"),
                             nullptr);
    // Every placeholder gets a new id, so a late message about one that has since been replaced
    // matches nothing.
    placeholder.setProperty (ids::arrayPlaceholderID, juce::Uuid().toString(), nullptr);
    valueTree.appendChild (placeholder, nullptr);

    // Without a child the placeholder could not be opened, and opening it is what sends its
    // message.
    juce::ValueTree subchild (ids::expandArraySubchild);
    subchild.setProperty (ids::type, juce::String(), nullptr);
    subchild.setProperty (ids::preventExpansion, true, nullptr);
    subchild.setProperty (ids::expandArraySubchild, true, nullptr);
    placeholder.appendChild (subchild, nullptr);

    // Expansion is allowed only after the placeholder is attached and complete.
    subchild.setProperty (ids::preventExpansion, false, nullptr);
    placeholder.setProperty (ids::preventExpansion, false, nullptr);
}

void CVariablesValueTreeItem::UpdateArrayExpansionPlaceholders()
{
    auto* debugComm = Debugger();

    if (! IsExplicitlyOpen() || variable == nullptr || ! CountsAsArray (variable))
        return;

    bool removed = false;

    // The placeholder rows go before their nodes, both loops running backwards so that a removal
    // does not shift what is still to be visited.
    for (int i = getNumSubItems(); --i >= 0;)
    {
        if (auto* sub = GetSubRow (i); sub != nullptr && sub->IsArrayExpansionPlaceholderChild())
        {
            removeSubItem (i, true);
            removed = true;
        }
    }

    for (int i = valueTree.getNumChildren(); --i >= 0;)
    {
        auto child = valueTree.getChild (i);

        if (child.hasProperty (ids::expandArrayPlaceholder) || child.hasProperty (ids::expandAllArrayPlaceholder))
        {
            valueTree.removeChild (i, nullptr);
            removed = true;
        }
    }

    const auto count = debugComm != nullptr ? debugComm->NumArrayElements (variable, 0) : 0;
    const auto hidden = count - GetNumArraySubItems();

    // Nothing is hidden, so no placeholder is needed, and the rows are rebuilt only if an old one
    // was taken away.
    if (hidden <= 0)
    {
        if (removed)
            refreshSubItems();

        return;
    }

    // With 50 of 120 elements shown, 70 are hidden and both placeholders appear. With 100 shown,
    // the remaining 20 fit in one slice, so expand-all alone is enough.
    if (hidden > sliceSize)
        AppendPlaceholder (false, 0);

    // A positive hidden count proves that debugComm is not null. The placeholder just added is not
    // counted as an element, so the shown number is unaffected by it.
    const auto countNow = debugComm->NumArrayElements (variable, 0);
    const auto shownNow = GetNumArraySubItems();

    if (countNow > shownNow)
        AppendPlaceholder (true, countNow - shownNow);

    refreshSubItems();
}

bool CVariablesValueTreeItem::ExpandArrayForSubItem (const juce::String& placeholderID)
{
    const auto n = valueTree.getNumChildren();
    bool owned = false;
    bool ownedIsLast = false;

    // Slice placeholders stand at the end, so the last two children are enough to look at.
    for (int i = n - 1; i >= juce::jmax (0, n - 2) && ! owned; --i)
    {
        auto child = valueTree.getChild (i);

        if ((child.hasProperty (ids::expandArrayPlaceholder) || child.hasProperty (ids::expandAllArrayPlaceholder)) &&
            child.hasProperty (ids::arrayPlaceholderID) && child[ids::arrayPlaceholderID].toString() == placeholderID)
        {
            owned = true;
            ownedIsLast = i == n - 1;
        }
    }

    if (! owned)
    {
        // The search goes through existing rows, and the first one that owns the id ends it.
        for (int i = 0; i < getNumSubItems(); ++i)
            if (auto* sub = GetSubRow (i); sub != nullptr && sub->ExpandArrayForSubItem (placeholderID))
                return true;

        return false;
    }

    auto* debugComm = Debugger();
    const auto shown = GetNumArraySubItems();
    const auto count = debugComm != nullptr && variable != nullptr ? debugComm->NumArrayElements (variable, 0) : 0;

    if (valueTree.getNumChildren() > 0 && valueTree.getChild (0).hasProperty (ids::variablePlaceholder))
        valueTree.removeChild (0, nullptr);

    // True means the id was found here, even if there is nothing more to show, so the callers stop
    // searching.
    if (count - shown <= 0)
        return true;

    auto* pane = FindOutputPane();

    if (pane == nullptr)
    {
        UpdateArrayExpansionPlaceholders();
        return true;
    }

    // The last placeholder shows all the rest, the one before it a single slice: with 50 of 120
    // shown that is 70 or 50 elements. A positive rest also means that variable is not null.
    const auto number = ownedIsLast ? count - shown : juce::jmin (sliceSize, count - shown);
    pane->RefreshAndExpandArray (variable, valueTree, shown, number);
    UpdateArrayExpansionPlaceholders();
    return true;
}

void CVariablesValueTreeItem::UpdateArrayValuesAndSizes()
{
    auto* debugComm = Debugger();

    if (variable != nullptr && CountsAsArray (variable) && debugComm != nullptr)
    {
        const auto count = debugComm->NumArrayElements (variable, 0);

        if (count > 0)
        {
            bool rebuilt = false;

            if (IsExplicitlyOpen())
            {
                const auto countNow = debugComm->NumArrayElements (variable, 0);
                const auto shown = GetNumArraySubItems();

                // A shown count that is no multiple of 50 means the array was shown to its end. If
                // it then grew, say from 30 to 80 elements, it is rebuilt from the start; 50 shown
                // of 80 is a normal slice and stays.
                if (shown < 1 || (shown < countNow && shown % sliceSize != 0))
                {
                    clearSubItems();
                    RemoveAllNodeChildren();

                    if (auto* pane = FindOutputPane())
                    {
                        pane->RefreshAndExpandArray (variable, valueTree, 0, -1);
                        UpdateArrayExpansionPlaceholders();
                    }

                    rebuilt = true;
                }
            }

            if (! rebuilt)
            {
                const auto shown = GetNumArraySubItems();

                // Only the elements on display are read again, not the whole array.
                if (shown >= 1)
                    debugComm->GetArrayValues (variable, 0, shown);
            }
        }
        else if (! (valueTree.getNumChildren() > 0 && valueTree.getChild (0).hasProperty (ids::variablePlaceholder)))
        {
            clearSubItems();
            RemoveAllNodeChildren();

            if (FindOutputPane() != nullptr)
                COutputPane::AddPlaceholderChild (valueTree, "<empty>");
        }
    }

    if (! IsExplicitlyOpen())
        return;

    // An element's type is the array's type less one pair of brackets, so rows of "int[][]" get
    // "int[]".
    const auto elementType =
        variable != nullptr ? variable->translatedType.replaceFirstOccurrenceOf ("[]", {}) : juce::String();

    for (int i = 0; i < getNumSubItems(); ++i)
    {
        auto* sub = GetSubRow (i);

        if (sub == nullptr)
            continue;

        if (CountsAsArray (variable) && sub->variable != nullptr)
            sub->variable->translatedType = elementType;

        // Closed sub-rows are skipped, so the debugger is asked only about what is on show.
        if (sub->IsExplicitlyOpen())
            sub->UpdateArrayValuesAndSizes();
    }
}
