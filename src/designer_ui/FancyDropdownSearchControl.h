#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An extra button beside a drop-down's search field: its caption and what it hands back when clicked. */
struct TExtraButtonInfo
{
    juce::String text;
    juce::Uuid id;
    bool flag = false;
    juce::Identifier identifier;
};

/** The editable text field of a drop-down's search bar. */
class CSearchLabel : public juce::TextEditor, public juce::ActionBroadcaster
{
public:
    CSearchLabel() : juce::TextEditor ({}, 0) {}
    ~CSearchLabel() override = default;
};

/**
    The search bar above a long fancy drop-down list: a text field with a grey hint, a round clear
    button and optional extra buttons. Every edit becomes the action message "SearchTextChanged:"
    followed by the text; extra-button clicks go to the listeners.
*/
class CFancyDropdownSearchControl : public juce::Component,
                                    public juce::ActionListener,
                                    public juce::ActionBroadcaster,
                                    public juce::TextEditor::Listener,
                                    public juce::Button::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnExtraButtonClicked (TExtraButtonInfo info) = 0;
    };

    static constexpr const char* searchTextChangedMessage = "SearchTextChanged:";

    /** The search area is never wider than this. */
    static constexpr int maximumSearchWidth = 258;

    CFancyDropdownSearchControl();
    ~CFancyDropdownSearchControl() override;

    /** Called by the owner each time it shows the bar: the field takes the keyboard focus. */
    void OnShow();

    /** Whether a press reported outside the open drop-down landed on the bar (edges included): the
        owner keeps the drop-down open for it. */
    bool IsUnderPress (const juce::MouseEvent& e) const;

    /** Empties the search text and the field without a notification and hides the clear button. */
    void Reset();

    void AddButtonToSearchBar (const juce::String& text, const juce::Uuid& id, bool flag, juce::Identifier& identifier);

    void paint (juce::Graphics& g) override;
    void resized() override;

    void textEditorTextChanged (juce::TextEditor& editor) override;
    void actionListenerCallback (const juce::String& message) override;
    void buttonClicked (juce::Button* button) override;

    const juce::String& GetSearchText() const { return searchText; }
    CSearchLabel& GetSearchLabel() { return searchLabel; }
    juce::ImageButton& GetClearButton() { return clearButton; }
    int GetNumExtraButtons() const { return extraButtons.size(); }
    juce::TextButton* GetExtraButton (int index) const { return extraButtons[index]; }

    juce::Array<Listener*> listeners;

private:
    void UpdateClearButton();

    juce::Colour backgroundColour{ 0xFF3C3C3C };
    CSearchLabel searchLabel;
    juce::String searchText;
    juce::String placeholderText{ "Search..." };
    juce::Array<TExtraButtonInfo> extraButtonInfos;
    juce::OwnedArray<juce::TextButton> extraButtons;
    juce::ImageButton clearButton{ juce::String() };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CFancyDropdownSearchControl)
};
