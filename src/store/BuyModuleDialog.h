#pragma once

#include "StoreProductPage.h"

/** The store page of a module product. */
class BuyModuleDialog : public StoreProductPage
{
public:
    using StoreProductPage::StoreProductPage;
};
