#pragma once

#include "TCatItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The breadcrumb trail of the store's product pages: the products the user passed through,
    the first where they started, the last the one on the page.
*/
class CookieCrumb : public juce::Component, public juce::ActionBroadcaster
{
public:
    CookieCrumb();

    /** A copy of every crumb of another trail. */
    CookieCrumb (CookieCrumb& other);

    /** A trail of one crumb, the product itself. */
    explicit CookieCrumb (TCatItem& item);

    ~CookieCrumb() override;

    juce::Array<TCatItem> crumbs;
    int hoveredIndex = -1;

private:
    JUCE_LEAK_DETECTOR (CookieCrumb)
};
