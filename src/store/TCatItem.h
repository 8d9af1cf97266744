#pragma once

#include <juce_core/juce_core.h>

/** One product of the store as the program knows it locally; a plain value, copied whole. */
struct TCatItem
{
    juce::String productID; // decimal digits
    juce::String name;
    juce::String productType; // "modules", "presets", "bundles", "software" or "cabinets"
    juce::String description;
    juce::String manufacturer;
    int manufacturerID = 0;
    juce::String url;
    juce::String help_url;
    int priceInUSCents = 0;
    juce::String localizedDisplayPrice;
    juce::String marketing_price;
    juce::String base_price;
    float ratings = 5.0f;
    int num_reviews = 0;
    juce::String imageID;
    juce::String placeholder_id;
    juce::StringArray sounds;
    juce::StringArray keywords;
    bool bOwnedByUser = false;
    bool bIsUnderDevelopment = false;
    bool bIsInBeta = false;
    bool bNeedsApproval = false;
    bool bHideProduct = false;
    bool not_sold_individually = false;
    juce::String editURL; // not stored
    int revisionNumber = 0;
    int revisionNumberOnServer = 0;
    int compatibleBuild = 0;
    bool isNewProduct = false;
    juce::Time acquiredDate;
    juce::Time downloadDate;
    juce::String release_build;
    bool bIsFavorite = false;
    juce::String metaTags;
    juce::String customCategory;
    juce::String serverCategory;
    bool localProduct = false;
    juce::String category;
    juce::String modulePackageName;
    juce::String fullyQualifiedPackage;
    juce::String filePath;
    juce::StringArray relatedProducts;
    juce::String downloadURL;
    bool is_on_sale = false;
    juce::String sale_name;
    juce::Time sale_end_date;
    bool is_upgrade = false;
};

/** One store category's modules as the client instance's Modules menu lists them: the
    category's translated title and its modules sorted by name. */
struct TCatalogModuleCollection
{
    juce::String title;
    juce::Array<TCatItem> modules;
};
