#pragma once

#include "CookieCrumb.h"
#include "host_ui/SafeDialog.h"

struct KorvaleObjects;

/**
    The store page of a product, shown in a modal in-window frame with the breadcrumb trail that
    led to it. So far it shows the trail and the product's name; the page's own content joins it
    with the store screens. StoreProductPage and BuyPresetDialog are its two kinds.
*/
class StoreProductPage : public juce::Component, public SafeDialogListener
{
public:
    explicit StoreProductPage (KorvaleObjects* objects);
    ~StoreProductPage() override;

    /** Shows this trail (a copy) above the page. */
    void SetCrumbTrail (CookieCrumb trail);

    /** Fills the page for the item and shows it in a frame on parent. */
    void Show (TCatItem& item, juce::Component* parent);

    CookieCrumb* GetCrumbTrail() const { return mCrumbs.get(); }
    const TCatItem& GetItem() const { return mItem; }
    SafeDialog* GetDialog() const { return mDialog.getComponent(); }

    void resized() override;

private:
    KorvaleObjects* mObjects = nullptr;
    std::unique_ptr<CookieCrumb> mCrumbs;
    TCatItem mItem;
    juce::Label mName;
    juce::Component::SafePointer<SafeDialog> mDialog; // owned

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StoreProductPage)
};
