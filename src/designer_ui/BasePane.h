#pragma once

#include "core/GlobalsClient.h"
#include "designer_ui/BasePaneBody.h"
#include "designer_ui/BasePaneTitleBar.h"
#include "designer_ui/FullyDrawnScrollBar.h"

#include <optional>

class CBasePane;
class CDetachedWindow;

/** Where a detached pane came from and how its window looked. */
struct TDetachedPane
{
    CBasePane* pane = nullptr;

    /** The row the pane came from and its index among the row's open panes; -1 when never detached. */
    int row = -1;
    int column = -1;

    int width = 0;

    /** The pane's share of its row's width when it was detached. */
    double widthProportion = 0.0;

    /** Hide the window as soon as it is made. */
    bool bStartHidden = false;

    /** The framework's window-state text of the detached window; empty when never saved. */
    juce::String windowState;
};

/**
    The base of every docked pane of the designer: a title bar over a body that the derived pane
    draws or fills, with scroll bars that appear when the declared content is larger than the body.
    The pane decides nothing about its neighbours: its buttons, drags, context clicks and window
    events go to its listeners (the pane manager). It keeps its state, its minimum size and the
    record of its detached placement, and reads and writes its part of the layout in the
    designer's properties file.
*/
class CBasePane : public juce::Component,
                  public CGlobalsClient,
                  public CBasePaneTitleBar::Listener,
                  public juce::ScrollBar::Listener,
                  public CBasePaneBody::Listener
{
public:
    enum TTitleBarButtonType
    {
        minimiseButtonType = 0,
        maximiseButtonType = 1,
        restoreButtonType = 2,
        closeButtonType = 3
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void buttonClicked (CBasePane* pane, TTitleBarButtonType type) = 0;
        virtual void OnButtonClicked (CBasePane*, juce::Uuid) {}
        virtual void OnNewDragPosition (CBasePane* pane, int dx, int dy, bool bFinished) = 0;
        virtual void OnPaneTitleBarContextClicked (CBasePane* pane, int x, int y) = 0;
        virtual void PaneShouldBehaveAsIfMaximized (CBasePane* pane, bool& result) = 0;
        virtual void OnNewTabSelected (int, const juce::String&) {}
        virtual void OnDetachedWindowClosing (CBasePane* pane) = 0;
        virtual void OnDetachedWindowMinimizeStateChanged (CBasePane* pane, bool bMinimised) = 0;
    };

    CBasePane (CGlobalsServer* server, int minWidth, int minHeight, const juce::String& paneName);
    ~CBasePane() override;

    void AddListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void RemoveListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    /** The size of what the derived pane shows; scroll bars appear where it exceeds the body. */
    void SetBodyViewableAreaSize (int contentWidth, int contentHeight);

    /** Sizes the body and shows, hides and ranges the scroll bars. */
    void UpdateScrollBars();

    /** How far the content is scrolled along one axis, in content pixels; 0 without that bar. */
    int GetBodyScrollOffset (bool vertical) const;

    /** Scrolls the content along one axis to the offset (kept within the scrollable span) through
        the scroll bar, so OnScrollBarMoved follows before this returns; nothing without that bar. */
    void SetBodyScrollOffset (bool vertical, int offset);

    /** Back to the normal state, at least at the minimum size. */
    void Restore();

    /** The state kept in the title bar: 0 normal, 1 minimised, 2 maximised, 3 closed. */
    int GetState() const { return titleBar.state; }
    void SetState (int newState);

    /** True when a listener says the pane alone fills the whole managed area. */
    bool ShouldBehaveAsIfMaximized();

    /** Tells the listeners a title button was clicked. */
    void NotifyButtonClicked (TTitleBarButtonType type);

    CBasePaneTitleBar& GetTitleBar() { return titleBar; }
    CBasePaneBody& GetBody() { return body; }
    CFullyDrawnScrollBar& GetVerticalScrollBar() { return verticalScrollBar; }
    CFullyDrawnScrollBar& GetHorizontalScrollBar() { return horizontalScrollBar; }
    const juce::String& GetPaneName() const { return paneName; }
    int GetMinimumWidth() const { return minimumWidth; }
    int GetMinimumHeight() const { return minimumHeight; }
    void SetMinimumWidth (int width) { minimumWidth = width; }
    int GetPreviousState() const { return previousState; }

    bool IsDetached() const { return bDetached; }
    void SetDetached (bool detached) { bDetached = detached; }
    CDetachedWindow* GetDetachedWindow() const { return detachedWindow.get(); }
    void SetDetachedWindow (std::unique_ptr<CDetachedWindow> window);
    TDetachedPane& GetDetachRecord() { return detachRecord; }
    bool IsHiddenWhileDetached() const { return bHiddenWhileDetached; }
    void SetHiddenWhileDetached (bool hidden) { bHiddenWhileDetached = hidden; }

    virtual void PaintBody (juce::Graphics& g, int width, int height);
    virtual void OnBodyResized() {}
    void OnNewTabSelected (int index, const juce::String& name) override;
    virtual void OnScrollBarMoved (bool bVertical, double offset) {}
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;
    void OnButtonClicked (juce::Button* button, juce::Uuid id) override;
    virtual void OnDetached() {}
    void OnBodyMouseDown (const juce::MouseEvent& e) override;
    virtual void OnMaximized() {}
    virtual void OnMinimized() {}
    virtual void OnRestored() {}
    virtual void OnClosed() {}
    virtual void ZoomIn() {}
    virtual void ZoomOut() {}
    void OnDragPositionChanged (int dx, int dy, bool bFinished) override;
    void OnContextClicked (int x, int y) override;
    virtual void SaveToPropertiesFile (juce::PropertiesFile& file, const juce::String& prefix);
    virtual void LoadFromPropertiesFile (const juce::PropertiesFile& file, const juce::String& prefix);
    virtual bool CanBeDetached() const { return false; }

    /** The ending of the key, after the prefix and the pane's name, that marks a detached pane. */
    static constexpr const char* detachedKey = ".pane.detached";

    void paint (juce::Graphics&) override {}
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void userTriedToCloseWindow() override;
    void minimisationStateChanged (bool isNowMinimised) override;

    /** Position of the pane when a title-bar drag began; kept by the pane manager. */
    int dragStartX = 0;
    int dragStartY = 0;

    /** A derived pane or the main interface may hide the title bar. */
    bool bShowTitleBar = true;

protected:
    CBasePaneTitleBar titleBar;
    CBasePaneBody body;

private:
    /** Relative thumb positions of the visible scroll bars, to put them back after a change; a bar
        that was hidden has none and starts at the beginning. */
    struct ScrollPositions
    {
        std::optional<double> horizontal;
        std::optional<double> vertical;
    };

    ScrollPositions RememberScrollPositions() const;
    void RestoreScrollPositions (const ScrollPositions& positions);
    int GetVisibleTitleBarHeight() const;

    template <typename Function> void CallListeners (Function&& function)
    {
        for (int i = listeners.size(); --i >= 0;)
            if (i < listeners.size())
                function (*listeners.getUnchecked (i));
    }

    int minimumWidth;
    int minimumHeight;
    int previousState = 0;
    juce::String paneName;
    juce::Array<Listener*> listeners;
    CFullyDrawnScrollBar verticalScrollBar{ true };
    CFullyDrawnScrollBar horizontalScrollBar{ false };
    int scrollBarThickness = 16;
    int contentWidth = 0;
    int contentHeight = 0;
    int horizontalOffsetLimit = 0;
    int verticalOffsetLimit = 0;
    int horizontalRangeEnd = 0;
    int verticalRangeEnd = 0;
    bool bDetached = false;
    std::unique_ptr<CDetachedWindow> detachedWindow;
    TDetachedPane detachRecord;
    bool bHiddenWhileDetached = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CBasePane)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CBasePane)
};
