#pragma once

#include "designer_ui/OruListBoxItem.h"
#include "designer_ui/OruListboxModel.h"

/**
    The designer's single-column list: rows that carry a text, an id and owner data, filled
    through its model. Owners hear selections and clicks with the row's id and text, and may let
    the user reorder rows by dragging or drag rows out. The list talks to itself in text
    messages, so that other threads can ask for a refresh and a move can select the moved row
    once the list has been rebuilt.
*/
class COruListbox : public juce::ListBox,
                    public juce::DragAndDropContainer,
                    public COruListboxModel::Listener,
                    public juce::ActionListener,
                    public juce::ActionBroadcaster
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnNewRowSelected (COruListbox*, int, juce::Uuid, const juce::String&) {}
        virtual void OnListBoxItemClicked (COruListbox*, int, const juce::MouseEvent&) {}

        /** The dragged row and the number of places it moved. */
        virtual void OnItemDraggedToNewPosition (int, int) {}
    };

    explicit COruListbox (const juce::String& name);
    ~COruListbox() override;

    /** The model the constructor installs; derived lists make their own model class. */
    virtual COruListboxModel* CreateListboxModel();
    void OnSelectedRowsChanged (int lastRowSelected) override;
    void OnListBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void actionListenerCallback (const juce::String& message) override;

    /** Refreshes the rows; from another thread it asks the message thread to do so. Any thread. */
    void RequestUpdateContent();

    void RemoveItem (juce::Uuid id);

    /** Moves a row by offset places (clamped to the list), optionally selecting it afterwards. */
    void MoveItem (int index, int offset, bool select);

    COruListboxModel* GetModel() const { return model.get(); }

    void AddListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void RemoveListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }
    const juce::Array<Listener*>& GetListeners() const { return listeners; }

    /** Draws the outline over the rows. */
    void SetOutline (bool shouldDrawOutline) { bOutline = shouldDrawOutline; }

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paintOverChildren (juce::Graphics& g) override;

    TListboxProperties properties;

    /** A press with any mouse button selects the row, not only the left one. */
    bool bAnyButtonSelection = false;

    static const juce::String updateMessage;
    static const juce::String clearMessage;
    static const juce::String selectRowMessagePrefix;

protected:
    /** Puts the derived list's own model in place of the one the base constructor made (the base
        constructor cannot reach the derived CreateListboxModel). */
    void InstallModel();

private:
    std::unique_ptr<COruListboxModel> model;
    juce::Array<Listener*> listeners;
    bool bOutline = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (COruListbox)
};
