/*
 * Draws a pane's title strip and arranges its state buttons, extra text buttons and tabs from
 * right to left. The state field decides which buttons show; a click changes it first, then
 * informs the owner pane and finally repeats the layout. Drags, right clicks, tab changes and text
 * buttons go to the title bar's own listeners instead. UpdateButtonStatesAndPositions also sets
 * textRightEdge, on which the title text area depends, so it has to run after a change of size,
 * state or content.
 */
#include "BasePaneTitleBar.h"

#include "designer_ui/BasePane.h"
#include "designer_ui/DesignerColourIds.h"
#include "prefs/LogLine.h"

namespace
{
constexpr int buttonSize = 8;

/** The x of the title-button slots, counted from the right. */
int SlotX (int width, int slot)
{
    // In a bar 200 wide the slots start at 184, 172 and 160; buttons of 8 pixels leave gaps of 4
    // between them and 8 at the right edge.
    return width - 16 - 12 * slot;
}
} // namespace

CBasePaneTitleBar::CBasePaneTitleBar (CBasePane* owner) : ownerPane (owner)
{
    for (auto* button : { &minimiseButton, &maximiseButton, &restoreButton, &closeButton })
    {
        addAndMakeVisible (button);
        button->addListener (this);
    }
}

CBasePaneTitleBar::~CBasePaneTitleBar()
{
    for (auto* button : { &minimiseButton, &maximiseButton, &restoreButton, &closeButton })
        button->removeListener (this);

    for (auto* button : textButtons)
        button->listeners.removeFirstMatchingValue (this);

    if (tabBar != nullptr)
        tabBar->RemoveListener (this);
}

CTitleBarButton& CBasePaneTitleBar::GetButton (CTitleBarButton::TButtonType type)
{
    switch (type)
    {
        case CTitleBarButton::minimiseButton:
            return minimiseButton;
        case CTitleBarButton::maximiseButton:
            return maximiseButton;
        case CTitleBarButton::restoreButton:
            return restoreButton;
        case CTitleBarButton::closeButton:
            break;
    }

    // The close button leaves the switch by break, so this return serves it and a value outside
    // the enumeration alike.
    return closeButton;
}

void CBasePaneTitleBar::SetTitleButtonsEnabled (bool enabled)
{
    for (auto* button : { &minimiseButton, &maximiseButton, &restoreButton, &closeButton })
        button->setEnabled (enabled);
}

void CBasePaneTitleBar::UpdateButtonStatesAndPositions()
{
    auto w = getWidth();
    auto h = getHeight();
    auto y = juce::jmax (0, (h - buttonSize) / 2);

    for (auto* button : { &minimiseButton, &maximiseButton, &restoreButton, &closeButton })
        button->setSize (buttonSize, buttonSize);

    // The full width means that no button limits the title; GetTitleTextArea tests for exactly
    // this.
    textRightEdge = w;

    auto place = [&] (CTitleBarButton& button, bool show, int slot)
    {
        // A hidden button keeps its old position, so the code below must look at visible buttons
        // only.
        button.setVisible (show);

        if (show)
            button.setTopLeftPosition (SlotX (w, slot), y);
    };

    auto onlyRestore = [&]
    {
        place (restoreButton, (allowedButtons & allowRestore) != 0, 0);
        place (minimiseButton, false, 0);
        place (maximiseButton, false, 0);
        place (closeButton, false, 0);
        textRightEdge = SlotX (w, 0);
    };

    // The order of the tests matters: a maximised pane offers restore before the listeners are
    // asked, but a minimised pane that fills the area alone gets close or minimise instead of
    // restore.
    if (state == 2)
    {
        onlyRestore();
    }
    else if (ownerPane != nullptr && ownerPane->ShouldBehaveAsIfMaximized())
    {
        place (restoreButton, false, 0);
        place (maximiseButton, false, 0);
        auto showClose = (allowedButtons & allowClose) != 0;
        place (closeButton, showClose, 0);
        // Close and minimise share the one slot here, and close wins when both are allowed.
        place (minimiseButton, ! showClose && (allowedButtons & allowMinimise) != 0, 0);
        textRightEdge = SlotX (w, 0);
    }
    else if (state == 1)
    {
        onlyRestore();
    }
    else if (state == 3)
    {
        for (auto* button : { &minimiseButton, &maximiseButton, &restoreButton, &closeButton })
            button->setVisible (false);
    }
    else
    {
        place (restoreButton, false, 0);
        int slot = 0;

        // Slots are used up only by buttons that show, from the right: close, maximise, minimise.
        // At a width of 200 all three stand at 184, 172 and 160; without maximise, minimise moves
        // up to 172.
        for (auto [button, bit] : { std::pair<CTitleBarButton*, int> (&closeButton, allowClose),
                                    std::pair<CTitleBarButton*, int> (&maximiseButton, allowMaximise),
                                    std::pair<CTitleBarButton*, int> (&minimiseButton, allowMinimise) })
        {
            auto show = (allowedButtons & bit) != 0;
            place (*button, show, slot);

            if (show)
                textRightEdge = SlotX (w, slot++);
        }
    }

    // The starting value applies when no state button is visible.
    auto leftmost = w - 8;

    for (auto* button : { &minimiseButton, &maximiseButton, &restoreButton, &closeButton })
        if (button->isVisible())
            leftmost = juce::jmin (leftmost, button->getX());

    auto right = leftmost - 9;

    // Placed from the last to the first, so they read from left to right in the order they were
    // added. With the leftmost state button at 160, a last button 40 wide starts at 111 and the
    // one before it ends at 109.
    for (int i = textButtons.size(); --i >= 0;)
    {
        auto* button = textButtons.getUnchecked (i);
        button->setTopLeftPosition (right - button->getWidth(), juce::jmax (0, (h - button->getHeight()) / 2));
        right = button->getX() - 2;
    }

    if (tabBar != nullptr && tabBar->getNumTabs() > 0)
    {
        // The first text button is the leftmost one after the loop above. Without text buttons and
        // with a state button at 160, the tabs end at 152 and are 144 wide.
        auto tabRight = textButtons.isEmpty() ? leftmost - 8 : textButtons.getFirst()->getX() - 9;
        tabBar->setBounds (8, 1, juce::jmax (0, tabRight - 8), h - 2);
    }
}

void CBasePaneTitleBar::AddTextButton (const juce::String& text, juce::Uuid id)
{
    auto* button = textButtons.add (new CTitleBarBonusTextButton (text, id));
    button->listeners.addIfNotAlreadyThere (this);
    addAndMakeVisible (button);

    auto buttonHeight = height - 8;
    // The button needs its size before the layout, which positions it by its width. The height
    // comes from the field, not from the present bounds, so it also holds before the bar is laid
    // out.
    button->setSize (getLookAndFeel().getTextButtonWidthToFitText (*button, buttonHeight), buttonHeight);
    resized();
}

void CBasePaneTitleBar::RemoveAllTextButtons()
{
    // Taken out of the component first, because clearing the array deletes the buttons. The layout
    // that follows gives their space back to the tabs.
    for (auto* button : textButtons)
        removeChildComponent (button);

    textButtons.clear (true);
    resized();
}

void CBasePaneTitleBar::AddTab (const juce::String& name)
{
    // The tab bar is made with the first tab, so a pane without tabs keeps its title text.
    if (tabBar == nullptr)
    {
        tabBar = std::make_unique<CTitleBarTabBar>();
        addAndMakeVisible (tabBar.get());
        tabBar->setVisible (false);
        tabBar->AddListener (this);
    }

    tabBar->addTab (name, findColour (paneBodyBackgroundColourId), tabBar->getNumTabs());
    tabBar->setVisible (true);
    // Called directly, since adding a tab does not change the title bar's own size and the
    // framework would not call it.
    resized();
    repaint();
}

juce::Rectangle<int> CBasePaneTitleBar::GetTitleTextArea() const
{
    auto w = getWidth();
    auto h = getHeight();
    // With the last button at 160 the text is 144 wide and ends at 152, 8 pixels before it;
    // without buttons it runs to the right edge.
    auto textWidth = textRightEdge < w ? textRightEdge - 16 : w - 8;

    if (h <= 8 || textWidth <= 0)
        return {};

    return { 8, 4, textWidth, h - 8 };
}

void CBasePaneTitleBar::paint (juce::Graphics& g)
{
    g.setColour (findColour (paneTitleBarBackgroundColourId));
    g.fillRect (getLocalBounds());
    g.setColour (findColour (paneTitleBarOutlineColourId));
    g.drawRect (getLocalBounds(), 1);

    // A minimised pane shows only background and outline.
    if (state == 1)
        return;

    // Tabs take the place of the title text, with a line along the bottom.
    if (tabBar != nullptr && tabBar->getNumTabs() > 0)
    {
        g.setColour (juce::Colour (0xff666e70));
        g.fillRect (0, getHeight() - 3, getWidth(), 1);
        return;
    }

    auto area = GetTitleTextArea();

    if (area.isEmpty())
        return;

    auto font = g.getCurrentFont();

    // The font is only ever made smaller, to fit a low bar.
    if (font.getHeight() > (float) area.getHeight())
        g.setFont (font.withHeight ((float) area.getHeight()));

    g.setColour (findColour (paneTitleBarTextColourId));
    g.drawText (titleText, area, juce::Justification::centredLeft, true);
}

void CBasePaneTitleBar::resized()
{
    UpdateButtonStatesAndPositions();
}

void CBasePaneTitleBar::mouseDown (const juce::MouseEvent& e)
{
    // Pop-up menus open on the right button only; a Ctrl-click is a command click.
    if (e.mods.isRightButtonDown())
    {
        auto position = e.getMouseDownPosition();

        for (int i = listeners.size(); --i >= 0;)
            if (i < listeners.size())
                listeners.getUnchecked (i)->OnContextClicked (position.x, position.y);
    }

    // From here on the tab layout is only written to the log; nothing is changed.
    if (tabBar != nullptr && tabBar->getNumTabs() > 0)
    {
        auto pb = tabBar->getBounds();
        WriteLogLine ("num tabs = " + juce::String (tabBar->getNumTabs()) +
                      ", parBounds: l,t = " + juce::String (pb.getX()) + ", " + juce::String (pb.getY()) +
                      "    w,h = " + juce::String (pb.getWidth()) + ", " + juce::String (pb.getHeight()));

        for (int i = 0; i < tabBar->getNumTabs(); ++i)
        {
            if (auto* tab = tabBar->getTabButton (i))
            {
                auto tb = tab->getBounds();
                auto parent = tab->getParentComponent() != nullptr ? tab->getParentComponent()->getPosition()
                                                                   : juce::Point<int>();
                WriteLogLine ("Tab " + juce::String (i) + ": l,t = " + juce::String (tb.getX()) + ", " +
                              juce::String (tb.getY()) + "  w, h = " + juce::String (tb.getWidth()) + ", " +
                              juce::String (tb.getHeight()) + ", name = " + tab->getName() +
                              ", visible = " + juce::String (tab->isVisible() ? 1 : 0) +
                              "       parBounds: l,t = " + juce::String (parent.x) + ", " + juce::String (parent.y));
            }
        }
    }
}

void CBasePaneTitleBar::mouseDrag (const juce::MouseEvent& e)
{
    // Small movements during a plain click are not a drag and are not reported.
    if (! e.mouseWasDraggedSinceMouseDown())
        return;

    // Measured from the press: moving 5 pixels and then 3 more reports 5 and then 8.
    auto offset = e.getOffsetFromDragStart();

    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnDragPositionChanged (offset.x, offset.y, false);
}

void CBasePaneTitleBar::mouseUp (const juce::MouseEvent& e)
{
    // A click without a drag ends silently, so listeners get the finishing call only after a real
    // drag.
    if (! e.mouseWasDraggedSinceMouseDown())
        return;

    auto offset = e.getOffsetFromDragStart();

    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnDragPositionChanged (offset.x, offset.y, true);
}

void CBasePaneTitleBar::buttonClicked (juce::Button* button)
{
    if (ownerPane == nullptr)
        return;

    if (button == &minimiseButton)
    {
        // The state is set before the notification, so listeners already read the new one; the
        // pane's own hook runs after them.
        state = 1;
        ownerPane->setVisible (true);
        ownerPane->NotifyButtonClicked (CBasePane::minimiseButtonType);
        ownerPane->OnMinimized();
    }
    else if (button == &maximiseButton)
    {
        state = 2;
        ownerPane->setVisible (true);
        ownerPane->NotifyButtonClicked (CBasePane::maximiseButtonType);
        ownerPane->OnMaximized();
    }
    else if (button == &restoreButton)
    {
        // Restore sets the state and notifies by itself, as it is also called without a click.
        ownerPane->Restore();
    }
    else if (button == &closeButton)
    {
        state = 3;
        ownerPane->setVisible (false);
        ownerPane->NotifyButtonClicked (CBasePane::closeButtonType);
        ownerPane->OnClosed();
    }

    // Comes last because the listeners' answer to ShouldBehaveAsIfMaximized may have changed with
    // the click. It still uses this object, so a listener must not delete the pane during the
    // notification.
    UpdateButtonStatesAndPositions();
}

void CBasePaneTitleBar::OnNewTabSelected (int index, const juce::String& name)
{
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnNewTabSelected (index, name);
}

void CBasePaneTitleBar::OnTextButtonClicked (juce::Button* button, juce::Uuid id)
{
    // The id tells the text buttons apart; the pane passes it on to its own listeners without the
    // button.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnButtonClicked (button, id);
}
