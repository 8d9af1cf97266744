#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The draggable bar between two panes, two pane rows or two columns. It only reports where it is
    being dragged to; its owner moves it and the things on either side.
*/
class CPaneResizerBar : public juce::Component
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnDragPositionChanged (CPaneResizerBar* bar) = 0;
    };

    /** With bMovesHorizontally true the bar stands upright between columns and moves left and right. */
    explicit CPaneResizerBar (bool bMovesHorizontally);
    ~CPaneResizerBar() override = default;

    bool IsDragging() const { return bDragging; }
    bool IsVertical() const { return bVertical; }
    int GetDragPosition() const { return dragPosition; }

    /** Where the bar is: the drag position while dragged, else its x (upright bar) or y. */
    int GetPosition() const;

    void AddListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void RemoveListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    bool bDragging = false;
    bool bVertical;
    int dragPosition = 0;
    int mouseDownPosition = 0;
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CPaneResizerBar)
};
