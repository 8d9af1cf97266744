#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class COTreeView;
class COTreeViewItem;

/** The content of a COTreeView's viewport: paints the rows, takes the mouse and holds the
    components that items may supply for their rows. */
class COTreeViewContentComponent : public juce::Component, public juce::TooltipClient, public juce::AsyncUpdater
{
public:
    explicit COTreeViewContentComponent (COTreeView& owner);
    ~COTreeViewContentComponent() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    juce::String getTooltip() override;
    void handleAsyncUpdate() override;

    /** The item whose row holds y (content coordinates) and its area; null when none. */
    COTreeViewItem* findItemAt (int y, juce::Rectangle<int>& itemArea) const;
    void updateComponents();
    void updateButtonUnderMouse (const juce::MouseEvent&);
    void selectBasedOnModifiers (COTreeViewItem* item, juce::ModifierKeys modifiers);
    bool isMouseOverButton (const COTreeViewItem* item) const { return item == buttonUnderMouse; }

private:
    /** A row's component, deleted with its record. */
    struct RowComponent
    {
        ~RowComponent() { delete component.get(); }

        juce::WeakReference<juce::Component> component;
        COTreeViewItem* item;
        int uid;
        bool shouldKeep;
    };

    RowComponent* findRecord (int uid) const;
    void repaintButtonArea (COTreeViewItem* item);
    static bool isPopupGesture (juce::ModifierKeys);

    COTreeView& owner;
    juce::OwnedArray<RowComponent> rowComponents;
    COTreeViewItem* buttonUnderMouse = nullptr;
    bool isDragging = false;
    bool selectOnMouseUp = false;

    JUCE_DECLARE_NON_COPYABLE (COTreeViewContentComponent)
};
