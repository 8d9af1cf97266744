/*
 * Builds a trail from nothing, one product or another trail, whose crumbs alone are copied, not
 * its hoveredIndex.
 */
#include "CookieCrumb.h"

CookieCrumb::CookieCrumb() = default;

CookieCrumb::CookieCrumb (CookieCrumb& other) : juce::Component(), juce::ActionBroadcaster(), crumbs (other.crumbs)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

CookieCrumb::CookieCrumb (TCatItem& item)
{
    crumbs.add (item);
}

CookieCrumb::~CookieCrumb() = default;
