#pragma once

#include "StoreProductPage.h"

/** The store page of a preset product. */
class BuyPresetDialog : public StoreProductPage
{
public:
    using StoreProductPage::StoreProductPage;
};
