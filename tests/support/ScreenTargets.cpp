/*
 * Turns a name or text that a user would read into the screen rectangle to aim at. The finders
 * look the part up in the live component tree, or in the data behind a list, tree view or editor,
 * and keep to what is visible of it. An empty rectangle stands both for not found and for not
 * visible, so a caller can simply ask again until the interface has caught up. Nothing is
 * remembered between calls: a rectangle holds only for the moment it was taken.
 */
#include "ScreenTargets.h"
#include "code_editor/korvaleCodeEditorComponent.h"
#include "document/ControlsPane.h"
#include "host_ui/SafeDialog.h"
#include "modules/Module.h"
#include "source/ModuleFunctionsTreeView.h"

namespace
{
/** The first component of the tree (the root included), depth first, that the test accepts. */
juce::Component* FindIn (juce::Component& root, const std::function<bool (juce::Component&)>& test)
{
    // A parent is tested before its children, so an accepted component hides any further match
    // inside it.
    if (test (root))
        return &root;

    for (auto* child : root.getChildren())
        if (auto* found = FindIn (*child, test))
            return found;

    return nullptr;
}

/** The desktop's windows, the front one first. */
juce::Array<juce::Component*> WindowsFrontFirst()
{
    juce::Array<juce::Component*> windows;
    auto& desktop = juce::Desktop::getInstance();

    // The desktop keeps its windows from back to front, hence the count downwards.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        windows.add (desktop.getComponent (i));

    return windows;
}

// The framework's menu window class is not public, so the accessibility role identifies a menu.
// The handler is null for a component that is not accessible or has no native window yet.
bool IsPopupMenu (juce::Component& window)
{
    auto* handler = window.getAccessibilityHandler();
    return window.isShowing() && handler != nullptr && handler->getRole() == juce::AccessibilityRole::popupMenu;
}

/** The item of an open pop-up menu with that accessibility title. */
juce::Component* FindMenuItem (const juce::String& text)
{
    for (auto* window : WindowsFrontFirst())
    {
        if (! IsPopupMenu (*window))
            continue;

        auto* item = FindIn (*window,
                             [&text] (juce::Component& c)
                             {
                                 auto* handler = c.getAccessibilityHandler();
                                 return c.isShowing() && handler != nullptr &&
                                        handler->getRole() == juce::AccessibilityRole::menuItem &&
                                        handler->getTitle() == text;
                             });

        // A sub-menu is a window of its own. When the front one lacks the item, the search goes on
        // to the menus behind it, so an item of the parent menu is still found.
        if (item != nullptr)
            return item;
    }

    return nullptr;
}
} // namespace

namespace ScreenTargets
{
juce::Rectangle<int> Of (juce::Component* component)
{
    // Null is accepted so that a finder can pass on the result of a search without checking it
    // first.
    if (component == nullptr || ! component->isShowing())
        return {};

    auto area = component->getScreenBounds();

    // Every ancestor can cut the area down: a component spanning x 100 to 200 in a viewport that
    // ends at 150 gives 100 to 150. Once the area is empty it stays empty.
    for (auto* parent = component->getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        area = area.getIntersection (parent->getScreenBounds());

    return area;
}

juce::Rectangle<int> MenuBarTitle (juce::Component& window, const juce::String& title)
{
    auto* bar =
        FindIn (window, [] (juce::Component& c) { return dynamic_cast<juce::MenuBarComponent*> (&c) != nullptr; });

    if (bar == nullptr)
        return {};

    // The bar's titles are its children, laid out with the look-and-feel's item widths; each
    // gives its text as its accessibility title.
    for (auto* item : bar->getChildren())
        if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == title)
            return Of (item);

    return {};
}

juce::Rectangle<int> OpenPopupMenu()
{
    // The sub-menu opened last is in front, so it is met before the menu it came from.
    for (auto* window : WindowsFrontFirst())
        if (IsPopupMenu (*window))
            return Of (window);

    return {};
}

juce::Rectangle<int> PopupMenuItem (const juce::String& text)
{
    return Of (FindMenuItem (text));
}

bool IsPopupMenuItemHighlighted (const juce::String& text)
{
    // The framework gives a highlighted item the accessibility focus, which its state shows as selected.
    auto* item = FindMenuItem (text);
    // The handler needs no null check here, because FindMenuItem accepts only components that have
    // one.
    return item != nullptr && item->getAccessibilityHandler()->getCurrentState().isSelected();
}

bool IsPopupMenuItemTicked (const juce::String& text)
{
    auto* item = FindMenuItem (text);
    return item != nullptr && item->getAccessibilityHandler()->getCurrentState().isChecked();
}

juce::Rectangle<int> DialogButton (const juce::String& text)
{
    auto isButton = [&text] (juce::Component& c)
    {
        auto* button = dynamic_cast<juce::Button*> (&c);
        return button != nullptr && button->isShowing() && button->getButtonText() == text;
    };

    // While something is modal the search ends there, even without a match: a button of the same
    // text behind it would not take the click.
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        return Of (FindIn (*modal, isButton));

    // Not modal: the framework's boxes and dialog windows, and the designer's in-window frames.
    auto isDialog = [] (juce::Component& c)
    {
        return c.isShowing() &&
               (dynamic_cast<juce::AlertWindow*> (&c) != nullptr || dynamic_cast<juce::DialogWindow*> (&c) != nullptr ||
                dynamic_cast<SafeDialog*> (&c) != nullptr);
    };

    // Only the first dialog found in each window is searched; if it lacks the button, the next
    // window is tried.
    for (auto* window : WindowsFrontFirst())
        if (auto* dialog = FindIn (*window, isDialog))
            if (auto* button = FindIn (*dialog, isButton))
                return Of (button);

    return {};
}

juce::Rectangle<int> PaletteRow (CControlsPane& pane, const juce::String& text)
{
    auto& list = pane.GetList();
    auto* model = list.GetModel();

    for (int row = 0; row < model->rows.size(); ++row)
        if (model->rows[row]->text == text)
        {
            // The row's position already allows for scrolling, so clipping to the viewport leaves
            // what can be clicked: a row 20 pixels high with 5 scrolled off the top gives 15, and
            // one wholly scrolled away gives an empty area.
            auto visible = Of (list.getViewport());
            return list.localAreaToGlobal (list.getRowPosition (row, true)).getIntersection (visible);
        }

    return {};
}

juce::Rectangle<int> ModuleFunctionsRow (CModuleFunctionsTreeView& tree, const juce::String& text)
{
    // The texts are in the data tree and the positions in the view's items, so a node is matched
    // by name and its item then fetched by ID. The lambda is held in a std::function because it
    // calls itself for the children. The root node's own name is not compared.
    std::function<juce::TreeViewItem*(const juce::ValueTree&)> find =
        [&] (const juce::ValueTree& node) -> juce::TreeViewItem*
    {
        for (auto child : node)
        {
            if (child[CModuleFunctionsTreeView::nameKey].toString() == text)
                return tree.GetTreeViewItemByID (juce::Uuid (child[CModuleFunctionsTreeView::itemIDKey].toString()));

            if (auto* item = find (child))
                return item;
        }

        return nullptr;
    };

    // The item may be null here; the loop below then does not run, and the check after it returns
    // the empty area.
    auto* item = find (tree.GetRootNode());

    // A row inside a closed parent is not on the screen.
    for (auto* parent = item != nullptr ? item->getParentItem() : nullptr; parent != nullptr;
         parent = parent->getParentItem())
        if (! parent->isOpen() && parent != tree.getRootItem())
            return {};

    if (item == nullptr)
        return {};

    return tree.localAreaToGlobal (item->getItemPosition (true)).getIntersection (Of (tree.getViewport()));
}

juce::Rectangle<int> PropertyEditor (juce::Component& root, const juce::String& name)
{
    auto* row = FindIn (
        root, [&name] (juce::Component& c)
        { return c.isShowing() && dynamic_cast<juce::PropertyComponent*> (&c) != nullptr && c.getName() == name; });

    if (row == nullptr)
        return {};

    // The framework's property row paints its label itself instead of using a child for it, so the
    // first child that shows is the editor.
    for (auto* child : row->getChildren())
        if (child->isShowing())
            return Of (child);

    return {};
}

juce::Rectangle<int> PropertyToggle (juce::Component& root, const juce::String& text)
{
    return Of (FindIn (root,
                       [&text] (juce::Component& c)
                       {
                           auto* toggle = dynamic_cast<juce::ToggleButton*> (&c);
                           return toggle != nullptr && toggle->isShowing() && toggle->getButtonText() == text;
                       }));
}

juce::Rectangle<int> DialogTextField()
{
    auto* modal = juce::Component::getCurrentlyModalComponent();

    if (modal == nullptr)
        return {};

    // An alert window can also show blocks of text in read-only editors, which must not be taken
    // for the field to type in.
    return Of (FindIn (*modal,
                       [] (juce::Component& c)
                       {
                           auto* field = dynamic_cast<juce::TextEditor*> (&c);
                           return field != nullptr && field->isShowing() && ! field->isReadOnly();
                       }));
}

juce::Rectangle<int> ModulePart (Module& module, const juce::String& name)
{
    // An entry can give null and is skipped. The internal name and the display name count alike,
    // so the first part that matches by either is taken.
    for (auto& reference : module.components)
        if (auto* part = reference.get(); part != nullptr && (part->name == name || part->displayName == name))
            return Of (part->component);

    return {};
}

juce::Rectangle<int> CodeText (CKorvaleCodeEditorComponent& editor, int line, const juce::String& text)
{
    auto& document = editor.getDocument();
    const auto first = editor.getFirstLineOnScreen();
    // Removing the line ending and trailing blanks does not shift the columns, so the index found
    // in this copy is also valid in the document.
    auto content = document.getLine (line).trimEnd();
    auto start = content.indexOf (text);

    if (start < 0 || line < first || line >= first + editor.getNumLinesOnScreen())
        return {};

    // An empty text (an empty line) still gives the cell the caret goes to. Text scrolled partly
    // out of view is not there to aim at.
    auto from = editor.getCharacterBounds ({ document, line, start });
    auto to = editor.getCharacterBounds ({ document, line, start + text.length() });
    auto area = editor.localAreaToGlobal (from.getUnion (to.withWidth (0)));
    // The area must lie wholly inside the visible part of the editor; it is not clipped as a list
    // row's is.
    return Of (&editor).contains (area) ? area : juce::Rectangle<int>();
}

juce::Rectangle<int> CodeLine (CKorvaleCodeEditorComponent& editor, const juce::String& text, bool wholeLine,
                               int fromLine)
{
    auto& document = editor.getDocument();

    for (int line = juce::jmax (0, fromLine); line < document.getNumLines(); ++line)
    {
        auto trimmed = document.getLine (line).trim();

        // The first match ends the search even when it is off the screen, so a later line with the
        // same text needs a higher `fromLine`. CodeText gets the whole trimmed line, not `text`,
        // and finds where the indentation ends: "    return x;" starts at column 4.
        if (wholeLine ? trimmed == text : trimmed.contains (text))
            return CodeText (editor, line, trimmed);
    }

    return {};
}

} // namespace ScreenTargets
