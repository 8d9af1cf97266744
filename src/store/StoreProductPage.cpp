/*
 * Fills the page from copies of a trail and an item, making a fresh dialog frame on each Show.
 */
#include "StoreProductPage.h"

StoreProductPage::StoreProductPage (KorvaleObjects* objects) : mObjects (objects)
{
    addAndMakeVisible (mName);
    setSize (600, 400);
}

StoreProductPage::~StoreProductPage()
{
    // Null once the frame is gone, so it is never deleted twice.
    delete mDialog.getComponent();
}

void StoreProductPage::SetCrumbTrail (CookieCrumb trail)
{
    mCrumbs = std::make_unique<CookieCrumb> (trail);
    addAndMakeVisible (mCrumbs.get());
    // The page's size has not changed, so the new trail must be placed by hand.
    resized();
}

void StoreProductPage::Show (TCatItem& item, juce::Component* parent)
{
    mItem = item;
    mName.setText (item.name, juce::dontSendNotification);

    delete mDialog.getComponent();
    auto* frame = new SafeDialog (true, false, false);
    mDialog = frame;
    frame->listener = this;

    if (parent != nullptr)
        frame->ShowCentered (parent, this, item.name, "actionDlg");
}

void StoreProductPage::resized()
{
    auto area = getLocalBounds().reduced (10);

    if (mCrumbs != nullptr)
        mCrumbs->setBounds (area.removeFromTop (20));

    // At 600 by 400 the name starts at y 30 under a trail, else at y 10.
    mName.setBounds (area.removeFromTop (30));
}
