/*
 * Puts a titled frame around a caller's content inside a host component, not in a window of its
 * own. ShowCentered works out a position and hands over to ShowAt, which attaches the frame, sizes
 * it and leaves focus and the listener's show call to handleAsyncUpdate. CloseDialog detaches
 * everything but deletes neither the content nor the dialog, so both stay with their owners.
 * Component callbacks keep the frame in step with the host and content, while the mouse handlers
 * work from the location and geometry that mouseDown records.
 */
#include "SafeDialog.h"
#include "HostPictures.h"
#include "KorvaleInterface.h"
#include "patch/CabinetMgr.h"

SafeDialog::SafeDialog (bool modal, bool followContentSize, bool resizable)
    : mModal (modal), mResizable (resizable), mFollowContentSize (followContentSize)
{
    mBackground = new SafeBackground();

    auto closeButton = HostPictures::CreateCloseButton();
    mCloseButton = closeButton.get();
    // A parent component does not own its children, so the released button is deleted in the
    // destructor.
    addAndMakeVisible (closeButton.release());
    // Escape acts as a click on the button, so it also goes through buttonClicked and the listener
    // can refuse it.
    mCloseButton->addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
    mCloseButton->addListener (this);
    mCloseButton->setWantsKeyboardFocus (false);

    // Tab and the arrow keys stay inside the frame; what it covers is out of reach.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    if (resizable)
        setOpaque (false);
}

SafeDialog::~SafeDialog()
{
    cancelPendingUpdate();

    // A dialog destroyed while open closes first, so that the closing message is sent and focus
    // goes back.
    if (mContent != nullptr && mContent->getParentComponent() != nullptr)
        CloseDialog();

    if (mHost != nullptr)
        mHost->removeComponentListener (this);

    if (mContent != nullptr && mContent->getParentComponent() != nullptr)
        mContent->getParentComponent()->removeChildComponent (mContent);

    delete mCloseButton.getComponent();

    if (mBackground != nullptr)
    {
        if (auto* parent = mBackground->getParentComponent())
            parent->removeChildComponent (mBackground);

        // This dialog sits inside the background when modal, so it is detached before the
        // background is deleted.
        if (getParentComponent() == mBackground)
            mBackground->removeChildComponent (this);

        delete mBackground.getComponent();
    }
}

float SafeDialog::GetScaleFactor (const juce::Component& component)
{
    if (! component.isTransformed())
        return 1.0f;

    auto t = component.getTransform();
    // Averages the horizontal and vertical scale without their signs, so a mirrored component
    // still has a positive factor.
    return (std::abs (t.mat00) + std::abs (t.mat11)) / 2.0f;
}

juce::Component* SafeDialog::ChooseHost (juce::Component* reference) const
{
    // The search starts above the reference, so an enclosing interface is preferred to the
    // reference itself; the top-level component is the last resort.
    for (auto* c = reference->getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<KorvaleInterface*> (c) != nullptr)
            return c;

    if (dynamic_cast<KorvaleInterface*> (reference) != nullptr)
        return reference;

    return reference->getTopLevelComponent();
}

juce::Rectangle<int> SafeDialog::GetHostArea() const
{
    if (mHost == nullptr)
        return {};

    // Applies the inverse of the host's transform: bounds of 1200 by 800 at a scale of 2 give 600
    // by 400. The callers use only the width and height.
    return mHost->getBounds().transformedBy (mHost->getTransform().inverted());
}

void SafeDialog::ShowCentered (juce::Component* reference, juce::Component* content, juce::String title,
                               juce::String tag)
{
    jassert (reference != nullptr && content != nullptr);

    mPreviousFocus = juce::Component::getCurrentlyFocusedComponent();
    // Set before ShowAt, which reads it, and cleared again by CloseDialog.
    mCentred = true;

    const float s = GetScaleFactor (*reference);
    // The reference's centre is divided by its scale before half the content is taken off. A
    // reference at x = 0, 1200 wide and scaled by 1.5, has its centre at 400, so content 300 wide
    // starts at 250.
    int x = (int) ((float) (reference->getX() + reference->getWidth() / 2) / s) - content->getWidth() / 2;
    int y = (int) ((float) (reference->getY() + reference->getHeight() / 2) / s) -
            (mTitleHeight + content->getHeight()) / 2;

    ShowAt (reference, content, title,
            { juce::jmax (0, x), juce::jmax (0, y), content->getWidth(), mTitleHeight + content->getHeight() }, tag);
}

void SafeDialog::ShowAt (juce::Component* reference, juce::Component* content, juce::String title,
                         juce::Rectangle<int> area, juce::String tag)
{
    jassert (reference != nullptr && content != nullptr);

    if (reference == nullptr || content == nullptr)
        return;

    // Taken before the frame can grab the focus, so that CloseDialog can give it back.
    mPreviousFocus = juce::Component::getCurrentlyFocusedComponent();
    mTitle = title;

    auto* host = ChooseHost (reference);

    // A dialog shown again in another host must stop following the old one.
    if (mHost != nullptr && mHost != host)
        mHost->removeComponentListener (this);

    mHost = host;
    host->addComponentListener (this);

    if (mModal)
    {
        // The background fills the host and carries the frame, so clicks beside the frame land on
        // the background.
        host->addAndMakeVisible (mBackground);
        mBackground->setSize (host->getWidth(), host->getHeight());
        mBackground->addAndMakeVisible (this);
    }
    else
    {
        // Without a background the frame is a direct child of the host and has to be kept above
        // its siblings.
        host->addAndMakeVisible (this);
        setAlwaysOnTop (true);
    }

    if (mFollowContentSize)
        content->addComponentListener (this);

    const int border = GetBorder();
    mContent = content;
    addAndMakeVisible (content);
    content->setTopLeftPosition (mFrameMargin + border, mTitleHeight + mFrameMargin);

    mTag = tag;

    int x = area.getX();
    int y = area.getY();
    int w = area.getWidth();
    int h = area.getHeight();

    // The content's own size replaces the size the caller asked for.
    if (mFollowContentSize)
    {
        w = content->getWidth();
        h = mTitleHeight + content->getHeight();

        if (mCentred)
        {
            x = juce::jmax (0, host->getWidth() / 2 - content->getWidth() / 2);
            y = juce::jmax (0, host->getHeight() / 2 - (content->getHeight() + mTitleHeight) / 2);
        }
    }

    // The border runs along both sides and the bottom, but not the top, where the title bar is.
    // With no margin and a border of 4, an area of 300 by 220 needs a frame of 308 by 224.
    int frameW = 2 * mFrameMargin + w + 2 * border;
    int frameH = 2 * mFrameMargin + h + border;
    juce::Rectangle<int> bounds (x, y, frameW, frameH);

    // The position follows reference's coordinate space while the size stays in natural pixels.
    if (host != reference)
    {
        const float s = GetScaleFactor (*reference);
        bounds.setSize ((int) ((float) frameW / s), (int) ((float) frameH / s));
        bounds = host->getLocalArea (reference, bounds);
    }

    setBounds (bounds);

    if (mModal)
        if (auto* cabinetMgr = GetCabinetMgr (host))
            cabinetMgr->sendActionMessage ("safedialog_showing");

    // Forcing centres a non-modal dialog this once; later host resizes leave it where the user put
    // it, whereas a centred modal one is centred again each time.
    UpdateForDefChange (true);
    // Focus and the show callback wait for the message loop, after the caller has finished setting
    // up.
    triggerAsyncUpdate();
}

void SafeDialog::handleAsyncUpdate()
{
    // The dialog may have been hidden between the request and this call.
    if (! isShowing())
        return;

    grabKeyboardFocus();

    if (listener != nullptr)
        listener->OnSafeDialogShow();
}

void SafeDialog::CloseDialog()
{
    // A dialog closed before its deferred show step must not take focus or report that it is
    // showing.
    cancelPendingUpdate();

    if (mModal && mHost != nullptr)
        if (auto* cabinetMgr = GetCabinetMgr (mHost))
            cabinetMgr->sendActionMessage ("safedialog_closing");

    if (mPreviousFocus != nullptr && mPreviousFocus->isShowing())
        mPreviousFocus->grabKeyboardFocus();

    mCentred = false;

    // Removing the background takes a modal frame off the screen with it, although the frame stays
    // its child.
    if (mBackground != nullptr)
        if (auto* parent = mBackground->getParentComponent())
            parent->removeChildComponent (mBackground);

    if (mContent != nullptr)
    {
        if (auto* parent = mContent->getParentComponent())
            parent->removeChildComponent (mContent);

        if (mFollowContentSize)
            mContent->removeComponentListener (this);
    }

    // Clearing this tells the destructor that the dialog is already closed.
    mContent = nullptr;

    if (mHost != nullptr)
        mHost->removeComponentListener (this);

    if (! mModal)
        if (auto* parent = getParentComponent())
            parent->removeChildComponent (this);
}

void SafeDialog::UpdateForDefChange (bool forceCentre)
{
    if (mHost == nullptr)
        return;

    if (mModal && mBackground != nullptr)
        mBackground->setSize (mHost->getWidth(), mHost->getHeight());

    auto hostArea = GetHostArea();
    const int hostW = hostArea.getWidth();
    const int hostH = hostArea.getHeight();

    int x = getX();
    int y = getY();

    // The frame's height already holds the title bar; adding it once more places a centred
    // frame a little above the true centre, which is where it has always appeared.
    if (mCentred && (mModal || forceCentre))
    {
        x = juce::jmax (0, hostW / 2 - getWidth() / 2);
        y = juce::jmax (0, hostH / 2 - (mTitleHeight + getHeight()) / 2);
    }

    // This much of the frame stays within reach at the sides. In a host 800 wide with a border of
    // 4, x is at most 756, and a frame 300 wide may go left to -256.
    const int visible = 40 + GetBorder();

    if (x + visible > hostW)
        x = hostW - visible;

    if (y + 40 > hostH)
        y = hostH - 40;

    // The left and top limits come last, so they win in a small host and the title bar never ends
    // up above the top edge.
    x = juce::jmax (x, visible - getWidth());
    y = juce::jmax (y, 0);
    setTopLeftPosition (x, y);
}

void SafeDialog::EnsureVisible (bool fully)
{
    if (mHost == nullptr)
        return;

    // When the whole frame must show, the lowest x becomes 0, so a frame wider than the host lines
    // up with its left edge.
    const int visW = fully ? getWidth() : 40;
    const int visH = fully ? getHeight() : 40;
    auto hostArea = GetHostArea();

    int x = getX();
    int y = getY();

    if (x + visW > hostArea.getWidth())
        x = hostArea.getWidth() - visW;

    if (y + visH > hostArea.getHeight())
        y = hostArea.getHeight() - visH;

    x = juce::jmax (x, visW - getWidth());
    y = juce::jmax (y, 0);
    setTopLeftPosition (x, y);
}

CabinetMgr* SafeDialog::GetCabinetMgr (juce::Component* root)
{
    if (root == nullptr)
        return nullptr;

    // Direct children are checked before any grandchild. The first one with this ID ends the
    // search at its level, even when the cast gives null.
    for (auto* child : root->getChildren())
        if (child->getComponentID() == "CABINET_MGR")
            return dynamic_cast<CabinetMgr*> (child);

    for (auto* child : root->getChildren())
        if (auto* found = GetCabinetMgr (child))
            return found;

    return nullptr;
}

void SafeDialog::SetCursorForLocation (Mouse_Location location)
{
    switch (location)
    {
        case MOUSE_LEFT_EDGE:
        case MOUSE_RIGHT_EDGE:
            setMouseCursor (juce::MouseCursor::RightEdgeResizeCursor);
            break;
        case MOUSE_BOTTOM_EDGE:
            setMouseCursor (juce::MouseCursor::BottomEdgeResizeCursor);
            break;
        case MOUSE_BOTTOM_RIGHT:
            setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor);
            break;
        default:
            setMouseCursor (juce::MouseCursor::ParentCursor);
            break;
    }
}

SafeDialog::Mouse_Location SafeDialog::FindLocation (juce::Point<int> position)
{
    const int x = position.x;
    const int y = position.y;
    const int w = getWidth();
    const int h = getHeight();
    const int b = mResizeBorder;

    // Tested first, so the title bar moves the dialog even at its side edges, and also when it
    // cannot be resized.
    if (y <= mTitleHeight)
        return MOUSE_TITLE_BAR;

    if (! mResizable)
        return MOUSE_NONE;

    // Without a listener both directions may be resized.
    const bool horizontal = listener == nullptr || listener->CanResizeHorizontally();
    const bool vertical = listener == nullptr || listener->CanResizeVertically();

    // The corner comes before the edges, which would otherwise claim its pixels.
    if (horizontal && vertical && y >= h - b && x >= w - b)
        return MOUSE_BOTTOM_RIGHT;

    if (horizontal)
    {
        if (x >= w - b)
            return MOUSE_RIGHT_EDGE;

        if (x >= 0 && x <= b)
            return MOUSE_LEFT_EDGE;

        if (! vertical)
            return MOUSE_NONE;
    }

    if (vertical && y >= h - b)
        return MOUSE_BOTTOM_EDGE;

    return MOUSE_NONE;
}

void SafeDialog::mouseMove (const juce::MouseEvent& e)
{
    mMouseLocation = FindLocation (e.getPosition());
    SetCursorForLocation (mMouseLocation);
}

void SafeDialog::mouseDown (const juce::MouseEvent& e)
{
    mMouseLocation = FindLocation (e.getMouseDownPosition());
    SetCursorForLocation (mMouseLocation);
    // Drags are measured from these starting values, so limits met on the way do not add up.
    mDragStartPosition = getPosition();
    mDragStartBounds = getBounds();
}

void SafeDialog::mouseUp (const juce::MouseEvent& e)
{
    mMouseLocation = FindLocation (e.getPosition());
    SetCursorForLocation (mMouseLocation);
}

void SafeDialog::mouseDrag (const juce::MouseEvent& e)
{
    const int dx = e.getDistanceFromDragStartX();
    const int dy = e.getDistanceFromDragStartY();

    if (mMouseLocation == MOUSE_NONE)
        return;

    if (mMouseLocation == MOUSE_TITLE_BAR)
    {
        int x = mDragStartPosition.x + dx;
        int y = mDragStartPosition.y + dy;

        if (mHost != nullptr)
        {
            const int w = getWidth();
            // At least 40 pixels stay inside the host: a frame 300 wide in a host 800 wide can
            // move from -260 to 760. The inner jmax keeps the range in order for a tiny host.
            const int low = 40 - w;
            x = juce::jlimit (low, low + juce::jmax (0, mHost->getWidth() + w - 80), x);
            y = juce::jlimit (0, juce::jmax (0, mHost->getHeight() - mTitleHeight), y);
        }

        setTopLeftPosition (x, y);
        return;
    }

    const int b = mResizeBorder;
    const int m = mFrameMargin;
    // The side edges change only the width and the bottom edge only the height; the corner changes
    // both.
    const int changeX = mMouseLocation == MOUSE_BOTTOM_EDGE ? 0 : dx;
    const int changeY = (mMouseLocation == MOUSE_BOTTOM_RIGHT || mMouseLocation == MOUSE_BOTTOM_EDGE) ? dy : 0;

    juce::Rectangle<int> minSize (0, 0, 32767, 32767);
    juce::Rectangle<int> maxSize (0, 0, 32767, 32767);

    if (listener != nullptr)
    {
        minSize = listener->GetMinSize();
        maxSize = listener->GetMaxSize();
    }

    // The minimum wins when the limits cross.
    auto limit = [] (int value, int minimum, int maximum)
    {
        if (value > maximum)
            value = maximum;

        if (value < minimum)
            value = minimum;

        return value;
    };

    const auto& start = mDragStartBounds;
    // Takes the margins, borders and title bar off to get the content size, because the listener's
    // limits apply to the content. The setBounds call below adds the same amounts back.
    const int cw = juce::jmax (0, juce::jmax (0, start.getWidth() - 2 * m) - 2 * b);
    const int ch = juce::jmax (0, juce::jmax (0, juce::jmax (0, start.getHeight() - 2 * m) - mTitleHeight) - b);
    int cx = start.getX() + m + b;
    const int cy = start.getY() + m + mTitleHeight;

    int newW;

    if (mMouseLocation == MOUSE_LEFT_EDGE)
    {
        newW = limit (cw - changeX, minSize.getWidth(), maxSize.getWidth());
        // Keeps the right edge still by shifting by the width actually lost. Content 300 wide
        // dragged 50 to the right becomes 250 and moves by 50; with a minimum of 280 it moves by
        // only 20.
        cx += cw - newW;
    }
    else
    {
        newW = limit (cw + changeX, minSize.getWidth(), maxSize.getWidth());
    }

    const int newH = limit (ch + changeY, minSize.getHeight(), maxSize.getHeight());

    // The listener gets the content's area in the parent's coordinates, before the frame takes its
    // new bounds.
    if (listener != nullptr)
        listener->OnDialogUserResize ({ cx, cy, newW, newH });

    setBounds (cx - m - b, start.getY(), 2 * m + newW + 2 * b, 2 * m + newH + mTitleHeight + b);
}

void SafeDialog::paint (juce::Graphics& g)
{
    const int b = GetBorder();
    const int w = juce::jmax (0, getWidth() - 2 * b);
    const int h = juce::jmax (0, getHeight() - b);
    // In a frame lower than the title bar, the bar is cut off and the body has no height.
    const int t = juce::jmin (mTitleHeight, h);

    g.setColour (findColour (titleBarColourId));
    g.fillRect (b, 0, w, t);

    g.setColour (findColour (titleTextColourId));
    // The jmax calls keep the text area from going negative in a very small frame.
    g.drawText (mTitle, b + 5, 1, juce::jmax (w, 10) - 10, juce::jmax (t, 2) - 2, juce::Justification::centredLeft,
                true);

    g.setColour (findColour (bodyColourId));
    g.fillRect (b, t, w, h - t);

    g.setColour (juce::Colour (0xFF808080));
    g.drawRect (b, 0, w, t, 1);
    g.drawRect (b, 0, w, h, 1);
}

void SafeDialog::resized()
{
    if (mCloseButton != nullptr)
        mCloseButton->setTopLeftPosition (getWidth() - GetBorder() - mCloseButton->getWidth() - 1, 0);
}

void SafeDialog::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // Moves alone change nothing here; only a new size needs a new layout.
    if (! wasResized)
        return;

    if (&component == mHost.getComponent())
    {
        UpdateForDefChange (false);
    }
    else if (&component == mContent.getComponent())
    {
        // This is the frame calculation from ShowAt, repeated for the content's new size.
        const int b = GetBorder();
        setSize (component.getWidth() + 2 * mFrameMargin + 2 * b,
                 component.getHeight() + 2 * mFrameMargin + mTitleHeight + b);
    }
}

void SafeDialog::buttonClicked (juce::Button* button)
{
    if (button != mCloseButton.getComponent())
        return;

    // The listener may delete this dialog in OnDialogClose, so it is touched afterwards only if it
    // still exists. An answer of false keeps it open.
    juce::Component::SafePointer<SafeDialog> safeThis (this);

    if (listener != nullptr && ! listener->OnDialogClose (mTag))
        return;

    if (safeThis != nullptr)
        CloseDialog();
}
