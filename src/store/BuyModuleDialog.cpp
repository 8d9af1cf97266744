/*
 * Shows a product's name below an optional breadcrumb trail, inside a frame that each call to Show
 * makes anew and the destructor deletes.
 */
#include "BuyModuleDialog.h"

BuyModuleDialog::BuyModuleDialog (KorvaleObjects* objects) : mObjects (objects)
{
    addAndMakeVisible (mName);
    setSize (600, 400);
}

BuyModuleDialog::~BuyModuleDialog()
{
    delete mDialog.getComponent();
}

void BuyModuleDialog::SetCrumbTrail (CookieCrumb trail)
{
    mCrumbs = std::make_unique<CookieCrumb> (trail);
    addAndMakeVisible (mCrumbs.get());
    // The page's own size has not changed, so nothing else would trigger the layout that makes
    // room for the trail.
    resized();
}

void BuyModuleDialog::Show (TCatItem& item, juce::Component* parent)
{
    mItem = item;
    mName.setText (item.name, juce::dontSendNotification);

    // An earlier frame goes first, so the page has one at most.
    delete mDialog.getComponent();
    auto* frame = new SafeDialog (true, false, false);
    mDialog = frame;
    frame->listener = this;

    if (parent != nullptr)
        frame->ShowCentered (parent, this, item.name, "actionDlg");
}

void BuyModuleDialog::resized()
{
    auto area = getLocalBounds().reduced (10);

    if (mCrumbs != nullptr)
        mCrumbs->setBounds (area.removeFromTop (20));

    mName.setBounds (area.removeFromTop (30));
}
