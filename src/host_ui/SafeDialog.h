#pragma once

#include "SafeBackground.h"
#include "SafeDialogListener.h"

class CabinetMgr;

/**
    The in-window dialog frame: every host-side dialog is drawn inside the application's own
    window as a title bar with a text and a close cross, a one-pixel margin around the caller's
    content, optional resize edges and, for modal use, a dimmed background over the whole host.

    The owner keeps the frame (through a safe pointer), sets `listener`, and shows it with
    ShowCentered or ShowAt; answers come back through the listener with the frame's tag.
    Modal frames make the cabinet manager below the host broadcast "safedialog_showing" and
    "safedialog_closing". Message thread only.
*/
class SafeDialog : public juce::Component,
                   public juce::Button::Listener,
                   public juce::ComponentListener,
                   public juce::AsyncUpdater
{
public:
    /** Colour ids of the frame, installed by the host look-and-feel. */
    enum ColourIds
    {
        bodyColourId = 0x5000000,
        titleBarColourId = 0x5000001,
        titleTextColourId = 0x5000002
    };

    /** Where the last mouse event fell. */
    enum Mouse_Location
    {
        MOUSE_NONE = 0,
        MOUSE_TITLE_BAR = 1,
        MOUSE_BOTTOM_RIGHT = 2,
        MOUSE_LEFT_EDGE = 3,
        MOUSE_RIGHT_EDGE = 4,
        MOUSE_BOTTOM_EDGE = 5
    };

    SafeDialog (bool modal, bool followContentSize, bool resizable);
    ~SafeDialog() override;

    /** Shows content in the frame; area is in reference's coordinates: its position is where the
        frame goes, its size the inner size (content plus title bar) unless the frame follows
        its content. Neither reference nor content may be null. */
    void ShowAt (juce::Component* reference, juce::Component* content, juce::String title, juce::Rectangle<int> area,
                 juce::String tag);

    /** Shows content in the frame, centred in its host. */
    void ShowCentered (juce::Component* reference, juce::Component* content, juce::String title, juce::String tag);

    /** Takes the frame down without asking the listener; the frame and the content survive. */
    void CloseDialog();

    /** Moves the frame back inside its host: wholly, or at least 40 pixels each way. */
    void EnsureVisible (bool fully);

    /** Re-fits the frame to its host (centring a centred frame when asked or when modal). */
    void UpdateForDefChange (bool forceCentre);

    /** The cabinet manager below root (by the component ID "CABINET_MGR"), or null. */
    static CabinetMgr* GetCabinetMgr (juce::Component* root);

    void SetCursorForLocation (Mouse_Location location);

    juce::String GetTitle() const { return mTitle; }
    juce::String GetTag() const { return mTag; }
    juce::Component* GetContent() const { return mContent.getComponent(); }
    juce::Component* GetHost() const { return mHost.getComponent(); }
    juce::ImageButton* GetCloseButton() const { return mCloseButton.getComponent(); }
    SafeBackground* GetBackground() const { return mBackground.getComponent(); }
    Mouse_Location GetMouseLocation() const { return mMouseLocation; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void buttonClicked (juce::Button* button) override;
    void handleAsyncUpdate() override;

    const int mTitleHeight = 29;
    const int mResizeBorder = 6;
    const int mFrameMargin = 1;

    /** Set by whoever opens the frame, before showing it; not owned. */
    SafeDialogListener* listener = nullptr;

private:
    juce::Component* ChooseHost (juce::Component* reference) const;
    juce::Rectangle<int> GetHostArea() const;
    int GetBorder() const { return mResizable ? mResizeBorder : 0; }
    Mouse_Location FindLocation (juce::Point<int> position);
    static float GetScaleFactor (const juce::Component& component);

    bool mModal;
    bool mResizable;
    bool mFollowContentSize;
    juce::Component::SafePointer<SafeBackground> mBackground;
    juce::String mTitle;
    juce::Component::SafePointer<juce::ImageButton> mCloseButton;
    juce::Point<int> mDragStartPosition;
    juce::Rectangle<int> mDragStartBounds;
    juce::String mTag;
    juce::Component::SafePointer<juce::Component> mContent;
    juce::Component::SafePointer<juce::Component> mHost;
    bool mCentred = false;
    juce::Component::SafePointer<juce::Component> mPreviousFocus;
    Mouse_Location mMouseLocation = MOUSE_NONE;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SafeDialog)
};
