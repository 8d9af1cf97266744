#pragma once

#include "designer_ui/FancyComboBox.h"
#include "designer_ui/PropertyPanel.h"

class CGlobalsServer;

/** The common base through which listener objects of several kinds are handed to rows. */
class CListenerBase
{
public:
    virtual ~CListenerBase() = default;
};

/**
    The property row that edits a value by choosing one item of a list: either a fancy combo box
    of pictured items identified by Uuids (the value holds the chosen item's Uuid as text), or a
    plain combo box of texts that stand for arbitrary values. The selection is never stored apart
    from the bound value: it is computed from it, and choosing writes it.
*/
class CChoicePropertyComponent : public CPropertyComponentBase, public CFancyComboBox::Listener
{
public:
    class Listener : public CListenerBase
    {
    public:
        ~Listener() override = default;
        virtual void OnCustomIDSelected (const juce::Uuid& id, juce::Value& selectedIdValue) {}
        virtual void OnExtraButtonClicked (const TExtraButtonInfo& info) {}
    };

    /** Maps the combo box's item ids onto the bound value: item id k stands for mappings[k - 1]. */
    class RemapperValueSource : public juce::Value::ValueSource, public juce::Value::Listener
    {
    public:
        RemapperValueSource (const juce::Value& source, const juce::Array<juce::var>& map);
        ~RemapperValueSource() override;

        juce::var getValue() const override;
        void setValue (const juce::var& newValue) override;
        void valueChanged (juce::Value&) override;

        /** The item id shown for a value that none of the mappings stands for (0: none). */
        void SetUnmatchedId (int id)
        {
            unmatchedId = id;
            sendChangeMessage (true);
        }

    private:
        juce::Value sourceValue;
        juce::Array<juce::var> mappings;
        int unmatchedId = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RemapperValueSource)
    };

    /** The fancy form; globals may be null. */
    CChoicePropertyComponent (CGlobalsServer* globals, const juce::Value& valueToControl,
                              const juce::String& propertyName, const juce::String& tooltip,
                              const juce::Array<ChooserItem>& items);

    /** The plain form; an empty choice is a separator, and correspondingValues counts it too. */
    CChoicePropertyComponent (const juce::Value& valueToControl, const juce::String& propertyName,
                              const juce::StringArray& choices, const juce::Array<juce::var>& correspondingValues,
                              const juce::String& tooltip);

    ~CChoicePropertyComponent() override;

    /** Ignores null, listeners of another kind and listeners already registered. */
    void addListener (CListenerBase* listener);

    void AddCustomID (juce::Uuid id) { customIds.add (id); }
    juce::ComboBox* GetComboBox() const { return comboBox.get(); }

    /** The fancy combo box, or null in the plain form. */
    CFancyComboBox* GetFancyComboBox() const { return dynamic_cast<CFancyComboBox*> (comboBox.get()); }

    void refresh() override {}

    /** Selects the index-th item (separators not counted); out of range selects nothing. */
    virtual void setIndex (int index);
    virtual int getIndex() const;

    /** A value that none of the items stands for shows as the first item; it stays as it is
        until the user picks an item. */
    void ShowFirstItemForUnmatchedValue();

    void OnItemSelected (int index, const juce::Uuid& id, const juce::String& text) override;
    void OnExtraButtonClicked (const TExtraButtonInfo& info) override;

    /** Widest measured item text of the fancy form. */
    static constexpr int maximumItemTextWidth = 200;

    /** The fancy form shows a search bar above this many items. */
    static constexpr int maximumItemsWithoutSearchBar = 14;

private:
    juce::StringArray choices;
    std::unique_ptr<juce::ComboBox> comboBox;
    RemapperValueSource* remapper = nullptr; // held by the combo box's selected-id value
    juce::Array<juce::Uuid> customIds;
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CChoicePropertyComponent)
};
