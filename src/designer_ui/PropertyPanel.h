#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The common base of every property-grid row: a framework property component that knows its
    number within its section (rows are coloured alternately by it) and its own tooltip text.
*/
class CPropertyComponentBase : public juce::PropertyComponent
{
public:
    explicit CPropertyComponentBase (const juce::String& propertyName, int preferredHeight = 25);
    ~CPropertyComponentBase() override = default;

    /** Stores the row's index within its section and colours the row by it. */
    virtual void SetRowNumber (int newRowNumber);
    int GetRowNumber() const { return rowNumber; }

    juce::String getTooltip() override { return tooltipText; }

    /** The colour identifier of this row's background: even rows and odd rows differ. */
    static int GetRowBackgroundColourId (int rowNumber);

protected:
    int rowNumber = 0;

    /** Set once by each row's constructor; setTooltip leaves it alone. */
    juce::String tooltipText;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CPropertyComponentBase)
};

/** The property panel's viewport: it does not scroll while a mouse button is held. */
class PropertyPanelViewport : public juce::Viewport
{
public:
    explicit PropertyPanelViewport (const juce::String& name = {}) : juce::Viewport (name) {}
    ~PropertyPanelViewport() override = default;

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
};

/**
    The designer's property grid: a scrolled stack of titled, collapsible sections of numbered
    rows. It owns, numbers, lays out and scrolls rows; the rows themselves edit the values.
*/
class CPropertyPanel : public juce::Component
{
public:
    class SectionComponent;
    class PropertyHolderComponent;

    CPropertyPanel();
    ~CPropertyPanel() override;

    /** Appends an open section holding the rows, which belong to the section from now on.
        The flag and the index are accepted for the callers' sake and change nothing. */
    void addSection (const juce::String& title, const juce::Array<CPropertyComponentBase*>& rows,
                     bool shouldBeOpen = true, int indexToInsertAt = -1);

    /** Deletes every section with its rows; an empty panel is left untouched. */
    void clear();

    bool isEmpty() const;

    juce::Viewport& getViewport() { return viewport; }

    /** Lays the sections out one under the other, as wide as the viewport's visible area. */
    void updatePropHolderLayout() const;

    const juce::String& GetMessageWhenEmpty() const { return messageWhenEmpty; }

    int getNumSections() const;
    SectionComponent* getSection (int index) const;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void LayOutSections (int width) const;

    PropertyPanelViewport viewport;
    PropertyHolderComponent* holder = nullptr; // owned by the viewport
    juce::String messageWhenEmpty;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CPropertyPanel)
};

/** The viewed component of the panel's viewport: it holds the sections. */
class CPropertyPanel::PropertyHolderComponent : public juce::Component
{
public:
    PropertyHolderComponent() = default;
    ~PropertyHolderComponent() override = default;

    void paint (juce::Graphics&) override {}

    juce::OwnedArray<SectionComponent> sections;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PropertyHolderComponent)
};

/** One titled section of rows; a click on its header square or a double click on its header
    opens or closes it. */
class CPropertyPanel::SectionComponent : public juce::Component
{
public:
    SectionComponent (const juce::String& sectionTitle, const juce::Array<CPropertyComponentBase*>& rows);
    ~SectionComponent() override;

    /** The title height plus, while open, the preferred heights of all rows. */
    int GetPreferredHeight() const;

    bool IsOpen() const { return isOpen; }
    int GetTitleHeight() const { return titleHeight; }
    int GetNumRows() const { return propertyComps.size(); }
    CPropertyComponentBase* GetRow (int index) const { return propertyComps[index]; }

    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::OwnedArray<CPropertyComponentBase> propertyComps;
    int titleHeight = 0;
    bool isOpen = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionComponent)
};
