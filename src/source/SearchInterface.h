#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The find bar above the source pane's editors: a text field with buttons for the previous and
    the next hit, one that closes the bar and one that clears the field. It knows nothing of
    editors and reports to its listener, the source pane.

    Message thread only.
*/
class CSearchInterface : public juce::Component,
                         public juce::Button::Listener,
                         public juce::TextEditor::Listener,
                         public juce::KeyListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnCloseSearchButtonClicked() {}
        virtual void OnSearchEscapeButtonClicked() {}
        virtual void OnSearchEnterKeyPressed (bool /*backwards*/) {}
        virtual void OnPrevSearchButtonClicked() {}
        virtual void OnNextSearchButtonClicked() {}
        virtual void OnClearSearchButtonClicked() {}
        virtual void OnSearchTextChanged (const juce::String&) {}
    };

    CSearchInterface();
    ~CSearchInterface() override;

    void AddListener (Listener* listener) { listeners.add (listener); }
    void RemoveListener (Listener* listener) { listeners.remove (listener); }

    juce::TextEditor& GetSearchField() { return searchField; }
    juce::Button& GetPreviousButton() { return previousButton; }
    juce::Button& GetNextButton() { return nextButton; }
    juce::Button& GetCloseButton() { return closeButton; }
    juce::Button& GetClearButton() { return clearButton; }

    /** Puts the text into the field and reports it to the listeners at once. */
    void SetSearchText (const juce::String& text);

    /** The least width at which the field keeps 75 pixels beside the buttons. */
    int GetMinimumWidth() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void buttonClicked (juce::Button* button) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override {}
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    using juce::Component::keyPressed;

    /** The field's text when the bar was last closed; the next opening offers it again. */
    juce::String lastSearchText;

    static constexpr int iconSize = 12, buttonMargin = 12, textLeft = 32, clearGap = 8;

private:
    void ClearField();

    juce::TextEditor searchField;
    juce::ImageButton previousButton, nextButton, closeButton, clearButton;
    int frameX = 0, frameWidth = 0;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSearchInterface)
};
