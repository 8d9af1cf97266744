/*
 * Lays out a pane as title bar, body and two scroll bars, and turns what the user does there into
 * calls to the pane's listeners. A change of size or of content runs through UpdateScrollBars,
 * which sizes the body, ranges the bars and keeps their relative positions. Bar movements come
 * back through scrollBarMoved, which converts them to content pixels for OnScrollBarMoved. The
 * pane's state lives in the title bar, while the detach record carries the placement of a detached
 * window to and from the properties file.
 */
#include "BasePane.h"

#include "designer_ui/DesignerColourIds.h"
#include "designer_ui/DetachedWindow.h"
#include "prefs/LogLine.h"

namespace
{
/** The thumb position of a scroll bar as a share of its travel; 0.5 when it cannot move. */
double RelativePosition (const juce::ScrollBar& bar)
{
    // The start can move only over the limits less the thumb: with limits 0 to 1000, a thumb of
    // 250 and a start of 375, the travel is 750 and the result 0.5.
    auto travel = bar.getMaximumRangeLimit() - bar.getMinimumRangeLimit() - bar.getCurrentRangeSize();

    if (travel > 0.0)
        return (bar.getCurrentRangeStart() - bar.getMinimumRangeLimit()) / travel;

    return 0.5;
}

void SetRelativePosition (juce::ScrollBar& bar, std::optional<double> position)
{
    // Without a remembered position the bar stays where UpdateScrollBars put it, at the beginning.
    if (! position.has_value())
        return;

    auto travel = bar.getMaximumRangeLimit() - bar.getMinimumRangeLimit() - bar.getCurrentRangeSize();

    // The asynchronous notification reaches scrollBarMoved after the layout is done, and repeated
    // restores within one layout merge into one call.
    if (bar.isVisible() && travel > 0.0)
        bar.setCurrentRangeStart (bar.getMinimumRangeLimit() + *position * travel, juce::sendNotificationAsync);
}
} // namespace

CBasePane::CBasePane (CGlobalsServer* server, int minWidth, int minHeight, const juce::String& name)
    : CGlobalsClient (server), titleBar (this), body (this), minimumWidth (minWidth), minimumHeight (minHeight),
      paneName (name)
{
    detachRecord.pane = this;

    addAndMakeVisible (titleBar);
    titleBar.setAlwaysOnTop (true);
    addAndMakeVisible (body);
    titleBar.AddListener (this);
    body.AddListener (this);

    for (auto* bar : { &verticalScrollBar, &horizontalScrollBar })
    {
        // Added hidden and with auto-hide off, so that UpdateScrollBars alone decides when a bar
        // shows.
        addChildComponent (bar);
        bar->setAlwaysOnTop (true);
        bar->setAutoHide (false);
        bar->addListener (this);
        bar->setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0xff2e2e2e));
        bar->setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff8e8e8e));
        bar->setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff4c4c4c));
    }
}

CBasePane::~CBasePane()
{
    // The window is destroyed first, while the title bar, body and scroll bars still exist.
    detachedWindow.reset();

    for (auto* bar : { &verticalScrollBar, &horizontalScrollBar })
        bar->removeListener (this);

    titleBar.RemoveListener (this);
    body.RemoveListener (this);
}

void CBasePane::SetDetachedWindow (std::unique_ptr<CDetachedWindow> window)
{
    detachedWindow = std::move (window);
}

void CBasePane::SetState (int newState)
{
    // The state must be set before the update, which chooses the title buttons from it. No button
    // notification goes out, unlike a click on the same button.
    titleBar.state = newState;
    titleBar.UpdateButtonStatesAndPositions();
    titleBar.repaint();
}

bool CBasePane::ShouldBehaveAsIfMaximized()
{
    bool result = false;
    // The listeners share one flag, so the last one to write it decides; without listeners the
    // answer is false.
    CallListeners ([&] (Listener& l) { l.PaneShouldBehaveAsIfMaximized (this, result); });
    return result;
}

void CBasePane::NotifyButtonClicked (TTitleBarButtonType type)
{
    CallListeners ([&] (Listener& l) { l.buttonClicked (this, type); });
}

int CBasePane::GetVisibleTitleBarHeight() const
{
    // A detached pane has no visible title bar of its own, so its body starts at the top.
    return bShowTitleBar && ! bDetached ? titleBar.height : 0;
}

void CBasePane::resized()
{
    titleBar.setBounds (0, 0, getWidth(), titleBar.height);
    titleBar.setVisible (bShowTitleBar && ! bDetached);

    auto t = GetVisibleTitleBarHeight();
    // The body is placed before the scroll bars because UpdateScrollBars takes their position and
    // length from it.
    body.setBounds (0, t, getWidth(), getHeight() - t);

    auto positions = RememberScrollPositions();
    UpdateScrollBars();
    RestoreScrollPositions (positions);
}

CBasePane::ScrollPositions CBasePane::RememberScrollPositions() const
{
    ScrollPositions positions;

    if (horizontalScrollBar.isVisible())
        positions.horizontal = RelativePosition (horizontalScrollBar);

    if (verticalScrollBar.isVisible())
        positions.vertical = RelativePosition (verticalScrollBar);

    return positions;
}

void CBasePane::RestoreScrollPositions (const ScrollPositions& positions)
{
    SetRelativePosition (horizontalScrollBar, positions.horizontal);
    SetRelativePosition (verticalScrollBar, positions.vertical);
}

void CBasePane::SetBodyViewableAreaSize (int newContentWidth, int newContentHeight)
{
    // Taken before the update, which changes the range limits and sets the thumbs back to the
    // start.
    auto positions = RememberScrollPositions();
    contentWidth = newContentWidth;
    contentHeight = newContentHeight;
    UpdateScrollBars();
    RestoreScrollPositions (positions);
}

void CBasePane::UpdateScrollBars()
{
    // Callers may have remembered the positions already; this copy serves direct calls, since the
    // thumbs are reset below.
    auto positions = RememberScrollPositions();

    auto w = getWidth();
    auto h = getHeight();
    auto s = scrollBarThickness;
    auto th = titleBar.getHeight();

    bool needHorizontal = false;
    bool needVertical = false;

    if (contentWidth > w)
    {
        needHorizontal = true;
        // The horizontal bar takes its thickness from the height, which can make the vertical one
        // necessary: in a pane of 300 by 200 with a title bar of 20, content of 400 by 170 needs
        // both, as 170 exceeds 200 - 20 - 16 = 164.
        needVertical = contentHeight > h - th - s;
    }
    else if (contentHeight > h - th)
    {
        needVertical = true;
        needHorizontal = contentWidth > body.getWidth() - (verticalScrollBar.isVisible() ? 0 : s);
    }

    auto t = GetVisibleTitleBarHeight();
    // Sized before the bars, whose bounds and offset limits are read from the body. A changed size
    // also calls OnBodyResized, at a moment when the bars still have their old ranges.
    body.setSize (w - (needVertical ? s : 0), h - (needHorizontal ? s : 0) - t);

    if (! needHorizontal && ! needVertical)
    {
        horizontalScrollBar.setVisible (false);
        verticalScrollBar.setVisible (false);
        return;
    }

    if (needHorizontal)
    {
        horizontalScrollBar.setBounds (0, h - s, body.getWidth(), s);
        horizontalScrollBar.setRangeLimits (0.0, (double) contentWidth, juce::dontSendNotification);
        // The largest offset: content of 1000 in a body of 400 scrolls by at most 600.
        horizontalOffsetLimit = contentWidth - body.getWidth();
        horizontalScrollBar.setVisible (true);
    }
    else
    {
        horizontalScrollBar.setVisible (false);
    }

    if (needVertical)
    {
        verticalScrollBar.setBounds (w - s, body.getY(), s, body.getHeight());
        verticalScrollBar.setRangeLimits (0.0, (double) contentHeight, juce::dontSendNotification);
        verticalOffsetLimit = contentHeight - body.getHeight();
        verticalScrollBar.setVisible (true);
    }
    else
    {
        verticalScrollBar.setVisible (false);
    }

    // The thumb is the visible share of the bar's own length; the range still maps onto the whole
    // offset span when the bar is moved.
    auto setThumb = [] (juce::ScrollBar& bar, int length, int contentSize, int& rangeEnd)
    {
        if (length > 0 && length < contentSize)
        {
            auto ratio = (double) contentSize / (double) length;
            // For a length of 400 and content of 1000 the ratio is 2.5, the thumb 160 and the
            // range end 840, so starts from 0 to 840 stand for offsets from 0 to 600. When the
            // length is zero or not below the content, the thumb and the range end keep their
            // earlier values.
            auto thumb = (int) ((double) length / ratio);
            bar.setCurrentRange (0.0, (double) thumb, juce::dontSendNotification);
            rangeEnd = contentSize - thumb;
        }
    };

    if (horizontalScrollBar.isVisible())
        setThumb (horizontalScrollBar, horizontalScrollBar.getWidth(), contentWidth, horizontalRangeEnd);

    if (verticalScrollBar.isVisible())
        setThumb (verticalScrollBar, verticalScrollBar.getHeight(), contentHeight, verticalRangeEnd);

    auto both = horizontalScrollBar.isVisible() && verticalScrollBar.isVisible();
    horizontalScrollBar.bRightEdge = ! both;
    verticalScrollBar.bBottomEdge = ! both;
    repaint();

    // Needed because setThumb put the starts back to 0 without telling anyone.
    RestoreScrollPositions (positions);
}

int CBasePane::GetBodyScrollOffset (bool vertical) const
{
    auto& bar = vertical ? verticalScrollBar : horizontalScrollBar;
    auto limit = vertical ? verticalOffsetLimit : horizontalOffsetLimit;
    auto rangeEnd = vertical ? verticalRangeEnd : horizontalRangeEnd;

    // The limits are not cleared when a bar is hidden, so visibility has to be tested too; the
    // range end is a divisor below.
    if (! bar.isVisible() || limit <= 0 || rangeEnd <= 0)
        return 0;

    // With a limit of 600, a range end of 840 and a start of 421 this is 300.7, truncated to 300.
    // scrollBarMoved uses the same mapping, and the two must stay alike.
    return juce::jmin (limit, (int) ((double) limit / (double) rangeEnd * bar.getCurrentRangeStart()));
}

void CBasePane::SetBodyScrollOffset (bool vertical, int offset)
{
    auto& bar = vertical ? verticalScrollBar : horizontalScrollBar;
    auto limit = vertical ? verticalOffsetLimit : horizontalOffsetLimit;
    auto rangeEnd = vertical ? verticalRangeEnd : horizontalRangeEnd;

    if (! bar.isVisible() || limit <= 0 || rangeEnd <= 0)
        return;

    // The bar maps its range linearly onto the offsets and truncates: aim at the middle of the pixel.
    offset = juce::jlimit (0, limit, offset);
    // Offset 300 with a limit of 600 and a range end of 840 gives a start of 420.7, which reads
    // back as 300.5 and truncates to 300. Aiming at exactly 420 could come back as 299 through
    // rounding. The last offset, 600, would give 840.7 and is held at 840.
    auto start = juce::jmin ((double) rangeEnd, ((double) offset + 0.5) * (double) rangeEnd / (double) limit);
    bar.setCurrentRangeStart (start, juce::sendNotificationSync);
}

void CBasePane::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    // An asynchronous notification can arrive after its bar was hidden; it is dropped here.
    if (bar == nullptr || ! bar->isVisible())
        return;

    auto isVertical = bar == &verticalScrollBar;
    auto content = isVertical ? contentHeight : contentWidth;
    auto bodySize = isVertical ? body.getHeight() : body.getWidth();
    auto limit = isVertical ? verticalOffsetLimit : horizontalOffsetLimit;
    auto rangeEnd = isVertical ? verticalRangeEnd : horizontalRangeEnd;
    auto offset = newRangeStart;

    // Converts the start of the range into whole content pixels, at most the offset limit; if the
    // content does not exceed the body, the raw start is passed on.
    if (content >= 1 && content > bodySize && rangeEnd > 0)
        offset = juce::jmin ((double) limit, (double) (int) ((double) limit / (double) rangeEnd * newRangeStart));

    OnScrollBarMoved (isVertical, offset);
}

void CBasePane::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.mods.isAnyMouseButtonDown())
        return;

    // The event may come from a child component, so its position is converted to the pane's
    // coordinates before the bounds test.
    auto p = e.getEventRelativeTo (this).getPosition();

    if (p.x < 0 || p.x > getWidth() || p.y < 0 || p.y > getHeight())
        return;

    // The wheel is used here only if a visible bar matches an axis that moved. A vertical turn
    // over a pane with just a horizontal bar goes on to the framework's default handling, which
    // offers it to the parent.
    if ((verticalScrollBar.isVisible() && wheel.deltaY != 0.0f) ||
        (horizontalScrollBar.isVisible() && wheel.deltaX != 0.0f))
    {
        // Each bar gets a copy with the other axis zeroed, so it answers to its own direction
        // only, and with its own axis enlarged for a longer step.
        auto vertical = wheel;
        vertical.deltaX = 0.0f;
        vertical.deltaY *= 250.0f;
        auto horizontal = wheel;
        horizontal.deltaY = 0.0f;
        horizontal.deltaX *= 250.0f;

        if (verticalScrollBar.isVisible())
            verticalScrollBar.mouseWheelMove (e.getEventRelativeTo (&verticalScrollBar), vertical);

        if (horizontalScrollBar.isVisible())
            horizontalScrollBar.mouseWheelMove (e.getEventRelativeTo (&horizontalScrollBar), horizontal);

        return;
    }

    juce::Component::mouseWheelMove (e, wheel);
}

void CBasePane::paintOverChildren (juce::Graphics& g)
{
    if (verticalScrollBar.isVisible() && horizontalScrollBar.isVisible())
    {
        // The horizontal bar ends where the vertical one begins and the other way round, which
        // leaves this corner square uncovered by either.
        auto s = scrollBarThickness;
        g.setColour (verticalScrollBar.findColour (juce::ScrollBar::trackColourId));
        g.fillRect (getWidth() - s, getHeight() - s, s, s);
    }
}

void CBasePane::PaintBody (juce::Graphics& g, int width, int height)
{
    auto& laf = getLookAndFeel();
    // The colour is looked up only when the look-and-feel defines it, because JUCE asserts on an
    // unknown colour id.
    g.setColour (laf.isColourSpecified (paneBodyBackgroundColourId) ? laf.findColour (paneBodyBackgroundColourId)
                                                                    : juce::Colours::black);
    g.fillRect (0, 0, width, height);
}

void CBasePane::OnNewTabSelected (int index, const juce::String& name)
{
    CallListeners ([&] (Listener& l) { l.OnNewTabSelected (index, name); });
}

void CBasePane::OnButtonClicked (juce::Button*, juce::Uuid id)
{
    CallListeners ([&] (Listener& l) { l.OnButtonClicked (this, id); });
}

void CBasePane::OnBodyMouseDown (const juce::MouseEvent&)
{
    // A docked pane leaves the keyboard focus alone; only one in its own window takes it on a
    // click.
    if (bDetached && detachedWindow != nullptr)
        grabKeyboardFocus();
}

void CBasePane::OnDragPositionChanged (int dx, int dy, bool bFinished)
{
    // The distances count from the start of the drag, not from the previous call, so a listener
    // must add them to the starting position.
    CallListeners ([&] (Listener& l) { l.OnNewDragPosition (this, dx, dy, bFinished); });
}

void CBasePane::OnContextClicked (int x, int y)
{
    CallListeners ([&] (Listener& l) { l.OnPaneTitleBarContextClicked (this, x, y); });

    if (bDetached && detachedWindow != nullptr)
        grabKeyboardFocus();
}

void CBasePane::Restore()
{
    // Kept until the end of this method, so that listeners and OnRestored can ask GetPreviousState
    // which state is being left.
    previousState = titleBar.state;
    titleBar.state = 0;
    // Closing hides the pane, so restoring has to show it again.
    setVisible (true);

    setSize (juce::jmax (minimumWidth, getWidth()), juce::jmax (minimumHeight, getHeight()));
    titleBar.setSize (getWidth(), titleBar.getHeight());
    body.setSize (getWidth(), body.getHeight());

    NotifyButtonClicked (restoreButtonType);
    OnRestored();
    // The restore is over, so the previous state now equals the current one.
    previousState = titleBar.state;
}

void CBasePane::userTriedToCloseWindow()
{
    // Read before the listeners run, since one of them may drop the window; the pointer is
    // therefore tested again afterwards.
    if (detachedWindow != nullptr)
        detachRecord.windowState = detachedWindow->getWindowStateAsString();

    CallListeners ([&] (Listener& l) { l.OnDetachedWindowClosing (this); });

    if (detachedWindow != nullptr && detachedWindow->isOnDesktop())
        detachedWindow->removeFromDesktop();
}

void CBasePane::minimisationStateChanged (bool isNowMinimised)
{
    if (bDetached && detachedWindow != nullptr)
        CallListeners ([&] (Listener& l) { l.OnDetachedWindowMinimizeStateChanged (this, isNowMinimised); });
}

void CBasePane::SaveToPropertiesFile (juce::PropertiesFile& file, const juce::String& prefix)
{
    auto base = prefix + "." + paneName;

    file.setValue (base + ".pane.width", getWidth());
    file.setValue (base + ".pane.state", titleBar.state);
    // Written in both cases, so that a 0 replaces an earlier mark. Detached values left from an
    // earlier save then do no harm, because loading stops at a 0.
    file.setValue (base + detachedKey, bDetached ? 1 : 0);

    if (! bDetached)
        return;

    if (detachedWindow != nullptr)
        file.setValue (base + ".pane.detachedState", detachedWindow->getWindowStateAsString());

    file.setValue (base + ".pane.detachedRow", detachRecord.row);
    file.setValue (base + ".pane.detachedCol", detachRecord.column);
    file.setValue (base + ".pane.detachedWidth", detachRecord.width);
    file.setValue (base + ".pane.detachedWidthPct", detachRecord.widthProportion);
    file.setValue (base + ".pane.detachedHidden", bHiddenWhileDetached ? 1 : 0);
}

void CBasePane::LoadFromPropertiesFile (const juce::PropertiesFile& file, const juce::String& prefix)
{
    auto base = prefix + "." + paneName;

    auto width = file.getIntValue (base + ".pane.width", 0);

    // A missing key reads as 0 and fails the test, as does a width below the minimum; the present
    // width then stays. The height is not stored.
    if (width >= 1 && width >= minimumWidth)
        setSize (width, getHeight());

    auto state = file.getIntValue (base + ".pane.state", -1);
    auto markedDetached = file.getIntValue (base + detachedKey, 0) != 0;

    // A missing state reads as -1 and is only logged. A valid one is applied only to a docked
    // pane.
    if (state < 0 || state > 3)
        WriteLogLine ("Loading: invalid state for pane: " + juce::String (state));
    else if (! markedDetached)
        SetState (state);

    if (! markedDetached)
        return;

    // Only the record is filled: no window is made here and bDetached does not change. A missing
    // row or column reads as 0, not as the record's initial -1.
    detachRecord.windowState = file.getValue (base + ".pane.detachedState", {});
    detachRecord.row = file.getIntValue (base + ".pane.detachedRow", 0);
    detachRecord.column = file.getIntValue (base + ".pane.detachedCol", 0);
    detachRecord.width = file.getIntValue (base + ".pane.detachedWidth", 0);
    detachRecord.widthProportion = file.getDoubleValue (base + ".pane.detachedWidthPct", 0.0);
    detachRecord.bStartHidden = file.getIntValue (base + ".pane.detachedHidden", 0) == 1;

    WriteLogLine ("pane detached: " + detachRecord.windowState + ", width = " + juce::String (detachRecord.width));
}
