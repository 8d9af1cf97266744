#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    One node of a drop-down menu being built from Java's entries: the root or a sub-menu (each
    with its own popup menu), an item or a separator. A node owns its children.
*/
struct TSubMenuStuff
{
    /** The sub-menu's name or the item's text. */
    juce::String text;

    /** The node's own popup menu (root and sub-menu nodes). */
    std::unique_ptr<juce::PopupMenu> menu;

    /** Show the sub-menu entry with a tick. */
    bool tickedSubMenu = false;

    bool enabled = true;
    bool ticked = false;
    bool isSubMenu = false;
    bool isSeparator = false;

    /** The result id of an item. */
    int itemId = 0;

    /** Child nodes in menu order. */
    juce::Array<std::shared_ptr<TSubMenuStuff>> children;
};
