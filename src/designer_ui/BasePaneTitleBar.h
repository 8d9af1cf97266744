#pragma once

#include "designer_ui/TitleBarBonusTextButton.h"
#include "designer_ui/TitleBarButton.h"
#include "designer_ui/TitleBarTabBar.h"

class CBasePane;

/**
    The strip at the top of a pane: its title or a row of tabs, the minimise, maximise, restore
    and close buttons its state allows, and optional text buttons. It keeps the pane's state and
    turns clicks and drags into notifications for the pane.
*/
class CBasePaneTitleBar : public juce::Component,
                          public juce::Button::Listener,
                          public CTitleBarTabBar::Listener,
                          public CTitleBarBonusTextButton::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnDragPositionChanged (int dx, int dy, bool bFinished) = 0;
        virtual void OnContextClicked (int x, int y) = 0;
        virtual void OnNewTabSelected (int index, const juce::String& name) = 0;
        virtual void OnButtonClicked (juce::Button* button, juce::Uuid id) = 0;
    };

    /** Bits of allowedButtons. */
    enum
    {
        allowMaximise = 1,
        allowMinimise = 2,
        allowRestore = 4,
        allowClose = 8
    };

    explicit CBasePaneTitleBar (CBasePane* owner);
    ~CBasePaneTitleBar() override;

    void AddListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void RemoveListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    /** Shows, hides and places the title buttons, the text buttons and the tab bar. */
    void UpdateButtonStatesAndPositions();

    void AddTextButton (const juce::String& text, juce::Uuid id);

    /** Removes and deletes every text button. */
    void RemoveAllTextButtons();

    /** Appends a tab, creating the tab bar on first use. */
    void AddTab (const juce::String& name);

    CTitleBarTabBar* GetTabBar() const { return tabBar.get(); }
    CTitleBarButton& GetButton (CTitleBarButton::TButtonType type);
    const juce::OwnedArray<CTitleBarBonusTextButton>& GetTextButtons() const { return textButtons; }
    int GetTextRightEdge() const { return textRightEdge; }

    /** Enables or disables the four title buttons. */
    void SetTitleButtonsEnabled (bool enabled);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void buttonClicked (juce::Button* button) override;
    void OnNewTabSelected (int index, const juce::String& name) override;
    void OnTextButtonClicked (juce::Button* button, juce::Uuid id) override;

    /** Drawn when there are no tabs; derived panes set it after construction. */
    juce::String titleText;

    /** The pane's state: 0 normal, 1 minimised, 2 maximised, 3 closed. */
    int state = 0;

    /** Which title buttons may show (the allow bits). */
    int allowedButtons = allowMaximise | allowRestore | allowClose;

    /** The height the pane gives the title bar. */
    int height = 20;

    /** The area the title text is drawn in, or an empty one when no text fits. */
    juce::Rectangle<int> GetTitleTextArea() const;

private:
    CTitleBarButton minimiseButton{ CTitleBarButton::minimiseButton };
    CTitleBarButton maximiseButton{ CTitleBarButton::maximiseButton };
    CTitleBarButton restoreButton{ CTitleBarButton::restoreButton };
    CTitleBarButton closeButton{ CTitleBarButton::closeButton };
    int textRightEdge = 0;
    CBasePane* ownerPane;
    juce::Array<Listener*> listeners;
    std::unique_ptr<CTitleBarTabBar> tabBar;
    juce::OwnedArray<CTitleBarBonusTextButton> textButtons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CBasePaneTitleBar)
};
